// The glass column through the fixed-function matrices, with its eye-space normal and position and
// its texture coordinate (around and along the column) and its clip-space position for
// refract.frag.
varying vec3 eyeNormal;
varying vec3 eyePos;
varying vec4 clipPos;

void main() {
    vec4 p = gl_ModelViewMatrix * gl_Vertex;
    eyePos = p.xyz;
    eyeNormal = gl_NormalMatrix * gl_Normal;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = gl_ProjectionMatrix * p;
    clipPos = gl_Position;
}
