// A mirrored sphere through the fixed-function matrices (the effect flips y before drawing), with
// its eye-space normal and position for scene2_reflectmask.frag.
varying vec3 eyeNormal;
varying vec3 eyePos;

void main() {
    vec4 p = gl_ModelViewMatrix * gl_Vertex;
    eyePos = p.xyz;
    eyeNormal = gl_NormalMatrix * gl_Normal;
    gl_Position = gl_ProjectionMatrix * p;
}
