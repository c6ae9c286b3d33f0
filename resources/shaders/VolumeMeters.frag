// A row of level meters across the quad: `bars` columns, each as high as its level in row 0 of
// `values` (red, 0..1), in segments that run from `color` at the bottom to white at the top, over
// a dark, see-through background.
uniform sampler2D values;
uniform vec4 color;
uniform float bars;

void main() {
    vec2 st = gl_TexCoord[0].st;
    float column = floor(st.x * bars);
    float level = texture2D(values, vec2((column + 0.5) / bars, 0.25)).r;
    float lit = step(st.y, level);
    float segment = step(0.2, fract(st.y * 16.0)) * step(0.15, fract(st.x * bars));
    vec3 c = mix(color.rgb, vec3(1.0), st.y * st.y);
    gl_FragColor = vec4(c * lit * segment, mix(0.25, color.a, lit * segment));
}
