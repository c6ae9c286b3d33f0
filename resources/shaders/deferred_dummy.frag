// Stencil marking only (colour writes are off while it draws).
void main() {
    gl_FragColor = vec4(1.0);
}
