// Vertex stage of the full-screen passes: the quad through the fixed-function matrices, its
// first texture coordinate passed on.
void main() {
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
