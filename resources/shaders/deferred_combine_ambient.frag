// Lit scene into the target.
#include Combine.glsl

void main() {
    gl_FragColor = vec4(combineScene(gl_TexCoord[0].st), 1.0);
}
