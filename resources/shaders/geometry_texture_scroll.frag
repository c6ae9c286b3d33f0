// Geometry pass of a surface whose picture slides by UVScroll.
#include GBuffer.glsl

uniform float MaterialIndex;
uniform vec2 UVScroll;
uniform sampler2D texture;

varying vec3 viewNormal;

void main() {
    vec3 albedo = texture2D(texture, gl_TexCoord[0].st + UVScroll).rgb;
    gl_FragData[0] = gbufferColour(albedo, MaterialIndex);
    gl_FragData[1] = gbufferNormal(viewNormal);
}
