// The resource loader on a small fixture tree, from loose files and from a real archive: load
// order and log, progress, texture de-duplication, the failure table, dispose after a failure and
// the packing script.
#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "demosys/animation/Animation.h"
#include "demosys/pools/DataAnimationPool.h"
#include "demosys/pools/DataBinaryPool.h"
#include "demosys/pools/DataObjectPool.h"
#include "demosys/scene/KRVMaterial.h"
#include "demosys/scene/KRVScene.h"
#include "demosys/pools/DataEffectPool.h"
#include "demosys/pools/DataShaderPool.h"
#include "demosys/pools/DataTexturePool.h"
#include "demosys/effect/Effect.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/loader/ProgressBar.h"
#include "demosys/loader/ResourceDefinition.h"
#include "demosys/loader/ResourceLoader.h"
#include "demosys/core/ScreenMetrics.h"
#include "demosys/gpu/Shader.h"
#include "demosys/gpu/ShaderCache.h"
#include "demosys/gpu/Texture.h"
#include "demosys/timing/Timer.h"
#include "demosys/timeline/TrackSystem.h"
#include "krvutils/Binary.h"
#include "krvutils/KRVIO.h"
#include "loader_fixture.h"
#include "support/GLWindow.h"
#include "support/TempDir.h"
#include "tools/scenekit/SceneWriter.h"

namespace {

// GL_TEXTURE_2D as an unsigned int, for use in the texture descriptions below.
const unsigned int kTex2D = GL_TEXTURE_2D;

// Counts what the loader does with the bar instead of drawing.
struct BarLog {
    // total stays -1 until a draw records the loader's tick total. loads counts calls to loadData.
    int total = -1, loads = 0, draws = 0, ticks = 0;
};
class CountingBar : public ProgressBar {
public:
    // The interval goes straight to setMinRedrawInterval. With 0, every tick draws; with a long
    // interval, ticks after the first are held back.
    explicit CountingBar(BarLog* log, int minRedrawInterval = 0) : log(log) {
        setMinRedrawInterval(minRedrawInterval);
    }
    void loadData() override {
        ++log->loads;
        // The bar's own image goes into resourceFiles, and the packing script later lists it.
        resourceFiles.push_back("resources/graphics/bar.png");
    }
    void draw() override {
        // Records what would have been drawn: the total, the ticks so far, and one more draw.
        log->total = getTotalTicks();
        log->ticks = getTicks();
        ++log->draws;
    }
    BarLog* log;
};

// Remembers the order in which instances were initialised.
class RecordingEffect : public Effect {
public:
    // Each instance is a new object, so the pointers in initOrder tell the instances apart.
    Effect* getInstance() override { return new RecordingEffect(); }
    void init() override { initOrder().push_back(this); }
    // A function-local static shared by all instances. SetUp clears it before each test.
    static std::vector<Effect*>& initOrder() {
        static std::vector<Effect*> order;
        return order;
    }
};

// A definition filled by each test before the load.
class FixtureDefinition : public ResourceDefinition {
public:
    // Hands every list to the definition in order: shaders, scenes, textures, animations,
    // binaries, videos.
    void DefineResouces() override {
        for (auto& s : shaders) AddShader(s);
        for (auto& s : scenes) AddScene(s);
        for (auto& t : textures) AddTexture(t);
        for (auto& a : animations) AddAnimation(a);
        for (auto& b : binaries) AddBinary(b);
        for (auto& v : videos) AddVideo(v);
    }
    // One effect class, registered under the name that DefineEffectInstances uses to create every
    // instance.
    void DefineEffects() override { AddEffect("RecordingEffect", new RecordingEffect()); }
    void DefineEffectInstances() override {
        for (auto& i : instances) CreateEffectInstance("RecordingEffect", i.first, i.second);
    }
    std::vector<ResourceInfo::ShaderInfo> shaders;
    std::vector<ResourceInfo::SceneInfo> scenes;
    std::vector<ResourceInfo::TextureInfo> textures;
    std::vector<ResourceInfo::AnimationInfo> animations;
    std::vector<ResourceInfo::BinaryInfo> binaries;
    std::vector<ResourceInfo::VideoInfo> videos;
    // Each instance has a name and a flag. Only flagged instances are expected to get a track
    // group.
    std::vector<std::pair<std::string, bool>> instances;
};

// The body of common.glsl, which both shader stages include and which defines shade().
const char* kCommon = "vec4 shade(vec4 c) { return c; }\n";
// A vertex stage that compiles only if the include is expanded into the source.
const char* kVert = "#include common.glsl\nvoid main() { gl_Position = gl_Vertex; }\n";
// Compiles only when COLOR was defined ahead of the file and the include was expanded.
const char* kFrag =
    "#ifndef COLOR\n#error COLOR is not defined\n#endif\n"
    "#include common.glsl\r\n"
    "void main() { gl_FragColor = shade(vec4(1.0)); }\n";

class LoaderTest : public testing::Test {
protected:
    // The working directory moves into the temp dir so the loader's relative resources/... paths
    // resolve there. The old directory is kept for TearDown.
    void SetUp() override {
        ASSERT_TRUE(GLWindow::open());
        loaderfixture::resetRegistry();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        KRVIO::init(KRVIO::KRV_RESOURCES_FLAT);
        // The loader reads its resource list through this global, so it must point at this test's
        // definition before any load step.
        KRVDemosys::resources = &definition;
        // The shared init record is cleared so that order checks see only this test's instances.
        RecordingEffect::initOrder().clear();
    }
    void TearDown() override {
        // Dispose runs first, with its log swallowed. The shader cache is deleted separately
        // because dispose can leave a cache it did not create.
        disposeQuietly();
        delete KRVDemosys::shaderCache;
        KRVDemosys::shaderCache = nullptr;
        KRVDemosys::resources = nullptr;
        // KRVIO is shut down before the working directory goes back.
        KRVIO::destroy();
        std::filesystem::current_path(previous);
        loaderfixture::resetRegistry();
    }

