// Loads a definition of 35 shader programs and 32 textures from a 7z archive that the bench makes,
// timing each loader step, next to the raw costs measured alone: extracting every entry, decoding
// every image, compiling the same GLSL, and uploading the decoded pixels (with mipmaps where asked).
// Run under Xvfb:  xvfb-run -a -s "-screen 0 1280x800x24" build/tools/bench/bench_loader
#include <GL/glew.h>
#include <GL/glu.h>
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "demosys/core/KRVDemosys.h"
#include "demosys/loader/ProgressBar.h"
#include "demosys/loader/ResourceDefinition.h"
#include "demosys/loader/ResourceLoader.h"
#include "demosys/core/ScreenMetrics.h"
#include "demosys/gpu/Texture.h"
#include "krvutils/File.h"
#include "krvutils/Image.h"
#include "krvutils/KRVIO.h"
#include "tools/bench/RawLoadCosts.h"

namespace fs = std::filesystem;
using Clock = BenchClock;

namespace {

// ---- The content ----------------------------------------------------------------------------

const char* kCommon = R"(
uniform float time;
float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x),
               mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x), u.y);
}
float luminance(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 grade(vec3 c, vec3 lift, vec3 gamma, vec3 gain) {
    c = c * gain + lift * (1.0 - c);
    return pow(max(c, vec3(0.0)), 1.0 / gamma);
}
)";

// Included by kLightFrag's second #include line. attenuation falls to zero at the radius and is
// squared: d = r/2 gives (1 - 0.25)^2 = 0.5625, and shadeLight scales diffuse plus Blinn-Phong
// specular by it.
const char* kLighting = R"(
uniform vec3 lightPosition;
uniform vec3 lightColor;
uniform float lightRadius;
vec3 decodeNormal(vec4 g) { return normalize(g.xyz * 2.0 - 1.0); }
float attenuation(float d, float r) {
    float x = clamp(1.0 - d * d / (r * r), 0.0, 1.0);
    return x * x;
}
vec3 shadeLight(vec3 p, vec3 n, vec3 v, float shininess) {
    vec3 l = lightPosition - p;
    float d = length(l);
    l /= d;
    vec3 h = normalize(l + v);
    float diffuse = max(dot(n, l), 0.0);
    float specular = pow(max(dot(n, h), 0.0), shininess);
    return lightColor * (diffuse + specular) * attenuation(d, lightRadius);
}
)";

// Vertex stage of every full-screen stem: the vertex goes straight to gl_Position, so the quad
// must already be in clip coordinates.
const char* kQuadVert = R"(#include common.glsl
varying vec2 uv;
void main() {
    uv = gl_MultiTexCoord0.xy;
    gl_Position = gl_Vertex;
}
)";

// With SCROLL, u moves by 0.1 per unit of time; NORMALMAP adds a tangent attribute that the
// fragment stage needs for its tangent frame.
const char* kGeometryVert = R"(#include common.glsl
uniform mat4 model;
varying vec3 normal;
varying vec3 position;
varying vec2 uv;
#ifdef NORMALMAP
attribute vec3 tangent;
varying vec3 tangentView;
#endif
void main() {
    vec4 world = model * gl_Vertex;
    position = world.xyz;
    normal = normalize(gl_NormalMatrix * gl_Normal);
    uv = gl_MultiTexCoord0.xy;
#ifdef SCROLL
    uv.x += time * 0.1;
#endif
#ifdef NORMALMAP
    tangentView = normalize(gl_NormalMatrix * tangent);
#endif
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
)";

