// A surface lit by GL light 0 as a point light that fades with distance: a lamp in a dark room,
// bright and glossy close to it, dim further away. Both sides of thin surfaces take the light.
#include ForwardLight.glsl

void main() {
    vec3 n = normalize(eyeNormal);
    n = gl_FrontFacing ? n : -n;
    gl_FragColor = vec4(pointLit(n), 1.0);
}
