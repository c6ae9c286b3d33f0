// The five scene effects drawn through their renderers over the generated scenes and pictures,
// with a made-up spectrum, from the views the scenes are composed for: each picture is lit, moves,
// and brightens where its lights should when they are turned up. Frames are written to
// build/artefacts/scene_*_effect_*.png.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "demosys/scene/KRVCamera.h"
#include "support/GLWindow.h"
#include "support/TempDir.h"
#include "tools/scenefx/SceneEffectRig.h"

namespace {

const int kW = 640, kH = 360;

struct Region {
    float x0, y0, x1, y1;  // fractions of the frame, from the bottom left
};
const Region kWhole{0, 0, 1, 1};

// Mean of r, g and b over the region of the window, 0..255.
double brightness(const Region& r = kWhole) {
    std::vector<unsigned char> px(static_cast<std::size_t>(kW) * kH * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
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
    static Effect* draw(const Scene& s, unsigned int time) {
        Effect* e = rig->effect(s.effect);
        // Scene 6 sets its own view over the identity; the others are seen through the camera
        // lens view they are composed for.
        const Matrix<float, 4, 4, 16> view = std::string(s.scene) == "scene6"
                                                 ? Matrix<float, 4, 4, 16>()
                                                 : rig->scene(s.scene)->GetCamera("View")->getMatrixRef().getInverse();
        rig->frame(e, time, view);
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
