// The G-buffer of the deferred renderer: what the geometry pass writes and the light and combine
// passes read. Every deferred shader includes this file; none reads or writes the buffers around it.
//
//   colour 0 (RGBA8)    rgb albedo, a material ID / 255 (the ID written from "MaterialIndex")
//   colour 1 (RGBA16F)  xyz unit surface normal in view space, w 1 where geometry was drawn
//   depth (24 bit)      window depth of the nearest surface; 1 where nothing was drawn
//   material table      4 x 256 RGBA8, row = material ID: texel 0 (glow, light amount, 1, 1),
//                       texel 1 (specular rgb, 1), texel 2 (shininess / 255 in every channel)
//
// View-space position of a pixel: its distance along -z comes from the stored depth d and
// ProjConst = (far / (far - near), far * near / (near - far)) as z = ProjConst.y / (d - ProjConst.x);
// x and y follow from the pixel's place on screen (gl_FragCoord / "screensize") through the
// projection that is current while the light volume is drawn.

vec4 gbufferColour(vec3 albedo, float materialIndex) {
    return vec4(albedo, materialIndex / 255.0);
}

vec4 gbufferNormal(vec3 viewNormal) {
    return vec4(normalize(viewNormal), 1.0);
}

// Where this fragment reads the G-buffer.
vec2 gbufferCoord(vec2 screensize) {
    return gl_FragCoord.xy / screensize;
}

float gbufferMaterialId(vec4 colour) {
    return floor(colour.a * 255.0 + 0.5);
}

// Texel 0, 1 or 2 of a material's row.
vec4 materialTexel(sampler2D table, float id, float texel) {
    return texture2D(table, vec2((texel + 0.5) / 4.0, (id + 0.5) / 256.0));
}

bool gbufferEmpty(float depth) {
    return depth >= 1.0;
}

// Distance in front of the eye (positive) for a stored depth.
float viewDistance(float depth, vec2 projConst) {
    return projConst.y / (depth - projConst.x);
}

vec3 viewPosition(float depth, vec2 coord, vec2 projConst) {
    float z = viewDistance(depth, projConst);
    vec2 ndc = coord * 2.0 - 1.0;
    // x_ndc = (P00 x + P20 z_eye) / -z_eye with z_eye = -z, and the same for y.
    float x = (ndc.x + gl_ProjectionMatrix[2][0]) * z / gl_ProjectionMatrix[0][0];
    float y = (ndc.y + gl_ProjectionMatrix[2][1]) * z / gl_ProjectionMatrix[1][1];
    return vec3(x, y, -z);
}
