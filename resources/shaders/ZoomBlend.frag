// Three passes of the zoom blur at once, blended here rather than by the framebuffer. A pass lays
// over the picture, with weight alpha, the picture magnified about the centre (zoom factor 1 is the
// picture itself; each step above 1 magnifies by another 4 %, so the 30 compounding passes stretch
// the bright parts into streaks running outward) with its colour scaled by multiply (0: no
// streaks) and cut at white, as a colour blended into the work buffer would be. The components of
// zoom_factors and alphas belong to the first, second and third pass; a pass of alpha 0 or below
// leaves the picture as it is.
uniform sampler2D Texture;
uniform vec3 zoom_factors;
uniform vec3 alphas;
uniform float multiply;

vec2 zoomed(vec2 uv, float zoomFactor) {
    return (uv - 0.5) / (1.0 + (zoomFactor - 1.0) * 0.04) + 0.5;
}

vec3 pass(vec3 below, vec3 magnified, float alpha) {
    return mix(below, clamp(magnified * multiply, 0.0, 1.0), clamp(alpha, 0.0, 1.0));
}

// The picture after the first pass, and after the first two.
vec3 first(vec2 uv) {
    return pass(texture2D(Texture, uv).rgb, texture2D(Texture, zoomed(uv, zoom_factors.x)).rgb, alphas.x);
}

vec3 second(vec2 uv) {
    return pass(first(uv), first(zoomed(uv, zoom_factors.y)), alphas.y);
}

void main() {
    vec2 uv = gl_TexCoord[0].st;
    gl_FragColor = vec4(pass(second(uv), second(zoomed(uv, zoom_factors.z)), alphas.z), 1.0);
}
