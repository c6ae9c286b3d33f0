// A point light seen through a cube-map mask: the light leaves only where the mask is bright.
// The direction from the light goes back to world space through the volume's matrix (the
// modelview while the volume is drawn; only its rotation matters) and into the mask's frame
// through objectMatrix.
#include LightModel.glsl

uniform float lightRadius;
uniform vec3 lightPos;
uniform samplerCube cubeMap;
uniform mat4 objectMatrix;

void main() {
    Surface s;
    if (!readPosition(s))
        discard;
    vec3 toLight;
    float amount = pointLight(s, lightPos, lightRadius, toLight);
    if (amount <= 0.0)
        discard;
    readShading(s);
    vec4 world = gl_ModelViewMatrixInverse * vec4(-toLight, 0.0);
    vec3 mask = textureCube(cubeMap, (objectMatrix * vec4(world.xyz, 0.0)).xyz).rgb;
    vec4 lit = shade(s, toLight, toEye(s), amount);
    gl_FragColor = vec4(lit.rgb * mask, lit.a * max(mask.r, max(mask.g, mask.b)));
}
