// The light volume; nothing is read from the G-buffer.
#include LightVolume.glsl