    // CaptureStdout must always be paired with GetCapturedStdout, even when the output is thrown
    // away.
    void disposeQuietly() {
        testing::internal::CaptureStdout();
        loader.dispose();
        testing::internal::GetCapturedStdout();
    }

    void writeTree() {
        dir.write("resources/shaders/common.glsl", kCommon);
        dir.write("resources/shaders/flat.vert", kVert);
        dir.write("resources/shaders/flat.frag", kFrag);
        // A 4x4 RGB red image and a 2x2 RGBA blue one, built in memory as PNG files.
        dir.write("resources/graphics/red.png", loaderfixture::solidPng(4, 4, {255, 0, 0}));
        dir.write("resources/graphics/blue.png", loaderfixture::solidPng(2, 2, {0, 0, 255, 128}));
        dir.write("resources/misc/data.bin", std::string("\x01\x02\x03", 3));
        dir.write("resources/tracks/index.list", std::string(4, '\0'));  // no entries
        // An empty track data file; the index names no tracks.
        dir.write("resources/tracks/track.data", "");
    }
    void defineTree() {
        // One shader pair, flat.vert and flat.frag, named flat_color, with the defines COLOR and
        // UNUSED. The fragment stage compiles only if COLOR is defined.
        definition.shaders = {{"flat_color", "flat", {"COLOR", "UNUSED"}}};
        // red.png is named twice. The second name is expected to reuse the first upload, not enter
        // the pool.
        definition.textures = {{"red", "red.png", kTex2D, false},
                               {"red_again", "red.png", kTex2D, true},
                               {"blue", "blue.png", kTex2D, true}};
        definition.binaries = {{"data", "data.bin"}};
        // intro.avi is never written, yet the load still succeeds, and the video still counts
        // toward the bar's total.
        definition.videos = {{"intro", "intro.avi"}};
        // zz_off sorts after on_effect, and instances are expected to initialise in name order.
        definition.instances = {{"zz_off", false}, {"on_effect", true}};
    }
    // Runs the load steps after the screen, in Demo's order, with the log captured.
    bool load(std::string* log = nullptr) {
        testing::internal::CaptureStdout();
        // The && chain stops at the first step that fails. Later steps never run, so the failure
        // table sees the message from the step that failed.
        bool ok = loader.createDataPools() && loader.loadDataFiles() && loader.createEffectObjects() &&
                  loader.createTrackData() && loader.loadSound();
        std::string out = testing::internal::GetCapturedStdout();
        if (log)
            *log = out;
        return ok;
    }

