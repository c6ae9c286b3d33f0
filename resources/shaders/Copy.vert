// Full-screen quad; the picture is made by Copy.frag.
#include FullscreenQuad.glsl
