// Per-pixel lighting from GL's own state: light 0 as the scene enabled it (KRVScene::enableLights
// places it in eye space) and the front material that KRVMaterial::use loaded. Blinn-Phong with
// the scene ambient, the material's ambient, diffuse, specular and emission, and the light's
// distance attenuation; fog from GL's fog parameters (linear between start and end).
varying vec3 eyePos;
varying vec3 eyeNormal;

// The light reaching a surface at eyePos with normal n, from direction l (unit, towards the
// light), scaled by `amount` (attenuation); the material's own colours included.
vec3 litColour(vec3 n, vec3 l, float amount) {
    vec3 v = normalize(-eyePos);
    float nl = max(dot(n, l), 0.0);
    float highlight = nl > 0.0 ? pow(max(dot(n, normalize(l + v)), 0.0), max(gl_FrontMaterial.shininess, 1.0)) : 0.0;
    vec3 c = gl_FrontMaterial.emission.rgb + gl_LightModel.ambient.rgb * gl_FrontMaterial.ambient.rgb;
    c += gl_LightSource[0].ambient.rgb * gl_FrontMaterial.ambient.rgb * amount;
    c += gl_LightSource[0].diffuse.rgb * gl_FrontMaterial.diffuse.rgb * (nl * amount);
    c += gl_LightSource[0].specular.rgb * gl_FrontMaterial.specular.rgb * (highlight * amount);
    return c;
}

// Light 0 as a point light: its direction from the surface and GL's attenuation
// 1 / (constant + linear d + quadratic d^2).
vec3 pointLit(vec3 n) {
    vec3 d = gl_LightSource[0].position.xyz - eyePos;
    float dist = length(d);
    float att = 1.0 / max(gl_LightSource[0].constantAttenuation + gl_LightSource[0].linearAttenuation * dist +
                              gl_LightSource[0].quadraticAttenuation * dist * dist, 1e-4);
    return litColour(n, d / max(dist, 1e-4), att);
}

// Light 0 as a directional light: its position is the direction towards it (w = 0).
vec3 directionalLit(vec3 n) {
    return litColour(n, normalize(gl_LightSource[0].position.xyz), 1.0);
}

// The colour faded into GL's fog colour with the distance from the eye.
vec3 fogged(vec3 c) {
    float range = max(gl_Fog.end - gl_Fog.start, 1e-4);
    float f = clamp((gl_Fog.end - length(eyePos)) / range, 0.0, 1.0);
    return mix(gl_Fog.color.rgb, c, f);
}
