// Full-screen quad; the picture is made by deferred_combine_ambient_fog.frag.
#include FullscreenQuad.glsl
