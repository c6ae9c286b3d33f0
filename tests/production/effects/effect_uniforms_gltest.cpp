// Every uniform the image effects set exists in the production's shaders, and the effects work
// through the timeline, each reading the framebuffer an earlier one filled in the same frame.
#include "tests/production/effects/effect_fixture.h"

#include <string>

#include "demosys/timeline/TrackStartStop.h"
#include "demosys/timeline/TrackStartStopKeyFrame.h"
#include "demosys/timeline/TrackSystem.h"

namespace {

using effectfixture::near;
using effectfixture::windowPixel;

using EffectShaderTest = effectfixture::EffectTest;

TEST_F(EffectShaderTest, EveryUniformTheEffectsSetIsInItsProgram) {
    Effect* effects[] = {rig->postProcess(), rig->glow(), rig->radialBlur(), rig->dof(), rig->title(),
                         rig->warpspeed(), rig->cameraLens()};
    for (Effect* e : effects)
        for (int i = 0; i < e->getTrackCount(); ++i)
            fxrig::Rig::set(e, e->getTrackPointer(i)->getName(), 0.5f);
    rig->feed(rig->fbo("offscreen1"), nullptr, true);
    KRVDemosys::system_error = false;
    ::testing::internal::CaptureStdout();
    for (Effect* e : effects)
        frame(e);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string::npos, out.find("not found")) << out;
    EXPECT_FALSE(KRVDemosys::system_error) << out;
    EXPECT_TRUE(KRVDemosys::glErrPrint("effects"));
}

// Draws the test card into its target: stands in for a scene effect.
class CardEffect : public Effect {
public:
    void draw(unsigned int, unsigned int, FBO* target) override {
        rig->feed(target);
        FBO::clearLater(target);
    }
    fxrig::Rig* rig = nullptr;
};

TEST_F(EffectShaderTest, EffectsReadWhatEarlierEffectsLeftInTheSameFrame) {
    CardEffect card;
    card.rig = rig.get();
    PostProcessEffect* post = rig->postProcess();
    fxrig::Rig::set(post, "frame_pos_x", -1);
    fxrig::Rig::set(post, "frame_pos_y", 1);
    fxrig::Rig::set(post, "frame_width", 2);
    fxrig::Rig::set(post, "frame_height", 2);
    GlowEffect* glow = rig->glow();

    // card -> glow_pre, glow_pre -> glow -> staging0, staging0 -> post-process -> window; the
    // names order them differently from their priorities.
    struct Entry {
        const char* name;
        Effect* effect;
        int priority;
        FBO* target;
    } entries[] = {{"a_post", post, 2, nullptr}, {"b_glow", glow, 1, rig->fbo("staging0")},
                   {"c_card", &card, 0, rig->fbo("glow_pre")}};
    rig->feed(rig->fbo("staging0"), solid({0, 0, 0, 255}).get());
    rig->feed(rig->fbo("glow_pre"), solid({0, 0, 0, 255}).get());

    TrackSystem tracks;
    for (const Entry& e : entries) {
        auto* group = new TrackGroup(e.name);
        auto* startStop = new TrackStartStop(e.priority);
        auto* start = new TrackStartStopKeyFrame(0, 1);
        start->renderTarget = e.target;
        startStop->insertInterval(start, new TrackStartStopKeyFrame(100, 0));
        group->setStartStopTrack(startStop);
        group->effect = e.effect;
        tracks.addTrackGroup(group);
    }
    tracks.createPrioritySystem();
    tracks.processSystem(0, 0, 33);
    FBO::bind(nullptr);
    glDisable(GL_CULL_FACE);
    // The card's yellow bar (second from the left, top) reaches the window.
    EXPECT_TRUE(near({235, 235, 16}, windowPixel(120, 340), 4));
}

}  // namespace
