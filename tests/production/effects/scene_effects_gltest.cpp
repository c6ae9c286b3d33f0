// The five scene effects drawn through their renderers over the generated scenes and pictures,
// with a made-up spectrum, from the views the scenes are composed for: each picture is lit, moves,
// brightens where its lights should when they are turned up, and comes out the same in a square
// target; scene 1's sprites, scene 2's reflections and scene 4's fade show. Frames are written to
// build/artefacts/scene_*_effect_*.png.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "demosys/gpu/FBO.h"
#include "demosys/render/DeferredRenderer.h"
#include "demosys/scene/KRVCamera.h"
#include "production/effects/Scene1Effect.h"
#include "production/effects/Scene2Effect.h"
#include "support/GLWindow.h"
#include "support/TempDir.h"
#include "tools/scenefx/SceneEffectRig.h"

namespace {

const int kW = 640, kH = 360;
const int kSide = 512;  // a square target, as the glow framebuffer at Low

struct Region {
    float x0, y0, x1, y1;  // fractions of the frame, from the bottom left
};
const Region kWhole{0, 0, 1, 1};

// The RGBA pixels of framebuffer `f` (null: the window), w x h from the bottom left.
std::vector<unsigned char> pixels(FBO* f, int w, int h) {
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4);
    FBO::bind(f);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    FBO::bind(nullptr);
    return px;
}

// The largest difference of one channel between two pictures of one size.
int largestDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (i % 4 != 3)
            most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

// A picture of w x h as a grid of cols x rows cells, each the mean of r, g and b over it: pictures
// of different sizes that show the same frame stretched give nearly the same grid.
std::vector<double> cells(const std::vector<unsigned char>& px, int w, int h, int cols, int rows) {
    std::vector<double> sum(static_cast<std::size_t>(cols) * rows, 0.0), count(sum.size(), 0.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = &px[4 * (static_cast<std::size_t>(y) * w + x)];
            const std::size_t c = static_cast<std::size_t>(y * rows / h) * cols + static_cast<std::size_t>(x * cols / w);
            sum[c] += (p[0] + p[1] + p[2]) / 3.0;
            count[c] += 1;
        }
    for (std::size_t c = 0; c < sum.size(); ++c)
        sum[c] /= count[c];
    return sum;
}

// Every cell of `actual` within `tolerance` of `expected`; a failure names the worst cell.
::testing::AssertionResult sameCells(const std::vector<double>& expected, const std::vector<double>& actual, int cols,
                                     double tolerance) {
    std::size_t worst = 0;
    for (std::size_t c = 0; c < expected.size(); ++c)
        if (std::abs(expected[c] - actual[c]) > std::abs(expected[worst] - actual[worst]))
            worst = c;
    if (std::abs(expected[worst] - actual[worst]) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "cell " << worst % cols << ", " << worst / cols << ": "
                                         << expected[worst] << " against " << actual[worst];
}

// Mean of r, g and b over the region of the window, 0..255.
double brightness(const Region& r = kWhole) {
    const std::vector<unsigned char> px = pixels(nullptr, kW, kH);
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(r.y0 * kH); y < static_cast<int>(r.y1 * kH); ++y)
        for (int x = static_cast<int>(r.x0 * kW); x < static_cast<int>(r.x1 * kW); ++x, ++n) {
            const unsigned char* p = &px[4 * (static_cast<std::size_t>(y) * kW + x)];
            sum += (p[0] + p[1] + p[2]) / 3.0;
        }
    return n ? sum / n : 0;
}

// Track values as a show would have them while the scene plays.
const char* const kPlaying[][3] = {
    {"scene_2_effect", "bounce_radius", "1.5"}, {"scene_2_effect", "bounce_frame", "60"},
    {"scene_2_effect", "spotatt", "1"},         {"scene_4_effect", "greets", "1"},
    {"scene_4_effect", "light_rot", "40"},      {"scene_4_effect", "globalI", "2"},
    {"scene_5_effect", "wobble", "1"},          {"scene_5_effect", "bulge_radius", "1"},
    {"scene_5_effect", "rot_y", "20"},          {"scene_6_effect", "intensity", "1"},
    {"scene_6_effect", "global", "0.5"},        {"scene_6_effect", "bounce_radius", "2"},
    {"scene_6_effect", "bounce_frame", "90"},
};