    TempDir dir;
    std::filesystem::path previous;
    FixtureDefinition definition;
    ResourceLoader loader;
};

// True when `lines` occur in `log` in this order, each as a whole line.
testing::AssertionResult linesInOrder(const std::string& log, const std::vector<std::string>& lines) {
    // A greedy scan: each log line is compared with the next expected line only, so unrelated
    // lines in between are skipped.
    std::istringstream in(log);
    std::string line;
    std::size_t next = 0;
    while (next < lines.size() && std::getline(in, line))
        if (line == lines[next])
            ++next;
    if (next == lines.size())
        return testing::AssertionSuccess();
    // Here next < lines.size(), so lines[next] is the first expected line not found in order.
    return testing::AssertionFailure() << "missing or out of order: '" << lines[next] << "' in\n" << log;
}

// Splits on newlines without keeping them, and adds no empty entry after a trailing newline.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace

TEST_F(LoaderTest, LoadsTheDefinitionInOrderBehindTheProgressBar) {
    writeTree();
    defineTree();
    BarLog bar;
    // The bar is heap-allocated and handed to the global. The failure tests show that dispose
    // deletes it and nulls pBar.
    KRVDemosys::pBar = new CountingBar(&bar);

    std::string log;
    ASSERT_TRUE(load(&log)) << loader.getErrorMessage();
    EXPECT_TRUE(loader.isValid());
    EXPECT_TRUE(linesInOrder(log, {"[Creating DataPools]", "[Defining Resources]", "[Define Effects]",
                                   "[Loading Shaders]", "-> Loading flat", "[Loading Textures]",
                                   "Load : resources/graphics/red.png", "Load : resources/graphics/blue.png",
                                   "[Loading Binary Data]", "Loading binary : 'resources/misc/data.bin'",
                                   "[Create track data]", "Loading track data from index file",
                                   "[Initializing Effect Instances]", "-> Initializing on_effect",
                                   "-> Initializing zz_off", "[Setting up sound]"}));
    // Without a music file the sound step never plays anything.
    EXPECT_EQ(std::string::npos, log.find("Play : "));

    // Total: no scenes + 3 textures + 3 + no animations + 1 binary + 1 video. Each texture
    // description ticks (the duplicate too), then the sound step.
    EXPECT_EQ(8, bar.total);
    EXPECT_EQ(1, bar.loads);
    // Ticks: three texture descriptions plus the sound step give 4.
    EXPECT_EQ(4, bar.ticks);
    EXPECT_EQ(5, bar.draws);  // the first draw, then one per tick

    // The image file was uploaded once; the second name was never entered.
    DataTexturePool* textures = KRVDemosys::textureDataPool;
    // Two entries, red and blue; red_again shares red's upload and is not in the pool.
    EXPECT_EQ(2, textures->size());
    EXPECT_TRUE(textures->exist("red"));
    EXPECT_FALSE(textures->exist("red_again"));
    EXPECT_EQ("red.png", textures->getTexture("red")->getFilename());
    EXPECT_EQ(4, textures->getTexture("red")->getWidth());
    EXPECT_TRUE(textures->getTexture("blue")->isMipmapped());
    // Looking up by file name or by alias reaches the same GL texture.
    EXPECT_EQ(textures->getTexture("blue")->getID(), textures->getTextureIDbyFilename("blue.png"));
    EXPECT_NE(0u, textures->getTextureIDbyAlias("red"));

    // The shader compiled with its defines and include; the include is listed once although both
    // stages read it.
    ASSERT_TRUE(KRVDemosys::shaderDataPool->exists("flat_color"));
    EXPECT_NE(0u, KRVDemosys::shaderDataPool->getShader("flat_color")->getProgramHandle());
    // common.glsl appears once in miscResources even though both stages include it.
    EXPECT_EQ((std::vector<std::string>{"resources/shaders/common.glsl"}), KRVDemosys::miscResources);
    // data.bin holds 3 bytes.
    EXPECT_EQ(3, KRVDemosys::binaryDataPool->getData("data")->size());
    // No cache was set before the load, so the loader created one.
    EXPECT_NE(nullptr, KRVDemosys::shaderCache);

    // Every instance is initialised, in name order; only flagged ones get a track group.
    ASSERT_EQ(2u, RecordingEffect::initOrder().size());
    // on_effect initialised first because of name order, although it was defined second.
    EXPECT_EQ(KRVDemosys::effectDataPool->getEffect("on_effect"), RecordingEffect::initOrder()[0]);
    ASSERT_NE(nullptr, KRVDemosys::tracks);
    // The track system is expected to run at 20 rows.
    EXPECT_EQ(20, KRVDemosys::tracks->getRowRate());
    EXPECT_NE(nullptr, KRVDemosys::tracks->getTrackGroupByName("on_effect"));
    EXPECT_EQ(nullptr, KRVDemosys::tracks->getTrackGroupByName("zz_off"));

    // Without music: a plain clock, positioned but not started, and the cursor left alone.
    ASSERT_NE(nullptr, KRVDemosys::timer);
    // Remembers the cursor state, to show that initDemo leaves it alone when there is no music.
    const int cursor = SDL_ShowCursor(SDL_QUERY);
    // Start at 0:02.500, so the timer should be set to 2500 ms.
    KRVDemosys::DemoStartTime = KRVTime(0, 2, 500);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(loader.initDemo());
    EXPECT_TRUE(linesInOrder(testing::internal::GetCapturedStdout(), {"[Demo Init]"}));
    EXPECT_EQ(2500u, KRVDemosys::timer->getTime());
    EXPECT_TRUE(KRVDemosys::timer->isPaused());
    EXPECT_EQ(cursor, SDL_ShowCursor(SDL_QUERY));
    // initDemo adds one more tick, taking the count from 4 to 5.
    EXPECT_EQ(5, bar.ticks);
}

TEST_F(LoaderTest, HeldBackTicksShowBeforeTheNextStepAndThePlainCacheGoesWithDispose) {
    writeTree();
    defineTree();
    BarLog bar;
    // With an hour between redraws, only the first tick draws at once. Later ticks wait for the
    // catch-up before the next step.
    KRVDemosys::pBar = new CountingBar(&bar, 60 * 60 * 1000);  // every tick after the first held back
    testing::internal::CaptureStdout();
    const bool loaded = loader.createDataPools() && loader.loadDataFiles();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded) << loader.getErrorMessage();
    EXPECT_EQ(3, bar.ticks) << "the last texture is on screen while the rest of the load runs";
    EXPECT_EQ(3, bar.draws) << "the first draw, the first tick, one catch-up";