const char* kGeometryFrag = R"(#include common.glsl
uniform sampler2D diffuseMap;
uniform sampler2D normalMap;
uniform vec4 diffuseColor;
uniform float specularPower;
varying vec3 normal;
varying vec3 position;
varying vec2 uv;
#ifdef NORMALMAP
varying vec3 tangentView;
#endif
void main() {
    vec4 albedo = diffuseColor;
#ifdef TEXTURE
    albedo *= texture2D(diffuseMap, uv);
#endif
    vec3 n = normalize(normal);
#ifdef NORMALMAP
    vec3 t = normalize(tangentView);
    vec3 b = cross(n, t);
    vec3 m = texture2D(normalMap, uv).xyz * 2.0 - 1.0;
    n = normalize(mat3(t, b, n) * m);
#endif
    albedo.rgb *= 0.9 + 0.1 * noise(uv * 64.0);
    gl_FragData[0] = albedo;
    gl_FragData[1] = vec4(n * 0.5 + 0.5, specularPower / 128.0);
}
)";

// Rebuilds the position from the depth map through inverseProjection. DIRECTIONAL_LIGHT replaces
// point shading, CONE_LIGHT masks the result with a 0.05-wide smooth edge above spotCutoff, and
// SHADOW scales it by the share of 8 noise samples at or above 0.5.
const char* kLightFrag = R"(#include common.glsl
#include lighting.glsl
uniform sampler2D gbuffer0;
uniform sampler2D gbuffer1;
uniform sampler2D depthMap;
uniform mat4 inverseProjection;
uniform vec3 spotDirection;
uniform float spotCutoff;
varying vec2 uv;
vec3 reconstruct(vec2 t) {
    float z = texture2D(depthMap, t).r * 2.0 - 1.0;
    vec4 p = inverseProjection * vec4(t * 2.0 - 1.0, z, 1.0);
    return p.xyz / p.w;
}
void main() {
    vec4 g0 = texture2D(gbuffer0, uv);
    vec4 g1 = texture2D(gbuffer1, uv);
    vec3 p = reconstruct(uv);
    vec3 n = decodeNormal(g1);
    vec3 v = normalize(-p);
    vec3 light = vec3(0.0);
#ifdef DIRECTIONAL_LIGHT
    light = lightColor * max(dot(n, normalize(-spotDirection)), 0.0);
#else
    light = shadeLight(p, n, v, g1.a * 128.0);
#endif
#ifdef CONE_LIGHT
    float cone = dot(normalize(p - lightPosition), normalize(spotDirection));
    light *= smoothstep(spotCutoff, spotCutoff + 0.05, cone);
#endif
#ifdef SHADOW
    float s = 0.0;
    for (int i = 0; i < 8; ++i)
        s += step(0.5, noise(uv * 32.0 + float(i)));
    light *= s / 8.0;
#endif
    gl_FragColor = vec4(g0.rgb * light, 1.0);
}
)";

// DISTORT pushes lookups outward with the squared distance from the centre: at the corner c =
// (0.5, 0.5), dot(c, c) = 0.5, so with amount 1 the lookup lands at 0.5 + 0.5 * 1.5 = 1.25.
const char* kPostFrag = R"(#include common.glsl
uniform sampler2D image;
uniform sampler2D overlay;
uniform vec3 lift;
uniform vec3 gamma;
uniform vec3 gain;
uniform float amount;
varying vec2 uv;
void main() {
    vec2 t = uv;
#ifdef DISTORT
    vec2 c = t - 0.5;
    t = 0.5 + c * (1.0 + amount * dot(c, c));
#endif
    vec3 color = texture2D(image, t).rgb;
#ifdef GRADE
    color = grade(color, lift, gamma, gain);
#endif
#ifdef NOISE
    color += (noise(t * 512.0 + time) - 0.5) * amount;
#endif
#ifdef VIGNETTE
    color *= 1.0 - dot(uv - 0.5, uv - 0.5) * 1.5;
#endif
#ifdef OVERLAY
    vec4 o = texture2D(overlay, uv);
    color = mix(color, o.rgb, o.a);
#endif
    gl_FragColor = vec4(color, 1.0);
}
)";

