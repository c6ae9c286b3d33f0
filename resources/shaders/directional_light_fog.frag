// A surface in sunlight (GL light 0, parallel) fading into GL's fog colour with distance: a
// landscape under haze.
#include ForwardLight.glsl

void main() {
    vec3 n = normalize(eyeNormal);
    n = gl_FrontFacing ? n : -n;
    gl_FragColor = vec4(fogged(directionalLit(n)), 1.0);
}
