// Soft glowing dots: the sprite picture over each point, tinted by the point's colour. The
// sprite's coordinates come from GL's point-sprite state (GL_COORD_REPLACE on texture unit 0).
uniform sampler2D texture;

void main() {
    gl_FragColor = texture2D(texture, gl_TexCoord[0].st) * gl_Color;
}
