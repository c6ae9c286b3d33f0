// One direction of the glow's separable Gaussian blur (BLUR_STEP is the unit direction). In the
// first pass every tap is graded by brightness and contrast and cut at black, so with a negative
// brightness and a raised contrast only the bright parts survive. The second pass (LIFT_ONLY)
// grades too but keeps the larger of graded and ungraded, so it can lift the glow and never cuts
// the halo the first pass spread.
// Nine taps spaced blur_radius source pixels apart (sigma two taps): with blur_radius 1 to 3 on
// the 128 to 512 pixel blur buffers the glow spreads over roughly 3 to 10 % of the picture. The
// sum is scaled by the square root of adjustment in each pass, so the glow's strength over both
// passes is adjustment (0: no glow).
#include Grading.glsl
uniform sampler2D source;
uniform float blur_radius;
uniform float texture_size;
uniform float adjustment;
uniform float brightness;
uniform float contrast;

void main() {
    vec2 dir = BLUR_STEP * (blur_radius / texture_size);
    vec2 uv = gl_TexCoord[0].st;
    // exp(-i*i/8) for i = 0..4, normalised over the nine taps
    float w[5];
    w[0] = 0.1994711; w[1] = 0.1760327; w[2] = 0.1209853; w[3] = 0.0647588; w[4] = 0.0269955;
    vec3 sum = vec3(0.0);
    for (int i = -4; i <= 4; ++i) {
        vec3 tap = texture2D(source, uv + float(i) * dir).rgb;
#ifdef LIFT_ONLY
        sum += w[i < 0 ? -i : i] * max(grade(tap, brightness, contrast), tap);
#else
        sum += w[i < 0 ? -i : i] * max(grade(tap, brightness, contrast), 0.0);
#endif
    }
    gl_FragColor = vec4(sum * sqrt(max(adjustment, 0.0)), 1.0);
}
