// The object, lit per pixel by point_light_texture.frag.
#include ForwardVertex.glsl
