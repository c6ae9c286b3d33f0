// The base resource definition: demo parameters, description lists, the effect registry and the
// asserted lookups.
#include <gtest/gtest.h>

#include "demosys/pools/DataEffectPool.h"
#include "demosys/effect/Effect.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/loader/ResourceDefinition.h"
#include "demosys/loader/ResourceLoader.h"
#include "demosys/core/ScreenMetrics.h"
#include "demosys/timeline/TrackInterpolate.h"
#include "loader_fixture.h"

namespace {

// The prototype stays bare, and getInstance hands out a new object; addTrack in registerTracks
// fills the speed and fade pointers on that fresh instance only.
class TwoTrackEffect : public Effect {
public:
    Effect* getInstance() override { return new TwoTrackEffect(); }
    void registerTracks() override {
        addTrack("speed", speed);
        addTrack("fade", fade);
    }
    TrackInterpolate* speed = nullptr;
    TrackInterpolate* fade = nullptr;
};

class ResourceDefinitionTest : public testing::Test {
protected:
    void SetUp() override {
        // The registry is reset before the pools are created, so each test starts with empty
        // global lists and pools.
        loaderfixture::resetRegistry();
        // Pool creation writes to stdout; the output is captured and thrown away to keep the test
        // log quiet.
        testing::internal::CaptureStdout();
        loader.createDataPools();
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        testing::internal::CaptureStdout();
        // The loader's pools are disposed, with their stdout discarded, before the registry is
        // cleared for the next test.
        loader.dispose();
        testing::internal::GetCapturedStdout();
        loaderfixture::resetRegistry();
    }

    ResourceLoader loader;
    ResourceDefinition definition;
};

}  // namespace

TEST_F(ResourceDefinitionTest, DefaultDemoParameters) {
    ScreenMetrics metrics;
    metrics.setResolution(1920, 1080);
    metrics.setFullscreen(true);
    // The end time set here is overwritten by DefineDemoParameters, as the check on DemoEndTime
    // shows.
    KRVDemosys::DemoEndTime = KRVTime(1, 2, 3);
    // The resolution, fullscreen flag, near and far planes and demo times set beforehand are all
    // replaced with fixed defaults.
    definition.DefineDemoParameters(&metrics);
    EXPECT_EQ(1280, metrics.getWidth());
    EXPECT_EQ(768, metrics.getHeight());
    EXPECT_FALSE(metrics.isFullscreen());
    EXPECT_FLOAT_EQ(1.0f, metrics.getNear());
    EXPECT_FLOAT_EQ(1000.0f, metrics.getFar());
    EXPECT_EQ(0u, KRVDemosys::DemoStartTime.getTicks());
    // Ninety-nine minutes in milliseconds: 99 × 60 × 1000 = 5,940,000 ticks.
    EXPECT_EQ(99u * 60u * 1000u, KRVDemosys::DemoEndTime.getTicks());
}

TEST_F(ResourceDefinitionTest, DescriptionsAreAppendedInCallOrder) {
    // Each Add call appends to a global list in KRVDemosys in call order, not name order, so "b"
    // sits at index 0.
    definition.AddTexture({"b", "b.png", 0x0DE1, true});
    definition.AddTexture({"a", "a.png", 0x0DE0, false});
    definition.AddShader({"geo", "geometry", {"COLOR", "TEXTURE"}});
    definition.AddScene({"scene1", "Scene1.vbo"});
    definition.AddBinary({"bin", "data.bin"});
    definition.AddAnimation({"path", "path.ani"});
    definition.AddVideo({"intro", "intro.avi"});
    definition.SetMusic("music.mp3");

    ASSERT_EQ(2u, KRVDemosys::TextureList.size());
    EXPECT_EQ("b.png", KRVDemosys::TextureList[0].file);
    EXPECT_TRUE(KRVDemosys::TextureList[0].mipmap);
    // The target value of the second texture is kept exactly as it was given.
    EXPECT_EQ(0x0DE0u, KRVDemosys::TextureList[1].target);
    ASSERT_EQ(1u, KRVDemosys::ShaderList.size());
    EXPECT_EQ((std::vector<std::string>{"COLOR", "TEXTURE"}), KRVDemosys::ShaderList[0].defines);
    EXPECT_EQ(1u, KRVDemosys::SceneList.size());
    EXPECT_EQ(1u, KRVDemosys::BinaryList.size());
    EXPECT_EQ(1u, KRVDemosys::AnimationList.size());
    EXPECT_EQ(1u, KRVDemosys::VideoList.size());
    EXPECT_EQ("music.mp3", KRVDemosys::MusicFile);
}

