// Full-screen quad; the picture is made by Warpspeed.frag.
#include FullscreenQuad.glsl
