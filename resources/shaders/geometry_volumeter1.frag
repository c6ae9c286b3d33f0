// Geometry pass of a dot-matrix level display: `repeat` dots across and along the surface, each
// shaped by `texture` and lit by its cell of `frequency` (level in red), over the background
// colour. Unlit dots stay faintly visible.
#include GBuffer.glsl

uniform vec4 background_color;
uniform float MaterialIndex;
uniform vec2 repeat;
uniform sampler2D texture;
uniform sampler2D frequency;

varying vec3 viewNormal;

void main() {
    vec2 cells = gl_TexCoord[0].st * repeat;
    vec2 cell = floor(cells);
    float level = texture2D(frequency, (cell + 0.5) / repeat).r;
    float spot = texture2D(texture, fract(cells)).r;
    vec3 unlit = background_color.rgb * 1.6 + 0.04;
    vec3 albedo = mix(background_color.rgb, mix(unlit, vec3(1.0), level), spot);
    gl_FragData[0] = gbufferColour(albedo, MaterialIndex);
    gl_FragData[1] = gbufferNormal(viewNormal);
}