    ASSERT_NE(nullptr, KRVDemosys::shaderCache);
    disposeQuietly();
    // The cache the loader made is deleted by dispose, and the global is nulled.
    EXPECT_EQ(nullptr, KRVDemosys::shaderCache);
}

TEST_F(LoaderTest, KeepsTheProductionsShaderCache) {
    writeTree();
    ShaderCache* production = new ShaderCache();  // deleted by TearDown
    KRVDemosys::shaderCache = production;
    // No definition is set, so this loads an empty list around an existing cache.
    ASSERT_TRUE(load()) << loader.getErrorMessage();
    disposeQuietly();
    // A cache that was in place before the load survives dispose untouched.
    EXPECT_EQ(production, KRVDemosys::shaderCache);
}

TEST_F(LoaderTest, WritesThePackingScriptForEverythingLoaded) {
    writeTree();
    defineTree();
    BarLog bar;
    KRVDemosys::pBar = new CountingBar(&bar);
    ASSERT_TRUE(load()) << loader.getErrorMessage();
    // Scenes are listed from their descriptions, with the keyframe file when one exists.
    KRVDemosys::SceneList = {{"scene1", "s1.vbo"}, {"scene2", "s2.vbo"}};
    // Only s1 has a keyframe file. The script lists it right after s1.vbo, and s2 gets no such
    // line.
    dir.write("resources/objects/s1.vbo.kf", "k");

    ASSERT_TRUE(loader.createCopyScript("7z", "pack.sh"));
    // The add command as the script writes it, including the double space before the archive name.
    // Lines are compared exactly.
    const std::string p = "7z a -ms=off -mx=9  resources.7z ";
    const std::string l = " >> resources.7z.log ";
    // Order asserted: the two removals, then textures, scenes, binaries, the shader pair, the
    // track files, miscResources, and last the bar's own image.
    EXPECT_EQ((std::vector<std::string>{
                  "rm  resources.7z ",
                  "rm resources.7z.log",
                  p + "resources/graphics/blue.png" + l,
                  p + "resources/graphics/red.png" + l,
                  p + "resources/objects/s1.vbo" + l,
                  p + "resources/objects/s1.vbo.kf" + l,
                  p + "resources/objects/s2.vbo" + l,
                  p + "resources/misc/data.bin" + l,
                  p + "resources/shaders/flat.vert" + l,
                  p + "resources/shaders/flat.frag" + l,
                  p + "resources/tracks/index.list" + l,
                  p + "resources/tracks/track.data" + l,
                  p + "resources/shaders/common.glsl" + l,
                  p + "resources/graphics/bar.png" + l,
              }),
              splitLines(readWholeFile(dir.path() + "/pack.sh")));

    // Music comes first once there is some.
    KRVDemosys::MusicFile = "song.mp3";
    ASSERT_TRUE(loader.createCopyScript("7z", "pack.sh"));
    // Index 2 is the first line after the two removals, and the song now takes it.
    EXPECT_EQ(p + "resources/sound/song.mp3" + l, splitLines(readWholeFile(dir.path() + "/pack.sh"))[2]);

    // A script path whose folder does not exist makes createCopyScript return false.
    EXPECT_FALSE(loader.createCopyScript("7z", "no/such/folder/pack.sh"));
}

TEST_F(LoaderTest, LoadsTheSameTreeFromTheArchive) {
    writeTree();
    defineTree();
    // Packs the whole resources folder with the 7z command, which must be on the PATH. The loose
    // files are then deleted, so only the archive can supply them.
    const std::string pack = "7z a -ms=off -mx=9 resources.7z resources > /dev/null";
    ASSERT_EQ(0, std::system(pack.c_str()));
    std::filesystem::remove_all("resources");
    // Switches KRVIO to archive mode after SetUp chose flat files.
    KRVIO::init(KRVIO::KRV_RESOURCES_7Z);

    ASSERT_TRUE(load()) << loader.getErrorMessage();
    EXPECT_EQ(2, KRVDemosys::textureDataPool->getTexture("blue")->getWidth());
    EXPECT_TRUE(KRVDemosys::shaderDataPool->exists("flat_color"));
    EXPECT_EQ(3, KRVDemosys::binaryDataPool->getData("data")->size());
}