class SceneEffectsTest : public ::testing::Test {
protected:
    // The content step's scenes and pictures, generated once into a folder beside the shaders.
    static void SetUpTestSuite() {
        if (!GLWindow::open(kW, kH))
            return;
        content = std::make_unique<TempDir>();
        const std::string root = content->path() + "/";
        const std::string tools = KRV_BINARY_DIR "/tools/";
        if (std::system((tools + "pictures/pictures " KRV_SOURCE_DIR "/production/content/pictures/pictures.txt " +
                         root + "graphics >/dev/null").c_str()) != 0 ||
            std::system((tools + "scenes/scenes " + root + "objects >/dev/null").c_str()) != 0 ||
            symlink(KRV_SOURCE_DIR "/resources/shaders", (root + "shaders").c_str()) != 0)
            return;
        rig = std::make_unique<sceneeffectrig::Rig>(kW, kH, root);
        mkdir(KRV_BINARY_DIR "/artefacts", 0755);
    }
    static void TearDownTestSuite() {
        rig.reset();
        content.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(rig) << "no GL window (run under Xvfb) or the content tools failed";
        ASSERT_TRUE(rig->ok()) << rig->error();
        rig->clock().gain = 1.0f;
        for (auto& t : kPlaying)
            sceneeffectrig::Rig::set(rig->effect(t[0]), t[1], std::strtof(t[2], nullptr));
    }

public:
    struct Scene {
        const char* effect;
        const char* scene;
    };

protected:
    static Effect* draw(const Scene& s, unsigned int time, unsigned int frameTime = 33, FBO* target = nullptr) {
        Effect* e = rig->effect(s.effect);
        // Scene 6 sets its own view over the identity; the others are seen through the camera
        // lens view they are composed for.
        const Matrix<float, 4, 4, 16> view = std::string(s.scene) == "scene6"
                                                 ? Matrix<float, 4, 4, 16>()
                                                 : rig->scene(s.scene)->GetCamera("View")->getMatrixRef().getInverse();
        rig->frame(e, time, view, frameTime, target);
        return e;
    }

    static inline std::unique_ptr<TempDir> content;
    static inline std::unique_ptr<sceneeffectrig::Rig> rig;
};

const SceneEffectsTest::Scene kScenes[] = {{"scene_1_effect", "scene1"},
                                          {"scene_2_effect", "scene2"},
                                          {"scene_4_effect", "scene4"},
                                          {"scene_5_effect", "scene5"},
                                          {"scene_6_effect", "scene6"}};


}  // namespace

TEST_F(SceneEffectsTest, EverySceneIsLitAndMovesAtThreeMoments) {
    for (const Scene& s : kScenes) {
        SCOPED_TRACE(s.effect);
        double previous = -1;
        bool moved = false;
        for (unsigned int time : {1000u, 2210u, 9000u}) {
            draw(s, time);
            const double b = brightness();
            EXPECT_GT(b, 6.0) << "black at " << time;
            moved = moved || (previous >= 0 && std::abs(b - previous) > 0.05);
            previous = b;
            fxrig::saveWindowPNG(std::string(KRV_BINARY_DIR "/artefacts/") + s.effect + "_" +
                                     std::to_string(time) + ".png",
                                 kW, kH);
        }
        EXPECT_TRUE(moved);
        EXPECT_EQ(GL_NO_ERROR, glGetError());
    }
}

TEST_F(SceneEffectsTest, LightsBrightenTheirPartOfThePicture) {
    struct Case {
        Scene scene;
        const char* track;  // null: the music, silent against playing
        float off, on;
        Region where;
    };
    const Case cases[] = {
        {kScenes[0], nullptr, 0, 1, kWhole},                   // balls and their lights on the bands
        {kScenes[1], "bounce_radius", 0, 2, kWhole},           // risen rings glow
        {kScenes[2], "greets", 0, 1, {0.38f, 0.4f, 0.62f, 0.8f}},  // the greetings on the wall
        {kScenes[3], nullptr, 0, 1, {0, 0, 1, 0.3f}},          // the floor's dots
        {kScenes[4], "intensity", 0, 1, {0.3f, 0.2f, 0.7f, 0.8f}},  // the lamp round the ball
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene.effect);
        Effect* e = rig->effect(c.scene.effect);
        auto setting = [&](float v) {
            if (c.track)
                sceneeffectrig::Rig::set(e, c.track, v);
            else
                rig->clock().gain = v;
        };
        // Beats fall on multiples of 400 ms; bands follow the music from frame to frame.
        setting(c.off);
        draw(c.scene, 4800);
        draw(c.scene, 4833);
        const double dark = brightness(c.where);
        setting(c.on);
        draw(c.scene, 5200);
        const double lit = brightness(c.where);
        EXPECT_GT(lit, dark + 2.0) << "off " << dark << ", on " << lit;
    }
}

