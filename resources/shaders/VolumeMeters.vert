// A quad through the fixed-function matrices; VolumeMeters.frag draws the meters on it.
#include FullscreenQuad.glsl
