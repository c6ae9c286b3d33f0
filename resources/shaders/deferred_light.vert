// The light volume; the light is computed in deferred_light.frag.
#include LightVolume.glsl
