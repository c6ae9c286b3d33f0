// Full-screen quad; the picture is made by ZoomBlend.frag.
#include FullscreenQuad.glsl
