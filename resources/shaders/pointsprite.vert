// Points as sprites: each point's size in pixels shrinks with its distance from the eye, so a
// sprite of `size` world units keeps its size in the scene. The point's colour passes on.
uniform float size;
uniform float screenHeight;

void main() {
    vec4 p = gl_ModelViewMatrix * gl_Vertex;
    gl_Position = gl_ProjectionMatrix * p;
    // Projected size: world size times the vertical scale of the projection over the distance.
    gl_PointSize = max(size * gl_ProjectionMatrix[1][1] * 0.5 * screenHeight / max(-p.z, 0.01), 1.0);
    gl_FrontColor = gl_Color;
}
