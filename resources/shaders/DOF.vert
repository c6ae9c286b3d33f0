// Full-screen quad; the picture is made by DOF.frag.
#include FullscreenQuad.glsl
