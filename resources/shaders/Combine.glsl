// The combine of a deferred scene: albedo from the G-buffer lit by the light buffer, as each
// pixel's material row asks. "light amount" scales everything the lights (and the ambient floor)
// give; "glow" adds the albedo by itself, so a glowing material shows whatever the lights do.
// Specular takes the material's specular colour and the hue of the light that made it.
#include GBuffer.glsl

uniform sampler2D diffuseMap;
uniform sampler2D lightMap;
uniform sampler2D materialBuffer;

const float kAmbient = 0.08;

vec3 combineScene(vec2 coord) {
    vec4 albedo = texture2D(diffuseMap, coord);
    vec4 light = texture2D(lightMap, coord);
    float id = gbufferMaterialId(albedo);
    vec4 amounts = materialTexel(materialBuffer, id, 0.0);
    vec3 specular = materialTexel(materialBuffer, id, 1.0).rgb;
    float strongest = max(light.r, max(light.g, light.b));
    vec3 hue = strongest > 0.004 ? light.rgb / strongest : vec3(1.0);
    vec3 lit = albedo.rgb * (kAmbient + light.rgb) + specular * hue * light.a;
    return lit * amounts.g + albedo.rgb * amounts.r;
}
