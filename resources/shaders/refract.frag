// A column of rippled glass over the finished picture: each pixel shows the picture (`texture`,
// stretched over the whole target) shifted by the glass's slope, more towards the column's edges,
// and by three layers of smooth noise scrolling at their own speeds, so the glass seems to flow.
// `bulge` swells the bend (negative values bend the other way). Its rim catches a little light.
// The picture is looked up where the pixel lies in the view, so any target size and viewport will
// do.
uniform sampler2D texture;
uniform sampler2D noise;
uniform vec2 noise_scroll0;
uniform vec2 noise_scroll1;
uniform vec2 noise_scroll2;
uniform float bulge;

varying vec3 eyeNormal;
varying vec3 eyePos;
varying vec4 clipPos;

void main() {
    vec3 n = normalize(eyeNormal);
    vec3 v = normalize(-eyePos);
    float facing = abs(dot(n, v));
    vec2 st = gl_TexCoord[0].st;
    vec2 ripple = texture2D(noise, st * vec2(2.0, 1.0) + noise_scroll0).rg +
                  texture2D(noise, st * vec2(3.0, 2.0) + noise_scroll1).gb +
                  texture2D(noise, st * vec2(1.0, 3.0) + noise_scroll2).br - 1.5;
    vec2 shift = n.xy * (0.04 + 0.02 * bulge) * (1.0 - facing * 0.5) + ripple * 0.02;
    vec2 coord = clipPos.xy / clipPos.w * 0.5 + 0.5 + shift;
    vec3 seen = texture2D(texture, coord).rgb;
    float rim = pow(1.0 - facing, 3.0);
    gl_FragColor = vec4(seen * vec3(0.9, 0.95, 1.0) + vec3(0.35, 0.4, 0.45) * rim, 1.0);
}