// A scene whose material uses an image the definition also names, and one that only the scene
// names: both images load once, and the materials get the pooled textures.
std::string texturedScene() {
    // Builds a scene file with the tool's SceneWriter: one plane mesh shared by two objects, each
    // with its own textured material.
    scenekit::SceneWriter s;
    auto quad = s.mesh("Quad", scenekit::plane(1, 1));
    // red.png is named by the definition too; green.png is named only by the scene.
    s.object("Red", quad, s.material("RedMat").texture(s.texture("red.png")));
    s.object("Green", quad, s.material("GreenMat").texture(s.texture("green.png")));
    return s.bytes();
}

TEST_F(LoaderTest, LoadsScenesBeforeTexturesAndPathAnimationsLast) {
    writeTree();
    defineTree();
    // green.png exists only for this test, so the scene can load it.
    dir.write("resources/graphics/green.png", loaderfixture::solidPng(2, 2, {0, 255, 0}));
    dir.write("resources/objects/room.vbo", texturedScene());
    // An animation file with the KRVANI1 header and a single keyframe.
    dir.write("resources/misc/path.ani", "KRVANI1\nkeyframes 1\npos 1 2 3\nrot 4 5\n");
    definition.scenes = {{"room", "room.vbo"}};
    definition.animations = {{"path", "path.ani"}};
    BarLog bar;
    KRVDemosys::pBar = new CountingBar(&bar);

    std::string log;
    ASSERT_TRUE(load(&log)) << loader.getErrorMessage();
    EXPECT_TRUE(linesInOrder(log, {"[Loading Shaders]", "[Loading 3D Objects]", "Loading : 'resources/objects/room.vbo",
                                   "[Loading Textures]", "Load : resources/graphics/red.png",
                                   "Load : resources/graphics/green.png", "[Loading Binary Data]",
                                   "[Loading Animation Data]", "Loaded 'resources/misc/path.ani' using alias path"}));
    // The total is counted before the scene adds green.png: 1 scene + 3 textures + 3 + 1 animation
    // + 1 binary + 1 video. The scene, all 4 textures and the animation tick, then the sound step.
    EXPECT_EQ(10, bar.total);
    // Ticks: 1 scene + 4 textures + 1 animation + the sound step = 7.
    EXPECT_EQ(7, bar.ticks);

    KRVScene* room = KRVDemosys::sceneDataPool->getObject(std::string("room"));
    ASSERT_NE(nullptr, room);
    // The material is given the pooled texture under the definition's alias "red". Green, known
    // only from the scene, is pooled under its file name.
    EXPECT_EQ(KRVDemosys::textureDataPool->getTexture("red"), room->getMaterialByName("RedMat")->getDiffuseTexture());
    EXPECT_EQ(KRVDemosys::textureDataPool->getTexture("green.png"),
              room->getMaterialByName("GreenMat")->getDiffuseTexture());
    EXPECT_NE(nullptr, room->getMaterialByName("GreenMat")->getDiffuseTexture());
    EXPECT_EQ(1, KRVDemosys::animDataPool->getAnimation("path")->countKeyFrames());
    EXPECT_EQ("AnimationPool {\n    path = Animation { keyframes = 1 }\n}\n", KRVDemosys::animDataPool->toString());
}

// Each failure stops the load with its message, leaves the loader invalid, and dispose then
// deletes whatever was pooled so far.
struct FailureCase {
    // name labels the generated test. arrange adds the one broken piece to an otherwise good tree
    // and definition.
    const char* name;
    std::function<void(TempDir&, FixtureDefinition&)> arrange;
    std::string message;  // exact, or a prefix when the driver's log follows
    bool prefixOnly;
};

// Makes gtest print a parameter by its name instead of dumping its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs the table on LoaderTest's setup, so every case gets the fixture directory, registry reset
// and teardown.
class LoaderFailureTest : public LoaderTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(LoaderFailureTest, StopsWithItsMessage) {
    writeTree();
    defineTree();
    // The good tree and definition are written first, then the case adds its broken part.
    GetParam().arrange(dir, definition);

