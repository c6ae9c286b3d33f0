// Geometry pass of a bar-graph wall: scale.x bars across, each the level of one column of
// `values` (row 0, red; the texture is 64 texels wide), drawn as scale.y segments in the
// foreground colour over the background colour, with thin gaps between bars and segments.
#include GBuffer.glsl

uniform float MaterialIndex;
uniform sampler2D values;
uniform vec4 background_color;
uniform vec4 foreground_color;
uniform vec2 scale;

varying vec3 viewNormal;

void main() {
    vec2 st = gl_TexCoord[0].st * scale;
    vec2 cell = floor(st);
    float level = texture2D(values, vec2((cell.x + 0.5) / 64.0, 0.25)).r;
    float lit = step((cell.y + 0.5) / scale.y, level);
    float gap = step(0.12, fract(st.x)) * step(0.15, fract(st.y));
    vec3 albedo = mix(background_color.rgb, foreground_color.rgb, lit * gap);
    gl_FragData[0] = gbufferColour(albedo, MaterialIndex);
    gl_FragData[1] = gbufferNormal(viewNormal);
}