// Sums TAPS samples along direction or, with RADIAL, towards center, weighted by a tent that is 1
// at f = 0.5 and 0.5 at f = 0, then divides by the summed weights so brightness stays level.
// THRESHOLD keeps only samples of luminance 0.7 or more.
const char* kBlurFrag = R"(#include common.glsl
uniform sampler2D image;
uniform vec2 direction;
uniform vec2 center;
uniform float strength;
varying vec2 uv;
#ifdef WIDE
const int TAPS = 32;
#else
const int TAPS = 12;
#endif
void main() {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = 0; i < TAPS; ++i) {
        float f = float(i) / float(TAPS);
#ifdef RADIAL
        vec2 t = mix(uv, center, f * strength);
#else
        vec2 t = uv + direction * (f - 0.5) * strength;
#endif
        float w = 1.0 - abs(f - 0.5);
#ifdef THRESHOLD
        vec4 c = texture2D(image, t);
        sum += c * step(0.7, luminance(c.rgb)) * w;
#else
        sum += texture2D(image, t) * w;
#endif
        total += w;
    }
    gl_FragColor = sum / total;
}
)";

// Works in polar coordinates around the screen centre; every branch adds to color and fade scales
// the final colour, so fade 0 gives black whatever is switched on.
const char* kEffectFrag = R"(#include common.glsl
uniform sampler2D image;
uniform sampler2D logo;
uniform float fade;
uniform float speed;
varying vec2 uv;
void main() {
    vec2 c = uv - 0.5;
    float r = length(c);
    float a = atan(c.y, c.x);
    vec3 color = vec3(0.0);
#ifdef STARS
    for (int i = 0; i < 6; ++i) {
        float layer = float(i) / 6.0;
        vec2 p = vec2(a * 8.0, 1.0 / (r + 0.01) + time * speed * (1.0 + layer));
        color += vec3(step(0.97, noise(p * 16.0))) * layer;
    }
#endif
#ifdef TUNNEL
    color += texture2D(image, vec2(a / 6.2831, 0.3 / r + time * speed)).rgb * r;
#endif
#ifdef LOGO
    vec4 l = texture2D(logo, uv);
    color = mix(color, l.rgb, l.a * fade);
#endif
#ifdef FLASH
    color += vec3(fade * (1.0 - r));
#endif
    gl_FragColor = vec4(color * fade, 1.0);
}
)";

// One source pair and the define sets it is built with; each inner vector of variants becomes one
// program, named by its index.
struct Stem {
    const char* name;
    const char* vert;
    const char* frag;
    std::vector<std::vector<std::string>> variants;
};

// Built once on first use and returned by reference, so makeContent writes the same sources that
// shaderInfos names; seven stems of five variants each give the 35 programs.
const std::vector<Stem>& stems() {
    static const std::vector<Stem> list = {
        {"geometry", kGeometryVert, kGeometryFrag,
         {{"COLOR"}, {"TEXTURE"}, {"NORMALMAP"}, {"TEXTURE", "NORMALMAP"}, {"TEXTURE", "SCROLL"}}},
        {"deferred_light", kQuadVert, kLightFrag,
         {{"POINT_LIGHT"}, {"CONE_LIGHT"}, {"DIRECTIONAL_LIGHT"}, {"POINT_LIGHT", "SHADOW"},
          {"CONE_LIGHT", "SHADOW"}}},
        {"postprocess", kQuadVert, kPostFrag,
         {{"GRADE"}, {"NOISE"}, {"VIGNETTE", "DISTORT"}, {"OVERLAY"}, {"GRADE", "NOISE", "VIGNETTE", "DISTORT", "OVERLAY"}}},
        {"blur", kQuadVert, kBlurFrag, {{}, {"WIDE"}, {"RADIAL"}, {"RADIAL", "WIDE"}, {"THRESHOLD"}}},
        {"glow", kQuadVert, kBlurFrag, {{"THRESHOLD", "WIDE"}, {"GLOW"}, {"GLOW", "WIDE"}, {"GLOW", "RADIAL"}, {"GLOW", "THRESHOLD"}}},
        {"title", kQuadVert, kEffectFrag, {{"LOGO"}, {"LOGO", "FLASH"}, {"FLASH"}, {"LOGO", "TUNNEL"}, {}}},
        {"warpspeed", kQuadVert, kEffectFrag, {{"STARS"}, {"TUNNEL"}, {"STARS", "TUNNEL"}, {"STARS", "FLASH"}, {"STARS", "TUNNEL", "LOGO"}}},
    };
    return list;
}