    EXPECT_FALSE(load());
    EXPECT_FALSE(loader.isValid());
    const std::string message = loader.getErrorMessage();
    if (GetParam().prefixOnly) {
        // In prefix mode the message must start with the expected text and also be longer, which
        // proves the driver's log follows.
        EXPECT_EQ(GetParam().message, message.substr(0, GetParam().message.size()));
        EXPECT_GT(message.size(), GetParam().message.size()) << "the driver's log is missing";
    } else {
        EXPECT_EQ(GetParam().message, message);
    }

    testing::internal::CaptureStdout();
    // Dispose is expected to succeed after a failed load as well. The log below lists its steps,
    // including the effect pool disposed twice.
    EXPECT_TRUE(loader.dispose());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(linesInOrder(log, {"[Deleting Pools]", "[Dispose objectPool]", "[Dispose texturePool]",
                                   "[Dispose animationPool]", "[Dispose effectPool]", "[Dispose effectPool]",
                                   "[Dispose binaryPool]", "delete KRVDemosys::tracks",
                                   "delete KRVDemosys::timer",
                                   "Query GL for remaining texture objects (1-250)"}));
    // The texture and framebuffer pools and the bar are gone after dispose.
    EXPECT_EQ(nullptr, KRVDemosys::textureDataPool);
    EXPECT_EQ(nullptr, KRVDemosys::fboDataPool);
    EXPECT_EQ(nullptr, KRVDemosys::pBar);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoaderFailureTest,
    testing::Values(
        FailureCase{"MissingTexture",
                    [](TempDir&, FixtureDefinition& d) { d.textures.push_back({"gone", "gone.png", kTex2D, false}); },
                    "Failed to load texture!\nFile : 'resources/graphics/gone.png'", false},
        FailureCase{"UndecodableTexture",
                    [](TempDir& t, FixtureDefinition& d) {
                        t.write("resources/graphics/junk.png", "not a picture");
                        d.textures.push_back({"junk", "junk.png", kTex2D, false});
                    },
                    "Failed to load texture!\nFile : 'resources/graphics/junk.png'", false},
        FailureCase{"MissingScene",
                    [](TempDir&, FixtureDefinition& d) { d.scenes.push_back({"s", "none.vbo"}); },
                    "Object 'resources/objects/none.vbo' not found", false},
        FailureCase{"DamagedScene",
                    [](TempDir& t, FixtureDefinition& d) {
                        // The first 40 bytes of a valid scene: a file cut short.
                        t.write("resources/objects/cut.vbo", texturedScene().substr(0, 40));
                        d.scenes.push_back({"s", "cut.vbo"});
                    },
                    "Damaged object file 'resources/objects/cut.vbo' : ", true},
        FailureCase{"SceneTextureNeverLoads",
                    [](TempDir& t, FixtureDefinition& d) {
                        // The scene's material names green.png, which writeTree does not create.
                        t.write("resources/objects/room.vbo", texturedScene());
                        d.scenes.push_back({"s", "room.vbo"});
                    },
                    "Failed to load texture!\nFile : 'resources/graphics/green.png'", false},
        FailureCase{"MissingAnimation",
                    [](TempDir&, FixtureDefinition& d) { d.animations.push_back({"a", "none.ani"}); },
                    "Error while loading animation data\nFile 'resources/misc/none.ani' not found!\n", false},
        FailureCase{"AnimationHeader",
                    [](TempDir& t, FixtureDefinition& d) {
                        // The header differs from the KRVANI1 the loader accepts.
                        t.write("resources/misc/bad.ani", "KRVANI2\nkeyframes 0\n");
                        d.animations.push_back({"a", "bad.ani"});
                    },
                    "Error while loading animation data\nFile : 'resources/misc/bad.ani' have invalid header\n", false},
        FailureCase{"MissingBinary",
                    [](TempDir&, FixtureDefinition& d) { d.binaries.push_back({"none", "none.bin"}); },
                    "Failed to binary data!\nFile : 'resources/misc/none.bin'", false},
        FailureCase{"MissingVertexFile",
                    [](TempDir&, FixtureDefinition& d) { d.shaders.push_back({"s", "absent", {}}); },
                    "Vertex shader 'absent.vert' not found", false},
        FailureCase{"MissingFragmentFile",
                    [](TempDir& t, FixtureDefinition& d) {
                        // Only the vertex stage exists, so the fragment lookup fails.
                        t.write("resources/shaders/half.vert", kVert);
                        d.shaders.push_back({"s", "half", {}});
                    },
                    "Fragement shader 'half.frag' not found", false},
        FailureCase{"FailedIncludeAtTheTop",
                    [](TempDir& t, FixtureDefinition& d) {
                        t.write("resources/shaders/inc.vert", kVert);
                        // The failing include sits in the top-level stage file, which the loader
                        // reports as depth 0.
                        t.write("resources/shaders/inc.frag", "#include nothere.glsl\nvoid main() {}\n");
                        d.shaders.push_back({"s", "inc", {}});
                    },
                    "Failed to include '#include nothere.glsl' in inc.frag depth 0", false},
        FailureCase{"FailedIncludeOneLevelDown",
                    [](TempDir& t, FixtureDefinition& d) {
                        // outer.glsl is found, but its include is not, so the failure is reported
                        // in outer.glsl at depth 1.
                        t.write("resources/shaders/outer.glsl", "#include inner.glsl\n");
                        t.write("resources/shaders/nest.vert", "#include outer.glsl\nvoid main() {}\n");
                        d.shaders.push_back({"s", "nest", {}});
                    },
                    "Failed to include '#include inner.glsl' in outer.glsl depth 1", false},
        FailureCase{"IncludeCycle",
                    [](TempDir& t, FixtureDefinition& d) {
                        // The file includes itself. The loader gives up at depth 32 instead of
                        // looping forever, and the message is matched by prefix only.
                        t.write("resources/shaders/loop.glsl", "#include loop.glsl\n");
                        t.write("resources/shaders/cycle.vert", "#include loop.glsl\nvoid main() {}\n");
                        d.shaders.push_back({"s", "cycle", {}});
                    },
                    "Failed to include '#include loop.glsl' in loop.glsl depth 32", true},
        FailureCase{"VertexCompileError",
                    [](TempDir& t, FixtureDefinition& d) {
                        // nonsense is undeclared, so the vertex stage fails to compile.
                        t.write("resources/shaders/bad.vert", "void main() { gl_Position = nonsense; }\n");
                        t.write("resources/shaders/bad.frag", "void main() {}\n");
                        d.shaders.push_back({"s", "bad", {}});
                    },
                    "Error while compiling vertex shader\nShader: bad.vert\n", true},
        FailureCase{"FragmentCompileError",
                    [](TempDir& t, FixtureDefinition& d) {
                        t.write("resources/shaders/badf.vert", "void main() { gl_Position = gl_Vertex; }\n");
                        // Assigning an int to the vec4 gl_FragColor is a GLSL type error.
                        t.write("resources/shaders/badf.frag", "void main() { gl_FragColor = 1; }\n");
                        d.shaders.push_back({"s", "badf", {}});
                    },
                    "Error while compiling fragment shader\nShader: badf.frag\n", true},
        FailureCase{"LinkError",
                    [](TempDir& t, FixtureDefinition& d) {
                        // The vertex stage compiles but has no main, so only the link fails.
                        t.write("resources/shaders/nomain.vert", "vec4 f() { return gl_Vertex; }\n");
                        t.write("resources/shaders/nomain.frag", "void main() { gl_FragColor = vec4(1.0); }\n");
                        d.shaders.push_back({"s", "nomain", {}});
                    },
                    "Error while linking shader pair\nShader: nomain\n", true},
        FailureCase{"TrackStartsAndStopsOutOfStep",
                    [](TempDir& t, FixtureDefinition&) {
                        // on_effect's start/stop track, priority 0: two starts, at 4 and 8 ms.
                        auto i = [](int v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
                        // The index and data files are built from each int's raw host bytes, so
                        // they follow the machine's byte order.
                        t.write("resources/tracks/index.list", i(1) + "on_effect.track" + '\0' + i(0));
                        t.write("resources/tracks/track.data", i(0) + i(2) + i(4) + i(1) + '\0' + i(8) + i(1) + '\0');
                    },
                    "Track data 'resources/tracks/track.data': a start/stop track's starts and stops do not "
                    "alternate (the log above names it)",
                    false},
        FailureCase{"MissingTrackPack",
                    [](TempDir&, FixtureDefinition&) { std::filesystem::remove("resources/tracks/index.list"); },
                    "Track index 'resources/tracks/index.list'", true}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// The loader's final sweep covers texture names 1 to 250, so the stray name must fall in that
// range.
TEST_F(LoaderTest, DisposeDeletesTexturesLeftInGL) {
    GLuint stray = 0;
    glGenTextures(1, &stray);
    glBindTexture(GL_TEXTURE_2D, stray);
    glBindTexture(GL_TEXTURE_2D, 0);
    ASSERT_TRUE(glIsTexture(stray));
    ASSERT_LT(stray, 250u);
    testing::internal::CaptureStdout();
    loader.createDataPools();
    loader.dispose();
    const std::string log = testing::internal::GetCapturedStdout();
    // The log names the stray texture as deleted, and GL no longer knows it.
    EXPECT_NE(std::string::npos, log.find("- " + std::to_string(stray) + " deleted\n")) << log;
    EXPECT_FALSE(glIsTexture(stray));
}

TEST_F(LoaderTest, ReloadsPooledShadersInPlace) {
    writeTree();
    defineTree();
    ASSERT_TRUE(load()) << loader.getErrorMessage();
    // The pointer is kept to show that reloading updates this same object and does not replace it.
    Shader* before = KRVDemosys::shaderDataPool->getShader("flat_color");

    testing::internal::CaptureStdout();
    EXPECT_TRUE(loader.reloadShaders());
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(linesInOrder(log, {"[Reloading Shaders]", "[Reloading Shaders] ... Done!"}));
    EXPECT_NE(std::string::npos, log.find("Adding shader 'flat_color' = Shader("));
    EXPECT_EQ(before, KRVDemosys::shaderDataPool->getShader("flat_color"));
    EXPECT_EQ(1, KRVDemosys::shaderDataPool->size());

    // A broken edit is reported with the shader's name and stops the reload.
    dir.write("resources/shaders/flat.frag", "void main() { gl_FragColor = oops; }\n");
    // The broken fragment stage is now on disk, so the next reload should fail.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(loader.reloadShaders());
    log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(linesInOrder(log, {"[Reloading Shaders]", "Error while recompiling 'flat_color' : ",
                                   "Error while compiling fragment shader", "Shader: flat.frag"}))
        << log;
    // A failed reload never prints its Done line.
    EXPECT_EQ(std::string::npos, log.find("... Done!"));

    // The broken shader keeps drawing with its last good program, and the load stays valid.
    const unsigned int goodProgram = before->getProgramHandle();
    Shader* kept = KRVDemosys::shaderDataPool->getShader("flat_color");
    EXPECT_EQ(before, kept);
    EXPECT_TRUE(kept->isValid());
    EXPECT_TRUE(glIsProgram(goodProgram));
    GLint linked = GL_FALSE;
    glGetProgramiv(kept->getProgramHandle(), GL_LINK_STATUS, &linked);
    EXPECT_EQ(GL_TRUE, linked);
    // The shader keeps its last good source, and the broken text is not stored.
    EXPECT_NE(std::string::npos, kept->getFragmentSource().find("gl_FragColor")) << "the good source is kept";
    EXPECT_EQ(std::string::npos, kept->getFragmentSource().find("oops"));
    EXPECT_NE(std::string::npos, loader.getErrorMessage().find("flat.frag"));
    // The error names the broken file, but a failed reload does not mark the whole load invalid.
    EXPECT_TRUE(loader.isValid());

    // Fixed: the next reload replaces the program in the same pooled shader.
    writeTree();
    // writeTree has rewritten the original sources, so this reload should compile again.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(loader.reloadShaders());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(before, KRVDemosys::shaderDataPool->getShader("flat_color"));
    EXPECT_TRUE(before->isValid());
    EXPECT_EQ(std::string::npos, before->getFragmentSource().find("oops"));
}

// Opening the window replaces the test program's GL context, so it runs in a child process.
TEST(LoaderScreenDeathTest, OpensTheWindowTheDefinitionAsksFor) {
    // The threadsafe death-test style runs the child by re-executing the test program, so the
    // child opens its window without the parent's GL context.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each failed check adds its own bit to the exit code: 1 window, 2 metrics, 4 extensions, 8
    // log, 16 viewport. A nonzero code therefore says which checks failed. The 24-pixel viewport
    // offset is (768 - 720) / 2.
    EXPECT_EXIT(
        {
            ResourceDefinition definition;
            KRVDemosys::resources = &definition;
            ScreenMetrics metrics;
            metrics.setResolution(640, 480);
            metrics.setVSync(false);
            // A loaded Xvfb now and then refuses a connection: try again a few times.
            bool opened = false;
            std::string log;
            for (int attempt = 0; !opened && attempt < 10; ++attempt) {
                // Each attempt uses a new loader, so nothing from a failed attempt carries over.
                ResourceLoader loader;
                testing::internal::CaptureStdout();
                opened = loader.initScreen(&metrics, "Loader test");
                log = testing::internal::GetCapturedStdout();
                // Waits 100 ms before trying to connect again.
                if (!opened)
                    SDL_Delay(100);
            }
            GLint viewport[4] = {};
            glGetIntegerv(GL_VIEWPORT, viewport);
            // 1280x768 from the definition, letterboxed to 1280x720.
            int failures = (opened ? 0 : 1) + (KRVDemosys::screenMetrics == &metrics ? 0 : 2) +
                           (KRVDemosys::glExtensions ? 0 : 4) +
                           (log.find("[Supported OpenGL Extensions]\n") != std::string::npos ? 0 : 8) +
                           (viewport[1] == 24 && viewport[2] == 1280 && viewport[3] == 720 ? 0 : 16);
            std::exit(failures);
        },
        testing::ExitedWithCode(0), "");
}