TEST_F(ResourceDefinitionTest, InstanceIsAFreshObjectWithItsTracksAndFlag) {
    TwoTrackEffect* prototype = new TwoTrackEffect();
    definition.AddEffect("TwoTrackEffect", prototype);
    EXPECT_EQ(0, prototype->getTrackCount());  // prototypes register nothing

    // An instance is made by its registered class name under a pool name, with the track-group
    // flag; the result comes back as Effect*, hence the cast.
    auto* on = static_cast<TwoTrackEffect*>(definition.CreateEffectInstance("TwoTrackEffect", "on", true));
    auto* off = static_cast<TwoTrackEffect*>(definition.CreateEffectInstance("TwoTrackEffect", "off", false));
    ASSERT_NE(prototype, on);
    // The instance is a new object, and the flag given at creation is stored on it as given.
    EXPECT_TRUE(on->useTrackGroup);
    EXPECT_FALSE(off->useTrackGroup);
    ASSERT_EQ(2, on->getTrackCount());
    EXPECT_EQ(on->speed, on->getTrackPointer(0));
    EXPECT_EQ("fade", on->getTrackPointer(1)->getName());
    // Each instance registers its own track objects, so two instances never share a track pointer.
    EXPECT_NE(on->speed, off->speed);
    EXPECT_EQ(on, KRVDemosys::effectDataPool->getEffect("on"));
    // The pool holds the two named instances, and the template pool holds the one prototype.
    EXPECT_EQ(2, KRVDemosys::effectDataPool->size());
    EXPECT_EQ(1, KRVDemosys::effectTemplateDataPool->size());
}

using ResourceDefinitionDeathTest = ResourceDefinitionTest;

TEST_F(ResourceDefinitionDeathTest, UnknownEffectClassStopsBeforeAnythingIsPooled) {
    // The assertion message must contain both the condition text and the source path, or the regex
    // will not match.
    EXPECT_DEATH(definition.CreateEffectInstance("NoSuchEffect", "x", true),
                 "effect != NULL.*demosys/ResourceDefinition");
    // The effect pool is still empty after the failed creation.
    EXPECT_EQ(0, KRVDemosys::effectDataPool->size());
}

TEST_F(ResourceDefinitionDeathTest, LookupOfAnUndefinedNameStopsNamingTheCondition) {
    EXPECT_DEATH(definition.GetShader("x"), "shader != NULL.*demosys/ResourceDefinition.*GetShader");
    // The texture check is spelled "tex!=NULL" with no spaces, so its pattern differs from the
    // others.
    EXPECT_DEATH(definition.GetTexture("x"), "tex!=NULL.*demosys/ResourceDefinition.*GetTexture");
    EXPECT_DEATH(definition.GetFBO("x"), "fbo != NULL.*demosys/ResourceDefinition.*GetFBO");
    EXPECT_DEATH(definition.GetScene("x"), "scene != NULL.*demosys/ResourceDefinition.*GetScene");
    EXPECT_DEATH(definition.GetBinary("x"), "bin != NULL.*demosys/ResourceDefinition.*GetBinary");
    EXPECT_DEATH(definition.GetAnimation("x"), "anim != NULL.*demosys/ResourceDefinition.*GetAnimation");
}
