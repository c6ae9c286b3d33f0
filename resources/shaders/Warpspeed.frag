// Warp speed: streaks rushing out of the centre. The screen is mapped onto a tunnel (angle around
// the centre across the textures, 1 / distance along them), so texture detail flies outward as
// scroll grows; tex is the far layer, tex2 a faster near layer (accelerate adds to its speed)
// laid over it with speedlayer_alpha. The field turns by zangle; the centre fades to black and
// intensity scales the light (0: black).
uniform sampler2D tex;
uniform sampler2D tex2;
uniform float scroll;
uniform float intensity;
uniform float zangle;
uniform float speedlayer_alpha;
uniform float accelerate;

void main() {
    vec2 p = (gl_TexCoord[0].st - 0.5) * vec2(2.0 * 16.0 / 9.0, 2.0);
    float c = cos(zangle), s = sin(zangle);
    p = vec2(c * p.x - s * p.y, s * p.x + c * p.y);
    float r = max(length(p), 0.001);
    // Mirrored angle: continuous all the way round, so no seam where atan jumps.
    float around = abs(atan(p.y, p.x)) / 3.14159265;
    float depth = 0.35 / r;
    vec3 farLayer = texture2D(tex, vec2(around * 2.0, depth + scroll)).rgb;
    vec3 nearLayer = texture2D(tex2, vec2(around * 3.0, depth * 0.6 + scroll * (1.5 + accelerate))).rgb;
    vec3 col = farLayer + nearLayer * speedlayer_alpha;
    col *= smoothstep(0.05, 0.6, r) * intensity;
    gl_FragColor = vec4(col, 1.0);
}
