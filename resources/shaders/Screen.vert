// Full-screen quad; the picture is made by Screen.frag.
#include FullscreenQuad.glsl
