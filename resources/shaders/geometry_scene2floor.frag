// Geometry pass of the second scene's floor: its colour fades out towards `radius` around the
// floor's centre (object space) and over the far half of the view range.
#include GBuffer.glsl

uniform vec2 NearFar;
uniform float MaterialIndex;
uniform float radius;
uniform vec3 color;

varying vec3 viewNormal;
varying vec3 viewPos;
varying vec3 objectPos;

void main() {
    float fade = 1.0 - smoothstep(0.0, radius, length(objectPos.xz));
    fade *= 1.0 - smoothstep(0.5 * NearFar.y, NearFar.y, -viewPos.z);
    gl_FragData[0] = gbufferColour(color * fade, MaterialIndex);
    gl_FragData[1] = gbufferNormal(viewNormal);
}