// One generated picture: a square of size pixels, RGBA when alpha is set, plus whether the
// definition asks for mipmaps.
struct TextureFile {
    std::string file;
    int size;
    bool alpha;
    bool mipmap;
};

// Names tex0.png to tex31.png: indices 0-7 are 1024 pixels, 8-19 are 512, 20-31 are 256. Odd
// indices get alpha and indices with n % 3 == 2 skip mipmaps, e.g. tex5 is 1024 with alpha and no
// mipmaps; that gives 10 plain and 22 mipmapped.
std::vector<TextureFile> textureFiles() {
    std::vector<TextureFile> files;
    const struct { int count, size; } sizes[] = {{8, 1024}, {12, 512}, {12, 256}};
    int n = 0;
    for (const auto& s : sizes)
        for (int i = 0; i < s.count; ++i, ++n)
            files.push_back({"tex" + std::to_string(n) + ".png", s.size, n % 2 == 1, n % 3 != 2});
    return files;
}

void writeFile(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    // The stream is a temporary, so the file is flushed and closed when the statement ends.
    std::ofstream(path, std::ios::binary) << text;
}

// A zero status from std::system counts as success; anything else is reported with the command and
// gives false.
bool run(const std::string& command) {
    if (std::system(command.c_str()) == 0)
        return true;
    std::cerr << "bench_loader: failed: " << command << std::endl;
    return false;
}

// Writes the shared includes and each stem's two sources, then one picture per TextureFile, packs
// everything into resources.7z and deletes the loose folder, so later reads come only from the
// archive. Stops at the first failing command.
bool makeContent() {
    writeFile("resources/shaders/common.glsl", kCommon);
    writeFile("resources/shaders/lighting.glsl", kLighting);
    for (const Stem& stem : stems()) {
        writeFile(std::string("resources/shaders/") + stem.name + ".vert", stem.vert);
        writeFile(std::string("resources/shaders/") + stem.name + ".frag", stem.frag);
    }
    fs::create_directories("resources/graphics");
    // A new seed per picture, so the 32 plasma images differ.
    int seed = 1;
    for (const TextureFile& t : textureFiles()) {
        const std::string size = std::to_string(t.size) + "x" + std::to_string(t.size);
        std::string cmd = "/usr/bin/convert -size " + size + " -seed " + std::to_string(seed++) + " plasma:fractal ";
        // With alpha, a gradient of the same size becomes the opacity and the output is PNG32
        // (8-bit RGBA); without, PNG24 (8-bit RGB). The escaped parentheses reach ImageMagick as
        // its grouping.
        if (t.alpha)
            cmd += "\\( -size " + size + " gradient: \\) -compose CopyOpacity -composite -depth 8 PNG32:";
        else
            cmd += "-depth 8 PNG24:";
        if (!run(cmd + "resources/graphics/" + t.file))
            return false;
    }
    // -ms=off stores entries non-solid and -mx=9 asks for maximum compression. The comma
    // expression runs the removal only after a successful 7z and yields true whatever remove_all
    // returns.
    return run("7z a -ms=off -mx=9 resources.7z resources > /dev/null") && (fs::remove_all("resources"), true);
}

// ---- The definition ---------------------------------------------------------------------------

std::vector<ResourceInfo::ShaderInfo> shaderInfos() {
    // Program names are stem plus variant index, e.g. "blur_3" for the RADIAL WIDE blur; the
    // second field is the stem name the sources were written under.
    std::vector<ResourceInfo::ShaderInfo> infos;
    for (const Stem& stem : stems())
        for (std::size_t v = 0; v < stem.variants.size(); ++v)
            infos.push_back({std::string(stem.name) + "_" + std::to_string(v), stem.name, stem.variants[v]});
    return infos;
}

