/*
 * Lays out a six-second demo production on disk and declares its resources. makeFixture creates
 * the resource tree, copies the needed shaders, draws two streaked PNGs, encodes a generated
 * stereo sweep to MP3 and compiles kTimeline with trackc. FixtureResources then registers those
 * shaders, textures, FBOs and music, and wires them into a warp effect instance and a radial blur
 * instance that reads the warp's FBO.
 */
#include "tools/demotool/FixtureProduction.h"

#include <GL/glew.h>
#include <IL/il.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "demosys/core/KRVDemosys.h"
#include "demosys/core/ScreenMetrics.h"
#include "demosys/gpu/FBO.h"
#include "production/effects/RadialBlurEffect.h"
#include "production/effects/WarpspeedEffect.h"
#include "sound/ToneMp3.h"

namespace fs = std::filesystem;

namespace {
// The length of the music in seconds; it agrees with the 00:06:000 end in the timeline, the
// sections and DefineDemoParameters.
const double kSeconds = 6.0;

// Both effects run from 0 to 3.95 s and again from 5 to 6 s, with a gap between. The warp targets
// warp_fbo and the blur targets screen.
const char* const kTimeline =
    "effect warp_effect priority 0\n"
    "  interval 0 00:03:950 warp_fbo\n"
    "  interval 00:05:000 00:06:000 warp_fbo\n"
    "  param move\n"
    "    key 0 linear 0\n"
    "    key 00:06:000 linear 3\n"
    "  param intensity\n"
    "    key 0 linear 1\n"
    "  param speedlayer_alpha\n"
    "    key 0 linear 0.7\n"
    "  param accelerate\n"
    "    key 0 linear 0\n"
    "    key 00:06:000 linear 2\n"
    "effect blur_effect priority 1\n"
    "  interval 0 00:03:950 screen\n"
    "  interval 00:05:000 00:06:000 screen\n"
    "  param num_passes\n"
    "    key 0 linear 12\n"
    "  param multiply\n"
    "    key 0 linear 0.6\n";

// Three two-second sections at bars 0, 1 and 2, closed by the end row at 6 s.
const char* const kSections =
    "00:00.000  0  first\n"
    "00:02.000  1  second\n"
    "00:04.000  2  third\n"
    "00:06.000  3  end\n";

// Draws a square RGBA picture and saves it as a PNG through DevIL, returning false if saving
// fails. The seed shifts which columns streak and sets the streaks' green.
bool writePng(const std::string& path, int size, int seed) {
    std::vector<unsigned char> px(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // bright streaks in a few columns, broken along their length
            const unsigned int h = (static_cast<unsigned int>(x) * 2654435761u) ^ (seed * 40503u);
            // About one column in five streaks, and within a streak every third band of 8 rows
            // stays dark.
            const bool streak = (h >> 7) % 5 == 0 && ((y / 8 + x + seed) % 3 != 0);
            unsigned char* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = streak ? 255 : 10;
            p[1] = streak ? static_cast<unsigned char>(180 + 60 * seed) : 20;
            p[2] = streak ? 230 : 60;
            p[3] = 255;
        }
    ilInit();
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    ilTexImage(size, size, 1, 4, IL_RGBA, IL_UNSIGNED_BYTE, px.data());
    ilEnable(IL_FILE_OVERWRITE);
    const bool saved = ilSave(IL_PNG, path.c_str()) == IL_TRUE;
    ilDeleteImages(1, &image);
    return saved;
}
}  // namespace

void FixtureResources::DefineDemoParameters(ScreenMetrics* metrics) {
    metrics->setNear(1.0f);
    metrics->setFar(100.0f);
    KRVDemosys::DemoStartTime.setTimeAsString("00:00:000");
    KRVDemosys::DemoEndTime.setTimeAsString("00:06:000");
}

void FixtureResources::DefineResouces() {
    AddShader({"warpspeed_shader", "Warpspeed", {}});
    AddShader({"zoom_blend", "ZoomBlend", {}});
    AddShader({"screen", "Screen", {}});
    AddTexture({"warp1", "warp1.png", GL_TEXTURE_2D, false});
    AddTexture({"warp2", "warp2.png", GL_TEXTURE_2D, false});
    // These names must match the GetFBO calls in DefineEffectInstances and the warp_fbo target in
    // kTimeline.
    AddFBO("warp_fbo", new FBO(256, 256, true, false, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE));
    AddFBO("copy_fbo", new FBO(256, 256, false, false, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE));
    AddFBO("work_a", new FBO(128, 128, false, false, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE));
    AddFBO("work_b", new FBO(128, 128, false, false, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE));
    SetMusic("fixture.mp3");
}

