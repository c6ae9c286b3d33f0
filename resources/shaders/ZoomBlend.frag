// One pass of the zoom blur, blended here rather than by the framebuffer: the previous pass's
// picture, and over it with weight alpha that picture magnified about the centre (zoom_factor 1 is
// the picture itself; each step above 1 magnifies by another 4 %, so the 30 compounding passes
// stretch the bright parts into streaks running outward) with its colour scaled by multiply
// (0: no streaks) and cut at white, as a colour blended into the work buffer would be.
uniform sampler2D Texture;
uniform float zoom_factor;
uniform float alpha;
uniform float multiply;

void main() {
    float scale = 1.0 + (zoom_factor - 1.0) * 0.04;
    vec2 uv = gl_TexCoord[0].st;
    vec3 streak = clamp(texture2D(Texture, (uv - 0.5) / scale + 0.5).rgb * multiply, 0.0, 1.0);
    vec3 below = texture2D(Texture, uv).rgb;
    gl_FragColor = vec4(mix(below, streak, clamp(alpha, 0.0, 1.0)), 1.0);
}
