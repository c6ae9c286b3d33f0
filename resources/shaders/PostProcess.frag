// The finished frame: the image, shaken sideways row by row by the distortion map (distort_amount,
// scrolled by distort_scroll), split into colour fringes toward the edges (aberration: the fringe
// in source pixels at the edge, image_size is the source width), graded (brightness, contrast),
// inverted by negative (1: fully), sprinkled with film grain that jumps as noise_offset grows
// (noise_strength), darkened outside vignett_radius (distance from the centre, 1 at the corners;
// 0 turns the vignette off) and at last faded toward fade_color by fade (1: only the colour).
// Every parameter at 0 leaves the image as it is.
#include Grading.glsl
uniform sampler2D image;
uniform sampler2D noise;
uniform sampler1D distortmap;
uniform float distort_amount;
uniform float distort_scroll;
uniform float image_size;
uniform float aberration;
uniform float brightness;
uniform float contrast;
uniform float negative;
uniform float fade;
uniform vec3 fade_color;
uniform float vignett_radius;
uniform float noise_offset;
uniform float noise_strength;

void main() {
    vec2 uv = gl_TexCoord[0].st;
    float shake = texture1D(distortmap, uv.y * 0.5 + distort_scroll).r - 0.5;
    uv.x += shake * distort_amount * 0.05;

    vec2 fringe = (uv - 0.5) * 2.0 * aberration / image_size;
    vec3 c = vec3(texture2D(image, uv + fringe).r, texture2D(image, uv).g, texture2D(image, uv - fringe).b);

    c = grade(c, brightness, contrast);
    c = mix(c, 1.0 - c, negative);

    vec2 grain = fract(uv * vec2(4.0, 2.25) + noise_offset * vec2(37.0, 53.0));
    c += (texture2D(noise, grain).rgb - 0.5) * noise_strength;

    float fromCentre = length(gl_TexCoord[0].st - 0.5) * 1.4142136;
    float dark = smoothstep(vignett_radius, vignett_radius + 0.6, fromCentre);
    c *= 1.0 - dark * step(0.0001, vignett_radius);

    c = mix(clamp(c, 0.0, 1.0), fade_color, fade);
    gl_FragColor = vec4(c, 1.0);
}
