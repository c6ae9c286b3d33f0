// Screen blend of two pictures, 1 − (1 − a)(1 − b): brightens where either is bright, never
// darkens, black in one leaves the other as it is. Glow and zoom blur add their light this way.
uniform sampler2D source0;
uniform sampler2D source1;

void main() {
    vec4 a = texture2D(source0, gl_TexCoord[0].st);
    vec4 b = texture2D(source1, gl_TexCoord[0].st);
    gl_FragColor = vec4(1.0 - (1.0 - a.rgb) * (1.0 - b.rgb), 1.0);
}
