// Lit scene fading into a dark blue haze with distance; empty pixels are all haze. The combine is
// drawn with identity matrices, so the depth is turned into distance with the production's
// planes (near 1, far 200).
#include Combine.glsl

uniform sampler2D depthBuffer;

const vec2 kProjConst = vec2(200.0 / 199.0, 200.0 / -199.0);
const vec3 kFogColour = vec3(0.02, 0.025, 0.045);
const float kFogStart = 30.0;
const float kFogEnd = 170.0;

void main() {
    vec2 coord = gl_TexCoord[0].st;
    float depth = texture2D(depthBuffer, coord).r;
    float fog = gbufferEmpty(depth) ? 1.0 : smoothstep(kFogStart, kFogEnd, viewDistance(depth, kProjConst));
    gl_FragColor = vec4(mix(combineScene(coord), kFogColour, fog), 1.0);
}