TEST_F(SceneEffectsTest, ScenesFillATargetOfAnotherSizeWithTheSamePicture) {
    // The timeline hands scenes square glow framebuffers whatever the window's shape. Spectrum
    // bands start from nothing for both pictures and no time passes between them.
    FBO square(kSide, kSide, false, false, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
    auto* balls = static_cast<Scene1Effect*>(rig->effect("scene_1_effect"));
    auto* rings = static_cast<Scene2Effect*>(rig->effect("scene_2_effect"));
    auto quiet = [&] {
        for (FrequencyBand& b : balls->bands)
            b = FrequencyBand();
        for (FrequencyBand& b : rings->bands)
            b = FrequencyBand();
    };
    for (const Scene& s : {kScenes[0], kScenes[1], kScenes[2], kScenes[4]}) {
        SCOPED_TRACE(s.effect);
        quiet();
        draw(s, 5200, 0);
        const std::vector<double> window = cells(pixels(nullptr, kW, kH), kW, kH, 32, 18);
        quiet();
        draw(s, 5200, 0, &square);
        EXPECT_TRUE(sameCells(window, cells(pixels(&square, kSide, kSide), kSide, kSide, 32, 18), 32, 8.0));
    }

    // Scene 5's wall meters move with every frame drawn, so its column is held against the room
    // behind it in the same frame: the scene leaves the room without the column in lightBuffer2
    // and copies it into the target before drawing the glass, which shows it bent by a few
    // hundredths of the frame; a grid of coarse cells barely changes where the column stands.
    SCOPED_TRACE("scene_5_effect");
    draw(kScenes[3], 5200, 33, &square);
    FBO::bind(&square);
    fxrig::saveWindowPNG(KRV_BINARY_DIR "/artefacts/scene_5_effect_square.png", kSide, kSide);
    const std::vector<double> room = cells(pixels(rig->getLightBuffer2(), kW, kH), kW, kH, 8, 6);
    const std::vector<double> picture = cells(pixels(&square, kSide, kSide), kSide, kSide, 8, 6);
    // Reading the room where the window's pixel would be shows a wrapped, stretched part of it
    // (differences of 50 and more).
    EXPECT_TRUE(sameCells(room, picture, 8, 25.0));
}

TEST_F(SceneEffectsTest, SpritesReflectionsAndFadeShowInThePicture) {
    {
        SCOPED_TRACE("scene 1: each sprite as strong as its light");
        auto* e = static_cast<Scene1Effect*>(rig->effect("scene_1_effect"));
        Texture* sprite = e->lightSprite;
        unsigned char clearBytes[16] = {};
        Texture clear(2, 2, GL_TEXTURE_2D, GL_RGBA, GL_RGBA, clearBytes);
        // The frame with the sprite given, its bands starting from nothing.
        auto picture = [&](float gain, Texture* t) {
            rig->clock().gain = gain;
            for (FrequencyBand& b : e->bands)
                b = FrequencyBand();
            e->lightSprite = t;
            draw(kScenes[0], 5200, 0);
            return pixels(nullptr, kW, kH);
        };
        EXPECT_LE(largestDifference(picture(0, &clear), picture(0, sprite)), 1) << "a silent band leaves a sprite";
        EXPECT_GT(largestDifference(picture(1, &clear), picture(1, sprite)), 40) << "a loud band shows no sprite";
        e->lightSprite = sprite;
    }
    {
        SCOPED_TRACE("scene 2: the spheres mirrored in the floor, and only there");
        auto* e = static_cast<Scene2Effect*>(draw(kScenes[1], 5200));
        // The light buffer before the reflections is kept in lightBuffer2; the G-buffer's alpha
        // holds each pixel's material, the mirror floor being material 1.
        const std::vector<unsigned char> before = pixels(rig->getLightBuffer2(), kW, kH);
        const std::vector<unsigned char> after = pixels(e->renderer->getLightbuffer(), kW, kH);
        const std::vector<unsigned char> surfaces = pixels(e->renderer->getGbuffer(), kW, kH);
        int raised = 0, raisedOffTheFloor = 0;
        for (std::size_t i = 0; i < after.size(); i += 4) {
            const bool brighter = after[i] + after[i + 1] + after[i + 2] > before[i] + before[i + 1] + before[i + 2] + 6;
            raised += brighter;
            raisedOffTheFloor += brighter && surfaces[i + 3] != 1;
        }
        EXPECT_GT(raised, kW * kH / 100) << "the spheres' reflections are missing";
        EXPECT_EQ(0, raisedOffTheFloor);
    }
    {
        SCOPED_TRACE("scene 4: the fade darkens the whole picture");
        Effect* e = rig->effect("scene_4_effect");
        auto faded = [&](float fade) {
            sceneeffectrig::Rig::set(e, "fade", fade);
            draw(kScenes[2], 5200);
            return brightness();
        };
        const double open = faded(0);
        EXPECT_GT(open, 6.0);
        EXPECT_NEAR(open / 2, faded(0.5f), open * 0.05);
        EXPECT_LT(faded(1), 0.5);
        sceneeffectrig::Rig::set(e, "fade", 0);
    }
}
