// Every pixel of the object in one flat colour: silhouettes and masks (the light ball's cube-map
// mask is drawn white with it).
uniform vec4 color;

void main() {
    gl_FragColor = color;
}