void FixtureResources::DefineEffects() {
    AddEffect("WarpspeedEffect", new WarpspeedEffect());
    AddEffect("RadialBlurEffect", new RadialBlurEffect());
}

void FixtureResources::DefineEffectInstances() {
    // The instance names must match the effect names in kTimeline. The casts rely on the class
    // names registered in DefineEffects.
    auto* warp = static_cast<WarpspeedEffect*>(CreateEffectInstance("WarpspeedEffect", "warp_effect", true));
    warp->shader = GetShader("warpspeed_shader");
    warp->texture1 = GetTexture("warp1");
    warp->texture2 = GetTexture("warp2");
    auto* blur = static_cast<RadialBlurEffect*>(CreateEffectInstance("RadialBlurEffect", "blur_effect", true));
    blur->zoomShader = GetShader("zoom_blend");
    blur->mix = GetShader("screen");
    blur->source = GetFBO("warp_fbo");
    blur->workA = GetFBO("work_a");
    blur->workB = GetFBO("work_b");
}

// Passed to wavBytes as the sample source for a channel and a frame at 44100 Hz. The frequency is
// the rate of change of 200t + 500t²/6 cycles, so it climbs by 1000/6 Hz each second.
double fixtureSample(int channel, unsigned int frame) {
    // 200 Hz rising to 3200 Hz over the six seconds; the right channel a fifth above.
    const double t = frame / 44100.0;
    const double sweep = 500.0 * t * t / kSeconds;  // d(phase)/dt grows linearly
    const double phase = 2 * M_PI * (200.0 * t + sweep) * (channel ? 1.5 : 1.0);
    return 0.5 * std::sin(phase);
}

// Builds the production under dir. On the first failure it sets error and returns false, leaving
// what was already written. Folder creation errors only show through later failures.
bool makeFixture(const std::string& dir, std::string& error) {
    std::error_code ec;
    const fs::path root(dir);
    for (const char* sub : {"resources/shaders", "resources/graphics", "resources/sound", "resources/tracks"})
        fs::create_directories(root / sub, ec);
    const fs::path shaders = fs::path(KRV_SOURCE_DIR) / "resources/shaders";
    // A missing shader folder sets ec and leaves the loop empty, so nothing is reported here.
    for (const auto& entry : fs::directory_iterator(shaders, ec)) {
        const std::string name = entry.path().filename().string();
        // Copies every .glsl file plus the Warpspeed, ZoomBlend and Screen files whatever their
        // extension, matching the shader names in DefineResouces.
        const bool wanted = entry.path().extension() == ".glsl" || name.rfind("Warpspeed.", 0) == 0 ||
                            name.rfind("ZoomBlend.", 0) == 0 || name.rfind("Screen.", 0) == 0;
        if (wanted && !fs::copy_file(entry.path(), root / "resources/shaders" / name,
                                     fs::copy_options::overwrite_existing, ec)) {
            error = "cannot copy " + entry.path().string();
            return false;
        }
    }
    if (!writePng((root / "resources/graphics/warp1.png").string(), 128, 0) ||
        !writePng((root / "resources/graphics/warp2.png").string(), 128, 1)) {
        error = "cannot write the warp pictures";
        return false;
    }
    // Six seconds at 44100 Hz is 264600 stereo frames.
    const std::string wav = wavBytes(44100, 2, static_cast<uint32_t>(kSeconds * 44100), fixtureSample);
    if (encodeMp3((root / "resources/sound").string(), "fixture.mp3", wav).empty()) {
        error = "lame could not encode the music";
        return false;
    }
    std::ofstream(root / "timeline.tl") << kTimeline;
    std::ofstream(root / "sections.txt") << kSections;
    // Runs the trackc built in the build tree; its output is discarded and only its exit status
    // counts.
    const std::string trackc = std::string(KRV_BINARY_DIR) + "/tools/trackc/trackc";
    const std::string cmd = "'" + trackc + "' compile '" + (root / "timeline.tl").string() + "' '" +
                            (root / "resources/tracks").string() + "' >/dev/null";
    if (std::system(cmd.c_str()) != 0) {
        error = "trackc could not compile the timeline";
        return false;
    }
    // Removes fixture.mp3.wav from the sound folder if it is there; ec keeps its absence from
    // failing.
    fs::remove(root / "resources/sound/fixture.mp3.wav", ec);
    return true;
}
