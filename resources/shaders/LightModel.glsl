// What the deferred light shaders share: the G-buffer inputs every light pass sets, the surface
// read back from them, the range and cone falloffs and the light-buffer output.
//
// Light-buffer pixel: rgb the diffuse light reaching the surface, a the specular intensity
// (already shaped by the material's shininess); the combine pass applies albedo and specular
// colour. Lights add up (blending one, one).
#include GBuffer.glsl

uniform sampler2D diffuseBuffer;
uniform sampler2D depthBuffer;
uniform sampler2D normalBuffer;
uniform sampler2D materialBuffer;
uniform vec2 screensize;
uniform vec2 ProjConst;
uniform vec4 color;

struct Surface {
    vec3 position;  // view space
    vec3 normal;    // view space, unit length
    float shininess;
};

// The position alone (one fetch), so that lights can drop pixels out of their reach before
// reading the rest; false where no geometry was drawn.
bool readPosition(out Surface s) {
    vec2 coord = gbufferCoord(screensize);
    float depth = texture2D(depthBuffer, coord).r;
    s.position = viewPosition(depth, coord, ProjConst);
    return !gbufferEmpty(depth);
}

// Normal and shininess of a surface whose position was read.
void readShading(inout Surface s) {
    vec2 coord = gbufferCoord(screensize);
    s.normal = normalize(texture2D(normalBuffer, coord).xyz);
    float id = gbufferMaterialId(texture2D(diffuseBuffer, coord));
    s.shininess = materialTexel(materialBuffer, id, 2.0).r * 255.0;
}

// 1 at the light, 0 at the radius, with zero slope there so the volume's edge never shows.
float rangeFalloff(float dist, float radius) {
    float x = clamp(dist / radius, 0.0, 1.0);
    float w = 1.0 - x * x;
    return w * w;
}

// 0 at the cone's edge (cosine cosEdge) rising smoothly to 1 a third of the way to the axis.
float coneFalloff(float cosAngle, float cosEdge) {
    return smoothstep(cosEdge, mix(cosEdge, 1.0, 0.33), cosAngle);
}

// Blinn-Phong of a light of colour `colour` from its direction (unit, towards the light) and the
// eye's, scaled by amount (attenuation and masks).
vec4 shadeColour(Surface s, vec3 toLight, vec3 toEye, float amount, vec4 colour) {
    float nl = max(dot(s.normal, toLight), 0.0);
    float highlight = 0.0;
    if (nl > 0.0)
        highlight = pow(max(dot(s.normal, normalize(toLight + toEye)), 0.0), s.shininess);
    float strength = max(colour.r, max(colour.g, colour.b));
    return vec4(colour.rgb * (nl * amount), highlight * amount * strength);
}

// The same for the light of the pass, `color`.
vec4 shade(Surface s, vec3 toLight, vec3 toEye, float amount) {
    return shadeColour(s, toLight, toEye, amount, color);
}

// A light at lightPos (view space) reaching radius: the unit direction to it and the falloff.
float pointLight(Surface s, vec3 lightPos, float radius, out vec3 toLight) {
    vec3 d = lightPos - s.position;
    float dist = max(length(d), 1e-4);
    toLight = d / dist;
    return rangeFalloff(dist, radius);
}

vec3 toEye(Surface s) {
    return normalize(-s.position);
}
