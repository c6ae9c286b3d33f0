// The object through the fixed-function matrices; Color.frag fills it with one colour.
void main() {
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
