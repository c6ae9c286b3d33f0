// The light volume; the light is computed in deferred_light_cube.frag.
#include LightVolume.glsl
