// The object, lit per pixel by directional_light.frag.
#include ForwardVertex.glsl
