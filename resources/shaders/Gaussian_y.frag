// Vertical pass of the glow blur: see Gaussian.glsl.
#define BLUR_STEP vec2(0.0, 1.0)
#define LIFT_ONLY
#include Gaussian.glsl
