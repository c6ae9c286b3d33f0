// Full-screen quad; the picture is made by deferred_combine_ambient.frag.
#include FullscreenQuad.glsl
