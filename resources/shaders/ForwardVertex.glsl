// Vertex stage of the forward-lit shaders: the object through the fixed-function matrices, with
// its eye-space position and normal and its first texture coordinate passed on.
varying vec3 eyePos;
varying vec3 eyeNormal;

void main() {
    vec4 p = gl_ModelViewMatrix * gl_Vertex;
    eyePos = p.xyz;
    eyeNormal = gl_NormalMatrix * gl_Normal;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = gl_ProjectionMatrix * p;
}
