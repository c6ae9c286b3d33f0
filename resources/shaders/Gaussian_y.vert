// Full-screen quad; the picture is made by Gaussian_y.frag.
#include FullscreenQuad.glsl