// Name and file are the same string, each a 2D texture with the picture's mipmap choice.
std::vector<ResourceInfo::TextureInfo> textureInfos() {
    std::vector<ResourceInfo::TextureInfo> infos;
    for (const TextureFile& t : textureFiles())
        infos.push_back({t.file, t.file, GL_TEXTURE_2D, t.mipmap});
    return infos;
}

class BenchDefinition : public ResourceDefinition {
public:
    // Registers every shader and then every texture from the same lists the raw measurement is
    // given.
    void DefineResouces() override {
        for (const auto& info : shaderInfos())
            AddShader(info);
        for (const auto& info : textureInfos())
            AddTexture(info);
    }
};

// Timestamps every line written to standard output (and swallows the loader's log).
class LineClock : public std::streambuf {
public:
    // One entry per completed line, stamped when its newline arrives; text after the last newline
    // is never recorded.
    std::vector<std::pair<Clock::time_point, std::string>> lines;

protected:
    // No put area is ever set, so the stream hands each character here one at a time; returning c
    // reports success.
    int overflow(int c) override {
        if (c == '\n') {
            lines.emplace_back(Clock::now(), current);
            current.clear();
        } else if (c != EOF) {
            current += static_cast<char>(c);
        }
        return c;
    }

private:
    std::string current;
};

struct Steps {
    // texturesPlain and texturesMipmapped come from per-texture spans, so their sum leaves out
    // anything logged between the textures heading and the first texture's line.
    double shaders = 0, textures = 0, texturesPlain = 0, texturesMipmapped = 0, total = 0;
    int redraws = 0;      // of the progress bar, the loader's first draw included
    double drawing = 0;   // time spent in them, swaps included
};

// Keeps the lowest of each time but the highest redraw count, so the printout reports up to how
// many redraws happened.
Steps fastest(const Steps& a, const Steps& b) {
    return {std::min(a.shaders, b.shaders), std::min(a.textures, b.textures),
            std::min(a.texturesPlain, b.texturesPlain), std::min(a.texturesMipmapped, b.texturesMipmapped),
            std::min(a.total, b.total), std::max(a.redraws, b.redraws), std::min(a.drawing, b.drawing)};
}

