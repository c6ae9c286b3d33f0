// Writes the starting corpus of every fuzz target into <corpus>/<target>/, made with the
// project's own writers (the scene writer, the timeline parser and the track storage) and from
// the production's shader sources:
//
//   make_seeds <project root> <corpus folder>
//
// scripts/fuzz adds the production's pictures and small archives packed with 7z.
#include <IL/il.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>

#include <unistd.h>

#include "FuzzTarget.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/sync/SyncProjectFile.h"
#include "demosys/sync/SyncTimeline.h"
#include "demosys/timeline/TrackSource.h"
#include "demosys/timeline/TrackSystem.h"
#include "demosys/timeline/TrackSystemIO.h"
#include "tools/scenekit/SceneWriter.h"

namespace fs = std::filesystem;

namespace {

// Set once by main before any seed is written; every seed goes under corpus/target.
fs::path corpus;

// Reads the file as raw bytes; a file that cannot be opened yields an empty string rather than an
// error.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Creates the target's folder on each call; a seed with the same name as an earlier one replaces
// it.
void seed(const std::string& target, const std::string& name, const std::string& bytes) {
    fs::create_directories(corpus / target);
    std::ofstream(corpus / target / name, std::ios::binary) << bytes;
}

// Puts the separator only between parts, so {a, b, c} becomes a, sep, b, sep, c; one part comes
// back unchanged and no parts give an empty string, which is the layout fuzz::split takes apart.
std::string joined(const std::vector<std::string>& parts) {
    std::string all;
    for (std::size_t i = 0; i < parts.size(); ++i)
        all += (i ? fuzz::kSeparator : "") + parts[i];
    return all;
}

void scenes() {
    using namespace scenekit;
    SceneWriter small;
    small.object("Box", small.mesh("Box", box(1, 2, 3)));
    seed("scene", "small.vbo", small.bytes());
    // The same scene bytes also seed the file target, as plain data for File's readers.
    seed("file", "small.vbo", small.bytes());

    SceneWriter s;
    // One mesh shared by the three balls below, which sit at x = 0, 3 and 6 relative to the ring
    // group.
    auto ball = s.mesh("Ball", sphere(1, 6, 4));
    auto& red = s.material("Red").diffuse(1, 0, 0).specular(1, 1, 1).shininess(40);
    auto& brick = s.material("Brick").texture(s.texture("brick.png"));
    s.object("Floor", s.mesh("Floor", plane(40, 40, 8, 8)), brick);
    auto& ring = s.group("Ring").at(0, 2, 0);
    for (int i = 0; i < 3; ++i)
        s.object("Ball" + std::to_string(i), ball, red).parent(ring).at(3.0f * i, 0, 0);
    s.object("Ring2", s.mesh("Torus", torus(2, 0.5f, 6, 4))).parent(ring);
    s.pointLight("Point0", {1, 0.8f, 0.6f}, 12).at(0, 5, 0);
    s.coneLight("Spot0", {1, 1, 1}, 20, 40).at(0, 10, 0);
    s.directionalLight("Sun", {1, 1, 0.9f});
    s.camera("Camera").at(0, 5, 20).lookAt(0, 0, 0);
    seed("scene", "full.vbo", s.bytes());
}

// The timelines loop indexes exactly these two sources, so a source added here also needs that
// loop's bound raised.
const char* const kSources[] = {
    "effect scene_1_effect priority 1\n"
    "  interval 00:00:000 00:10:000 scene_fbo\n"
    "  interval 400 open\n"
    "  param light_intensity\n"
    "    key 0          linear   0\n"
    "    key 00:05:000  ease-in  1.5\n"
    "    key 200        step     0.1\n"
    "\n"
    "effect postprocess_effect priority 9\n"
    "  interval 0 4620 screen\n"
    "  param vignett_radius\n"
    "    key 10 ramp 0.75\n",
    "# One effect, one parameter.\n"
    "effect fx\n"
    "  interval 20 40\n"
    "  interval 00:03:000 00:04:500 glow_fbo\n"
    "  param level\n"
    "    key 0 linear 0\n"
    "    key 20 ease-out 1e-7\n"
    "    key 30 7 -2\n",
};

void timelines() {
    for (int i = 0; i < 2; ++i) {
        seed("timeline", "source" + std::to_string(i) + ".tl", kSources[i]);
        std::string error;
        // Each source must parse, or the program exits with status 1 and no further seeds are
        // written.
        std::unique_ptr<TrackSystem> ts(TrackSource::parse(kSources[i], "seed", nullptr, error));
        if (!ts) {
            std::cerr << "make_seeds: " << error << std::endl;
            std::exit(1);
        }
        std::set<std::string> names;
        std::ostringstream known;
        // Builds the names list: each group's name, then one "group.param" line per parameter; for
        // the second source that is "fx" and "fx.level  # parameter".
        for (int g = 0; g < ts->size(); ++g) {
            known << ts->getTrackGroup(g)->getName() << "\n";
            for (int p = 0; p < ts->getTrackGroup(g)->getInterpolateTrackCount(); ++p)
                known << ts->getTrackGroup(g)->getName() << "." << ts->getTrackGroup(g)->getInterpolateTrack(p)->getName()
                      << "  # parameter\n";
        }
        // Two parts, so the timeline target takes its checked path with this list as the known
        // names.
        seed("timeline", "checked" + std::to_string(i) + ".tl", joined({kSources[i], known.str()}));
        seed("sync_project", "project" + std::to_string(i) + ".xml", SyncProjectFile::write(SyncTimeline::describe(*ts)));

        // A folder per process, so runs at the same time don't share files; it is removed at the
        // end of each iteration.
        const fs::path folder = fs::temp_directory_path() / ("make_seeds_" + std::to_string(getpid()));
        fs::create_directories(folder);
        TrackSystemIO io(folder.string());
        // The global points at the parsed system only while the saves run and is reset to null
        // before ts is freed.
        KRVDemosys::tracks = ts.get();
        io.savePack(ts.get());
        io.saveStateData();
        io.save(ts.get());
        KRVDemosys::tracks = nullptr;
        const std::string index = readAll(folder / "index.list"), data = readAll(folder / "track.data");
        seed("track_pack", "pack" + std::to_string(i), joined({index, data, readAll(folder / "track.properties")}));
        // Without the third part the track_pack target removes track.properties and reads the pack
        // alone.
        seed("track_pack", "pack_no_properties" + std::to_string(i), joined({index, data}));
        seed("file", "track.data" + std::to_string(i), data);
        // Loose seeds are written only when the save produced fx.track, the instance name the
        // track_loose target loads.
        if (fs::exists(folder / "fx.track"))
            seed("track_loose", "fx", joined({readAll(folder / "fx.track"), readAll(folder / "fx.level.track")}));
        fs::remove_all(folder);
    }
}

void animations() {
    // Includes an empty line between keyframes; the second seed uses CR LF line ends.
    seed("animation", "path.ani",
         "KRVANI1\nkeyframes 5\n"
         "pos 0 1 2\nrot 0 90\n"
         "pos 1.5 1 2\nrot 10 80\n"
         "pos 3 -1 2\nrot 20 70\n"
         "\n"
         "pos 4.5 1e3 2\nrot 30 60\n"
         "pos 6 1 -2.25\nrot 40 50\n");
    seed("animation", "short.ani", "KRVANI1\r\nkeyframes 2\r\npos 0 0 0\r\nrot 0 0\r\n");
}

// Each stage of the production with the include files it may name.
void shaders(const fs::path& root) {
    // If this folder is missing, directory_iterator throws and the program stops.
    const fs::path folder = root / "resources/shaders";
    std::vector<std::string> includes;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".glsl")
            includes.push_back(entry.path().filename().string() + "\n" + readAll(entry.path()));
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".vert" && ext != ".frag")
            continue;
        // The stage comes first because the shader target takes its first file as the stage; every
        // .glsl include follows it.
        std::vector<std::string> parts{entry.path().filename().string() + "\n" + readAll(entry.path())};
        parts.insert(parts.end(), includes.begin(), includes.end());
        seed("shader", entry.path().filename().string(), joined(parts));
    }
}

