// One light of the deferred light pass, by type: POINT_LIGHT (a sphere of lightRadius around
// lightPos), CONE_LIGHT (a cone from lightPos along lightDirection, soft at its edge) or
// DIRECTIONAL_LIGHT (parallel light along lightDirection, viewer at infinity as in GL's default
// light model).
#include LightModel.glsl

#ifdef DIRECTIONAL_LIGHT
uniform vec3 lightDirection;
#else
uniform float lightRadius;
uniform vec3 lightPos;
#endif
#ifdef CONE_LIGHT
uniform vec3 lightDirection;
uniform float FallOff;
uniform float LinearAttenuation;
#endif

void main() {
    Surface s;
    if (!readPosition(s))
        discard;
#ifdef DIRECTIONAL_LIGHT
    readShading(s);
    gl_FragColor = shade(s, normalize(-lightDirection), vec3(0.0, 0.0, 1.0), 1.0);
#else
    vec3 toLight;
    float amount = pointLight(s, lightPos, lightRadius, toLight);
#ifdef CONE_LIGHT
    float along = length(lightPos - s.position) / lightRadius;
    amount *= coneFalloff(dot(-toLight, lightDirection), FallOff) / (1.0 + LinearAttenuation * along);
#endif
    if (amount <= 0.0)
        discard;
    readShading(s);
    gl_FragColor = shade(s, toLight, toEye(s), amount);
#endif
}
