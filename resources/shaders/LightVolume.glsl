// Vertex stage of the light passes: the light's volume (or the full-screen quad of a directional
// light) through the fixed-function matrices. The fragment stages read the G-buffer by pixel.
void main() {
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
