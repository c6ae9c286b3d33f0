// The object, lit per pixel by directional_light_fog.frag.
#include ForwardVertex.glsl
