// Full-screen quad; the picture is made by BrightnessContrast.frag.
#include FullscreenQuad.glsl
