// One light of the deferred light pass, by type: POINT_LIGHT (a sphere of lightRadius around
// lightPos), CONE_LIGHT (a cone from lightPos along lightDirection, soft at its edge) or
// DIRECTIONAL_LIGHT (parallel light along lightDirection, viewer at infinity as in GL's default
// light model). Directional lights come DIRECTIONAL_BATCH to a full-screen pass, each with its
// direction and colour in lightDirection[i] and lightColour[i] (the renderer pads a last, partial
// batch with black lights), so that the G-buffer is read once for all of them. The batch is fixed
// when the shader is built: the software renderer computes every light of the loop, used or not.
#include LightModel.glsl

#ifdef DIRECTIONAL_LIGHT
#ifndef DIRECTIONAL_BATCH
#define DIRECTIONAL_BATCH 2
#endif
uniform vec3 lightDirection[DIRECTIONAL_BATCH];
uniform vec4 lightColour[DIRECTIONAL_BATCH];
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
    vec4 sum = vec4(0.0);
    for (int i = 0; i < DIRECTIONAL_BATCH; ++i)
        sum += shadeColour(s, normalize(-lightDirection[i]), vec3(0.0, 0.0, 1.0), 1.0, lightColour[i]);
    gl_FragColor = sum;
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
