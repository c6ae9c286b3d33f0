// A cone light that projects a picture, like a slide projector: the picture fills the base of the
// light's square volume (the modelview while it is drawn), upright as seen from behind the light,
// inside a round cone that softens its corners. The picture replaces the linear attenuation.
#include LightModel.glsl

uniform float lightRadius;
uniform vec3 lightPos;
uniform vec3 lightDirection;
uniform float FallOff;
uniform sampler2D spotTexture;

void main() {
    Surface s;
    if (!readPosition(s))
        discard;
    vec3 toLight;
    float amount = pointLight(s, lightPos, lightRadius, toLight);
    amount *= coneFalloff(dot(-toLight, lightDirection), FallOff);
    // In the unit volume the base is the square (+-0.5, +-0.5) at z = -1.
    vec4 local = gl_ModelViewMatrixInverse * vec4(s.position, 1.0);
    if (local.z >= 0.0 || amount <= 0.0)
        discard;
    readShading(s);
    vec2 uv = local.xy / -local.z + 0.5;
    vec3 picture = texture2D(spotTexture, clamp(uv, 0.0, 1.0)).rgb;
    vec4 lit = shade(s, toLight, toEye(s), amount);
    gl_FragColor = vec4(lit.rgb * picture, lit.a * max(picture.r, max(picture.g, picture.b)));
}
