// The object, lit per pixel by standard_light.frag.
#include ForwardVertex.glsl
