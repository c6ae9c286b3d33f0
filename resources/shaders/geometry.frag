// Geometry pass of ordinary surfaces: COLOR (a plain colour), TEXTURE (colour times a picture) or
// NORMALMAP (as TEXTURE, with the normal bent by a tangent-space normal map; the tangent frame
// comes from the screen-space derivatives of position and texture coordinate, so meshes need no
// tangents).
#include GBuffer.glsl

uniform float MaterialIndex;
uniform vec3 color;
#if defined(TEXTURE) || defined(NORMALMAP)
uniform sampler2D texture;
#endif
#ifdef NORMALMAP
uniform sampler2D NormalMap;
#endif

varying vec3 viewNormal;
varying vec3 viewPos;

#ifdef NORMALMAP
vec3 bentNormal(vec3 n, vec2 uv) {
    vec3 dp1 = dFdx(viewPos);
    vec3 dp2 = dFdy(viewPos);
    vec2 duv1 = dFdx(uv);
    vec2 duv2 = dFdy(uv);
    vec3 dp2perp = cross(dp2, n);
    vec3 dp1perp = cross(n, dp1);
    vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
    vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
    float scale = inversesqrt(max(max(dot(t, t), dot(b, b)), 1e-12));
    vec3 m = texture2D(NormalMap, uv).xyz * 2.0 - 1.0;
    return normalize(t * (m.x * scale) + b * (m.y * scale) + n * m.z);
}
#endif

void main() {
    vec3 albedo = color;
    vec3 n = normalize(viewNormal);
#if defined(TEXTURE) || defined(NORMALMAP)
    albedo *= texture2D(texture, gl_TexCoord[0].st).rgb;
#endif
#ifdef NORMALMAP
    n = bentNormal(n, gl_TexCoord[0].st);
#endif
    gl_FragData[0] = gbufferColour(albedo, MaterialIndex);
    gl_FragData[1] = gbufferNormal(n);
}
