// A surface lit by GL light 0 as a point light, fading into GL's fog colour with distance: the
// lamp in a hazy hall.
#include ForwardLight.glsl

void main() {
    vec3 n = normalize(eyeNormal);
    n = gl_FrontFacing ? n : -n;
    gl_FragColor = vec4(fogged(pointLit(n)), 1.0);
}
