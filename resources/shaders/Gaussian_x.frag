// Horizontal pass of the glow blur: see Gaussian.glsl.
#define BLUR_STEP vec2(1.0, 0.0)
#include Gaussian.glsl
