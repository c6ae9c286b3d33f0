// One pass of the zoom blur: the picture magnified about the centre (zoom_factor 1 is the picture
// itself; each step above 1 magnifies by another 4 %, so the 30 compounding passes stretch the
// bright parts into streaks running outward), its colour scaled by multiply (0: no streaks) and
// its alpha set to the pass's weight for blending.
uniform sampler2D Texture;
uniform float zoom_factor;
uniform float alpha;
uniform float multiply;

void main() {
    float scale = 1.0 + (zoom_factor - 1.0) * 0.04;
    vec2 uv = (gl_TexCoord[0].st - 0.5) / scale + 0.5;
    vec3 c = texture2D(Texture, uv).rgb * multiply;
    gl_FragColor = vec4(c, clamp(alpha, 0.0, 1.0));
}
