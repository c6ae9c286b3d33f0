// The object, lit per pixel by point_light.frag.
#include ForwardVertex.glsl
