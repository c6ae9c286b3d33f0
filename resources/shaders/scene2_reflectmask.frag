// The spheres' reflections in the polished floor, drawn into the light buffer: where a mirrored
// sphere lies over the floor (material 1 in the G-buffer `mask`: the scene puts its mirror floor
// first), the floor's light there (`lightBuffer`, a copy of the light buffer) is raised by the
// reflection colour and by part of itself, strongest where the mirrored sphere faces the eye and
// fading to nothing at its rim, so reflections are soft discs that take the colour of the lights
// around them. Everywhere else the light buffer keeps its value (those pixels are discarded).
#include GBuffer.glsl

uniform sampler2D mask;
uniform sampler2D lightBuffer;
uniform vec2 screen;
uniform vec4 color;

varying vec3 eyeNormal;
varying vec3 eyePos;

void main() {
    vec2 coord = gl_FragCoord.xy / screen;
    // Off the floor the light buffer would get its own value back: those pixels are left alone,
    // before anything else is read for them.
    if (gbufferMaterialId(texture2D(mask, coord)) != 1.0)
        discard;
    vec4 light = texture2D(lightBuffer, coord);
    float facing = abs(dot(normalize(eyeNormal), normalize(-eyePos)));
    float strength = facing * facing;
    gl_FragColor = vec4(light.rgb + (color.rgb + 0.6 * light.rgb) * strength, light.a);
}
