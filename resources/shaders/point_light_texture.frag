// A textured surface lit by GL light 0 as a point light: the picture takes the light's colour and
// falloff, as a poster lit by a lamp.
#include ForwardLight.glsl

uniform sampler2D texture;

void main() {
    vec3 n = normalize(eyeNormal);
    n = gl_FrontFacing ? n : -n;
    vec4 picture = texture2D(texture, gl_TexCoord[0].st);
    gl_FragColor = vec4(pointLit(n) * picture.rgb, picture.a);
}
