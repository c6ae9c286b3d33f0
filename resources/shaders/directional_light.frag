// A surface lit by GL light 0 as parallel light (sunlight): shading depends only on how the
// surface faces the light, highlights on the viewer's side.
#include ForwardLight.glsl

void main() {
    vec3 n = normalize(eyeNormal);
    n = gl_FrontFacing ? n : -n;
    gl_FragColor = vec4(directionalLit(n), 1.0);
}
