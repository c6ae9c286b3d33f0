// Vertex stage of the geometry pass: the object through the fixed-function matrices, with its
// view-space normal and position, its object-space position and its first texture coordinate
// passed on.
varying vec3 viewNormal;
varying vec3 viewPos;
varying vec3 objectPos;

void main() {
    vec4 p = gl_ModelViewMatrix * gl_Vertex;
    viewPos = p.xyz;
    viewNormal = gl_NormalMatrix * gl_Normal;
    objectPos = gl_Vertex.xyz;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = gl_ProjectionMatrix * p;
}
