// Full-screen quad; the picture is made by Gaussian_x.frag.
#include FullscreenQuad.glsl
