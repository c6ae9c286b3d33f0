// Depth of field: sharp within focus_range of the near plane, then blurring with distance through
// the three smaller copies of the frame, fully at level 3 from four focus ranges on. Depth is the
// window depth of depth_buffer, turned into distance with the near and far planes.
uniform sampler2D original;
uniform sampler2D level1;
uniform sampler2D level2;
uniform sampler2D level3;
uniform sampler2D depth_buffer;
uniform float level1_size;
uniform float level2_size;
uniform float level3_size;
uniform float near;
uniform float far;
uniform float focus_range;

// A smoother sample of a small level: four bilinear taps half a texel apart.
vec3 soft(sampler2D level, vec2 uv, float size) {
    float h = 0.5 / size;
    return 0.25 * (texture2D(level, uv + vec2(-h, -h)).rgb + texture2D(level, uv + vec2(h, -h)).rgb +
                   texture2D(level, uv + vec2(-h, h)).rgb + texture2D(level, uv + vec2(h, h)).rgb);
}

void main() {
    vec2 uv = gl_TexCoord[0].st;
    float d = texture2D(depth_buffer, uv).r * 2.0 - 1.0;
    float dist = 2.0 * near * far / (far + near - d * (far - near));
    float blur = clamp((dist - near) / max(focus_range, 0.001) - 1.0, 0.0, 3.0);
    vec3 c0 = texture2D(original, uv).rgb;
    vec3 c1 = soft(level1, uv, level1_size);
    vec3 c2 = soft(level2, uv, level2_size);
    vec3 c3 = soft(level3, uv, level3_size);
    vec3 c = mix(c0, c1, clamp(blur, 0.0, 1.0));
    c = mix(c, c2, clamp(blur - 1.0, 0.0, 1.0));
    c = mix(c, c3, clamp(blur - 2.0, 0.0, 1.0));
    gl_FragColor = vec4(c, 1.0);
}