// One complete loadDataFiles into fresh pools, timed step by step from its log lines; disposes
// everything afterwards. Without drawBar the progress bar draws nothing, to show what drawing it
// costs.
bool measureLoader(Steps& steps, bool drawBar) {
    // The loader's own plain bar (same geometry), counting and timing its redraws.
    struct TimedBar : ProgressBar {
        explicit TimedBar(Steps& steps) : ProgressBar(0.09f, 1.2f, 0.0f, 1), steps(steps) {}
        // steps is held by reference and belongs to the caller, so the figures outlive the bar
        // after the loader deletes it.
        void draw() override {
            const Clock::time_point start = Clock::now();
            ProgressBar::draw();
            steps.drawing += msSince(start);
            ++steps.redraws;
        }
        Steps& steps;
    };
    struct SilentBar : ProgressBar {
        void draw() override {}
    };
    // Reset here because TimedBar adds to these rather than setting them.
    steps.redraws = 0;
    steps.drawing = 0;
    // The loader takes the bar over and deletes it.
    KRVDemosys::pBar = drawBar ? static_cast<ProgressBar*>(new TimedBar(steps)) : new SilentBar;
    ResourceLoader loader;
    LineClock clock;
    // All loader output until the restore lands in clock; the previous buffer is put back even
    // when the load fails, before the error goes to std::cerr.
    std::streambuf* previous = std::cout.rdbuf(&clock);
    // Empties the global lists so every measurement loads into the same empty state instead of
    // adding to the previous one.
    KRVDemosys::ShaderList.clear();
    KRVDemosys::TextureList.clear();
    loader.createDataPools();
    // Pool creation happens before start, so total covers only loadDataFiles and the glFinish that
    // waits for its queued GL work.
    const Clock::time_point start = Clock::now();
    const bool ok = loader.loadDataFiles();
    glFinish();
    steps.total = msSince(start);
    loader.dispose();
    std::cout.rdbuf(previous);
    if (!ok) {
        std::cerr << "bench_loader: load failed: " << loader.getErrorMessage() << std::endl;
        return false;
    }

    // Steps from the log's headings; each texture from its "Load : " line to the next line that
    // starts another texture or step.
    std::map<std::string, Clock::time_point> at;
    // Maps each texture's exact "Load : " log line to its mipmap choice; a line matching no key is
    // not a texture start.
    std::map<std::string, bool> mipmapped;
    for (const TextureFile& t : textureFiles())
        mipmapped["Load : resources/graphics/" + t.file] = t.mipmap;
    for (std::size_t i = 0; i < clock.lines.size(); ++i) {
        const std::string& line = clock.lines[i].second;
        // Only the first occurrence of a heading is kept, so a repeated heading does not move a
        // step's start.
        if (!line.empty() && line.front() == '[' && !at.count(line))
            at[line] = clock.lines[i].first;
        if (!mipmapped.count(line))
            continue;
        // A texture with nothing after it ends at the last logged line. For example, "Load :
        // resources/graphics/tex4.png" at 10.0 ms followed by the next texture's line at 13.5 ms
        // adds 3.5 ms to texturesMipmapped, since 4 % 3 != 2.
        Clock::time_point end = clock.lines.back().first;
        for (std::size_t j = i + 1; j < clock.lines.size(); ++j) {
            const std::string& next = clock.lines[j].second;
            if (mipmapped.count(next) || (!next.empty() && next.front() == '[')) {
                end = clock.lines[j].first;
                break;
            }
        }
        const double ms = std::chrono::duration<double, std::milli>(end - clock.lines[i].first).count();
        (mipmapped[line] ? steps.texturesMipmapped : steps.texturesPlain) += ms;
    }
    auto span = [&](const char* from, const char* to) {
        return std::chrono::duration<double, std::milli>(at[to] - at[from]).count();
    };
    steps.shaders = span("[Loading Shaders]", "[Loading Textures]");
    steps.textures = span("[Loading Textures]", "[Loading Binary Data]");
    return true;
}

// The first decode, the first compile and the first draw in a fresh context each pay a one-time
// start-up (library set-up, compiler set-up, the software rasteriser generating code for a new
// pipeline state). Paid here, before both measurements, so that neither carries it. Returns the
// cost of the first progress bar draw.
double warmUp() {
    // Same bar geometry as in measureLoader, drawn once outside the loader; glFinish makes the
    // timing include the GPU work.
    Clock::time_point start = Clock::now();
    ProgressBar(0.09f, 1.2f, 0.0f, 1).draw();
    glFinish();
    const double firstDraw = msSince(start);
    // The last entry, tex31.png, is a 256-pixel picture, which keeps the warm-up decode short;
    // KRVIO must already be initialised, as main does before calling this.
    std::unique_ptr<File> small(KRVIO::loadFile("resources/graphics/" + textureFiles().back().file));
    Image().putData(small->bytes().data(), small->getFileSize());
    warmUpCompiler();
    return firstDraw;
}

}  // namespace

