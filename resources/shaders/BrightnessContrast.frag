// The source picture with brightness and contrast applied (0 and 0 leave it as it is).
#include Grading.glsl
uniform sampler2D source;
uniform float brightness;
uniform float contrast;

void main() {
    vec4 c = texture2D(source, gl_TexCoord[0].st);
    gl_FragColor = vec4(clamp(grade(c.rgb, brightness, contrast), 0.0, 1.0), c.a);
}
