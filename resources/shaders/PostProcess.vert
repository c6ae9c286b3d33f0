// Full-screen quad; the picture is made by PostProcess.frag.
#include FullscreenQuad.glsl
