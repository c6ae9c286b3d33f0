// The effect base: parameter registration, instances from prototypes, the fallback draw.
#include <gtest/gtest.h>

#include <memory>

#include "demosys/pools/DataEffectPool.h"
#include "demosys/effect/Effect.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/timeline/TrackInterpolate.h"

namespace {

class TwoParamEffect : public Effect {
public:
    Effect* getInstance() override { return new TwoParamEffect(); }
    // addTrack fills the member it is given, as the later checks against getTrackPointer show.
    void registerTracks() override {
        addTrack("radius", radius);
        addTrack("amount", amount);
    }
    TrackInterpolate* radius = nullptr;
    TrackInterpolate* amount = nullptr;
};

// Opens the lookups to the test.
class LookupEffect : public Effect {
public:
    using Effect::GetAnimation;
    using Effect::GetBinary;
    using Effect::GetEffect;
    using Effect::GetFBO;
    using Effect::GetScene;
    using Effect::GetShader;
    using Effect::GetShaderInstance;
    using Effect::GetTexture;
};

}  // namespace

TEST(Effect, InstancesRegisterTheirOwnTracksInOrder) {
    TwoParamEffect prototype;
    std::unique_ptr<Effect> a(prototype.getInstance());
    std::unique_ptr<Effect> b(prototype.getInstance());
    // Only instances register tracks, so the prototype never holds any.
    EXPECT_EQ(prototype.getTrackCount(), 0);
    a->registerTracks();
    b->registerTracks();

    auto* ta = static_cast<TwoParamEffect*>(a.get());
    ASSERT_EQ(a->getTrackCount(), 2);
    EXPECT_EQ(a->getTrackPointer(0), ta->radius);
    EXPECT_EQ(a->getTrackPointer(1), ta->amount);
    EXPECT_EQ(ta->radius->getName(), "radius");
    EXPECT_EQ(ta->amount->getName(), "amount");
    // Each instance builds its own track objects; nothing is shared through the prototype.
    EXPECT_NE(b->getTrackPointer(0), a->getTrackPointer(0));
    EXPECT_FALSE(a->useTrackGroup);
}

// The base getInstance yields an effect with no tracks, and predraw, draw and postdraw together
// print the fallback line exactly once.
TEST(Effect, BaseInstanceAndFallbackDraw) {
    Effect base;
    std::unique_ptr<Effect> fresh(base.getInstance());
    fresh->registerTracks();
    EXPECT_EQ(fresh->getTrackCount(), 0);
    testing::internal::CaptureStdout();
    fresh->predraw(0);
    fresh->draw(0, 0, nullptr);
    fresh->postdraw(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Fallback draw method! This should never happen!\n");
}

TEST(Effect, LookupsFindPooledObjects) {
    // The lookups go through the global pool; deleting it prints, so that output is captured and
    // dropped, and the pointer is reset so later tests see no pool.
    KRVDemosys::effectDataPool = new DataEffectPool();
    Effect* glow = new Effect();
    KRVDemosys::effectDataPool->addEffect("glow_effect", glow);
    LookupEffect fx;
    EXPECT_EQ(fx.GetEffect("glow_effect"), glow);
    EXPECT_EQ(fx.GetShaderInstance("nothing"), nullptr);  // no shader cache: null, no stop
    testing::internal::CaptureStdout();
    delete KRVDemosys::effectDataPool;
    testing::internal::GetCapturedStdout();
    KRVDemosys::effectDataPool = nullptr;
}

// Each death check runs in a child process; GetEffect is checked only after a pool exists, so its
// assertion is the missing name and not a missing pool.
TEST(EffectDeathTest, MissingNamesStopWithTheCondition) {
    LookupEffect fx;
    EXPECT_DEATH(fx.GetShader("s"), "Effect: no shader 's'.*shader != NULL.*demosys/Effect.*GetShader");
    EXPECT_DEATH(fx.GetTexture("t"), "tex!=NULL.*demosys/Effect");
    EXPECT_DEATH(fx.GetFBO("f"), "fbo != NULL.*demosys/Effect");
    EXPECT_DEATH(fx.GetScene("s"), "scene != NULL.*demosys/Effect");
    EXPECT_DEATH(fx.GetBinary("b"), "bin != NULL.*demosys/Effect");
    EXPECT_DEATH(fx.GetAnimation("a"), "anim != NULL.*demosys/Effect");
    KRVDemosys::effectDataPool = new DataEffectPool();
    EXPECT_DEATH(fx.GetEffect("absent"), "effect != NULL.*demosys/Effect");
    testing::internal::CaptureStdout();
    delete KRVDemosys::effectDataPool;
    testing::internal::GetCapturedStdout();
    KRVDemosys::effectDataPool = nullptr;
}
