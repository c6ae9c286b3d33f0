// A surface lit by GL light 0 the way fixed-function GL lights it, but per pixel: a point light
// when the light has a position, parallel light when it has a direction (w = 0), with the
// material's colours. The plain look of a scene drawn without the deferred renderer.
#include ForwardLight.glsl

void main() {
    vec3 n = normalize(eyeNormal);
    vec3 c = gl_LightSource[0].position.w == 0.0 ? directionalLit(n) : pointLit(n);
    gl_FragColor = vec4(c, gl_FrontMaterial.diffuse.a);
}