int main() {
    // mkdtemp replaces the six X characters in place, so pattern then holds the created folder's
    // name.
    char pattern[] = "/tmp/bench_loader-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::cerr << "bench_loader: cannot create a temporary folder" << std::endl;
        return 1;
    }
    const fs::path work = pattern;
    // Every relative path from here on, resources.7z included, resolves inside the temporary
    // folder.
    fs::current_path(work);
    // Mesa would otherwise answer the second compile of each source from its disk cache.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);

    std::cout << "Making content (35 shader programs, 32 textures) ..." << std::endl;
    if (!makeContent())
        return 1;
    std::cout << "archive: " << fs::file_size("resources.7z") / 1024 << " KiB" << std::endl;

    ScreenMetrics metrics;
    metrics.setResolution(640, 360);
    metrics.setVSync(false);
    // A loaded Xvfb now and then refuses a connection: try again a few times.
    bool opened = false;
    // Up to 10 attempts with 200 ms between failures, about 2 s of waiting at most.
    for (int attempt = 0; !opened && attempt < 10; ++attempt)
        if (!(opened = KRVDemosys::windowOpen(&metrics, "bench_loader", nullptr)))
            SDL_Delay(200);
    // glewInit needs the window's GL context, so the short-circuit skips it when no window opened.
    if (!opened || glewInit() != GLEW_OK) {
        std::cerr << "bench_loader: no GL window (run under xvfb-run): " << KRVDemosys::getMessage() << std::endl;
        return 1;
    }
    metrics.initView();
    KRVIO::init(KRVIO::KRV_RESOURCES_7Z);

    const double firstDraw = warmUp();
    BenchDefinition definition;
    KRVDemosys::resources = &definition;

    // The machine is shared: each figure is the fastest of a few rounds, raw and loader alternating.
    const int rounds = 3;
    RawLoadCosts raw;
    Steps steps, silent;
    // Each round runs the raw costs first, then the loader with the drawing bar, then with the
    // silent one; round 0 seeds the best figures and later rounds keep the fastest.
    for (int round = 0; round < rounds; ++round) {
        const RawLoadCosts r = measureRawLoadCosts(shaderInfos(), textureInfos());
        Steps l, q;
        if (!measureLoader(l, true) || !measureLoader(q, false))
            return 1;
        raw = round == 0 ? r : RawLoadCosts::fastest(raw, r);
        steps = round == 0 ? l : fastest(steps, l);
        silent = round == 0 ? q : fastest(silent, q);
    }

    // The first ratio compares against extraction, decoding and compiling only; the second adds
    // both uploads. A total of 130 ms over a raw sum of 100 ms prints 1.30, just within the goal.
    const double rawCore = raw.extract + raw.decode + raw.compile;
    const double rawAll = rawCore + raw.upload + raw.uploadMipmapped;
    std::printf("\nfastest of %d rounds\n", rounds);
    std::printf("loader steps (ms)\n");
    std::printf("  shaders (35 programs)            %9.1f\n", steps.shaders);
    std::printf("  textures (32)                    %9.1f\n", steps.textures);
    std::printf("    without mipmaps                %9.1f\n", steps.texturesPlain);
    std::printf("    with mipmaps                   %9.1f\n", steps.texturesMipmapped);
    std::printf("  total loadDataFiles              %9.1f\n", steps.total);
    std::printf("  total with a bar that draws nothing %6.1f   (textures %.1f)\n", silent.total, silent.textures);
    std::printf("  progress bar: up to %d redraws for 32 ticks, fastest %.1f ms in them\n", steps.redraws, steps.drawing);
    std::printf("raw costs measured alone (ms)\n");
    std::printf("  archive extraction               %9.1f\n", raw.extract);
    std::printf("  image decoding                   %9.1f\n", raw.decode);
    std::printf("  GLSL compile + link              %9.1f\n", raw.compile);
    std::printf("  first draw of each program       %9.1f   (not in the sums)\n", raw.firstDraw);
    std::printf("  sum                              %9.1f\n", rawCore);
    std::printf("  upload without mipmaps           %9.1f\n", raw.upload);
    std::printf("  upload with mipmaps              %9.1f\n", raw.uploadMipmapped);
    std::printf("  sum with uploads                 %9.1f\n", rawAll);
    std::printf("  KRVIO::loadTexture of all 32     %9.1f\n", raw.loadTexture);
    std::printf("first progress bar draw in a fresh context (paid before both): %.1f ms\n", firstDraw);
    std::printf("total / raw sum                    %9.2f   (goal <= 1.30)\n", steps.total / rawCore);
    std::printf("total / raw sum with uploads       %9.2f\n", steps.total / rawAll);

    KRVIO::destroy();
    KRVDemosys::resources = nullptr;
    SDL_Quit();
    // Leaves the temporary folder before deleting it.
    fs::current_path("/");
    fs::remove_all(work);
    return 0;
}