// Small pictures in the formats the decoder detects, encoded by the decoder library itself.
void pictures() {
    ilInit();
    ILuint id = 0;
    ilGenImages(1, &id);
    ilBindImage(id);
    // 4×4 pixels of 4 bytes, filled with i * 37 taken mod 256 (0, 37, 74, …); the RGB formats read
    // only the first 48 bytes.
    unsigned char pixels[4 * 4 * 4];
    for (int i = 0; i < 64; ++i)
        pixels[i] = static_cast<unsigned char>(i * 37);
    const struct {
        const char* name;
        ILenum type;
        int channels;
    } formats[] = {{"rgba.png", IL_PNG, 4}, {"rgb.png", IL_PNG, 3}, {"rgb.tga", IL_TGA, 3},
                   {"rgba.tga", IL_TGA, 4}, {"rgb.jpg", IL_JPG, 3}, {"rgb.bmp", IL_BMP, 3}};
    for (const auto& f : formats) {
        ilTexImage(4, 4, 1, static_cast<ILubyte>(f.channels), f.channels == 4 ? IL_RGBA : IL_RGB, IL_UNSIGNED_BYTE,
                   pixels);
        std::vector<unsigned char> bytes(4096);
        // A save that writes nothing returns 0, and that format is then left out of the corpus.
        const ILuint size = ilSaveL(f.type, bytes.data(), static_cast<ILuint>(bytes.size()));
        if (size > 0)
            seed("image", f.name, std::string(bytes.begin(), bytes.begin() + size));
    }
    ilDeleteImages(1, &id);
}

}  // namespace

// An editor's greeting-less stream: 4 tracks asked for, then every message once.
void syncMessages() {
    // Built with explicit lengths so that the zero bytes are kept inside the strings.
    const std::string be = std::string("\0\0\0\x02", 4) + std::string("\0\0\0\x28", 4);
    seed("sync_messages", "all", std::string("\x04", 1) + std::string(1, '\0') + be + std::string("\x3f\xc0\0\0\x01", 5) +
                                     std::string(1, 1) + be + std::string(1, 3) + std::string("\0\0\x01\0", 4) +
                                     std::string("\x04\x01\x05", 3));
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_seeds <project root> <corpus folder>\n";
        return 2;
    }
    corpus = argv[2];
    // Only std::cout is silenced; usage and parse errors still go to std::cerr.
    std::cout.setstate(std::ios::failbit);  // the track storage logs every record
    scenes();
    timelines();
    syncMessages();
    animations();
    shaders(argv[1]);
    pictures();
    return 0;
}
