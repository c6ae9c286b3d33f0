// The light volume; the light is computed in deferred_light_spot_texture.frag.
#include LightVolume.glsl
