// The object, lit per pixel by point_light_fog.frag.
#include ForwardVertex.glsl
