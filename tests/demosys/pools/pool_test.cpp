// The pools without GL: counting versus distinct keys, key order, ownership and the reports.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "demosys/pools/DataBinaryPool.h"
#include "demosys/pools/DataEffectPool.h"
#include "demosys/pools/DataFBOPool.h"
#include "demosys/pools/DataObjectPool.h"
#include "demosys/pools/DataPool.h"
#include "demosys/pools/DataShaderPool.h"
#include "demosys/effect/Effect.h"
#include "krvutils/Binary.h"

namespace {

// Records its own destruction so ownership can be observed.
struct TracedEffect : Effect {
    // The destructor sets the caller's flag, which lets a test see whether the pool deleted the
    // object.
    explicit TracedEffect(bool* deleted) : deleted(deleted) {}
    ~TracedEffect() override { *deleted = true; }
    bool* deleted;
};

// The pools take raw pointers, so the bytes are wrapped in a heap-allocated Binary.
Binary* bytes(std::vector<unsigned char> b) {
    return new Binary(std::move(b));
}

}  // namespace

TEST(DataPool, BaseReportsItsCount) {
    DataPool pool;
    EXPECT_EQ(0, pool.size());
    EXPECT_EQ("DataPool { size = 0 }\n", pool.toString());
}

TEST(DataBinaryPool, CountsEveryAddAndKeepsTheLastObjectUnderAKey) {
    DataBinaryPool pool;
    Binary* first = bytes({1});
    Binary* second = bytes({1, 2});
    // "b" is added twice and "a" once: size() counts all three adds, but the map holds only two
    // entries.
    pool.addData("b", first);
    pool.addData("b", second);
    pool.addData("a", bytes({}));
    EXPECT_EQ(3, pool.size());
    EXPECT_EQ(second, pool.getData("b"));
    delete first;  // replaced: no longer the pool's

    // A lookup of an absent key does not insert it.
    EXPECT_EQ(nullptr, pool.getData("missing"));
    EXPECT_FALSE(pool.exist("missing"));
    EXPECT_EQ(3, pool.size());

    // Index lookups follow key order; an index beyond the two entries finds nothing although
    // size() counts three adds.
    EXPECT_EQ(0, pool.getData(0)->size());
    // Index order is key order, so "a" with its empty Binary comes first and "b" second.
    EXPECT_EQ(second, pool.getData(1));
    EXPECT_EQ(nullptr, pool.getData(2));

    // The header line carries the add count of 3, while only the two stored entries are listed.
    EXPECT_EQ("DataBinaryPool {\n"
              "    num3dObjects = 3\n"
              "    a = Binary { size = 0 }\n"
              "    b = Binary { size = 2 }\n"
              "}\n",
              pool.toString());
}

TEST(DataEffectPool, WalksKeysInByteOrderAndCountsDistinctKeys) {
    DataEffectPool pool;
    std::unique_ptr<Effect> replaced(new Effect);  // a replaced entry is no longer the pool's
    pool.addEffect("glow_effect", replaced.get());
    for (const char* key : {"title_effect", "scene_1_effect", "glow_effect"})
        pool.addEffect(key, new Effect);
    // Re-adding "glow_effect" replaces the entry, so this pool's size counts distinct keys, unlike
    // the binary pool.
    ASSERT_EQ(3, pool.size());
    EXPECT_EQ("glow_effect", pool.getKey(0));
    EXPECT_EQ("scene_1_effect", pool.getKey(1));
    EXPECT_EQ("title_effect", pool.getKey(2));
    // An index past the last key gives an empty string.
    EXPECT_EQ("", pool.getKey(3));
    EXPECT_EQ("EffectPool {\n"
              "    glow_effect = Effect\n"
              "    scene_1_effect = Effect\n"
              "    title_effect = Effect\n"
              "}\n",
              pool.toString());

    // Byte order: upper case before lower case, a proper prefix first.
    DataEffectPool order;
    for (const char* key : {"ab", "a", "B"})
        order.addEffect(key, new Effect);
    // In byte order "B" (0x42) comes before "a" (0x61), and "a" comes before "ab" because it is a
    // proper prefix.
    EXPECT_EQ("B", order.getKey(0));
    EXPECT_EQ("a", order.getKey(1));
    EXPECT_EQ("ab", order.getKey(2));
}

TEST(DataEffectPool, RemovedEffectSurvivesThePoolAndTheRestAreDeleted) {
    bool removedDeleted = false, keptDeleted = false;
    TracedEffect* removed = new TracedEffect(&removedDeleted);
    {
        DataEffectPool pool;
        pool.addEffect("removed", removed);
        pool.addEffect("kept", new TracedEffect(&keptDeleted));
        // Removing a key that is not present changes nothing.
        pool.removeEffect("absent");
        EXPECT_EQ(2, pool.size());
        // removeEffect drops the entry without deleting the object; the pool's destructor deletes
        // what remains and prints its message.
        pool.removeEffect("removed");
        EXPECT_EQ(1, pool.size());
        EXPECT_FALSE(pool.exist("removed"));

        // Capture begins before the scope ends, so the destructor's message is recorded.
        testing::internal::CaptureStdout();
    }
    EXPECT_EQ("[Dispose effectPool]\n", testing::internal::GetCapturedStdout());
    EXPECT_TRUE(keptDeleted);
    EXPECT_FALSE(removedDeleted);
    // The removed effect was never deleted by the pool, so the test deletes it itself.
    delete removed;
}

TEST(DataEffectPool, ObjectUnderTwoKeysIsDeletedOnce) {
    bool deleted = false;
    {
        DataEffectPool pool;
        TracedEffect* effect = new TracedEffect(&deleted);
        pool.addEffect("one", effect);
        // The same pointer is stored under two keys; the destructor deletes it only once.
        pool.addEffect("two", effect);
    }
    EXPECT_TRUE(deleted);  // once: a second delete would have crashed
}

TEST(DataShaderPool, EmptyReportAndCountLine) {
    DataShaderPool pool;
    testing::internal::CaptureStdout();
    // toString also writes the shader count line to stdout, which the capture picks up.
    EXPECT_EQ("ShaderPool {\n<Empty>\n}\n", pool.toString());
    EXPECT_EQ("Shaders in pool : 0\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(nullptr, pool.getShader("none"));
    EXPECT_FALSE(pool.exists("none"));
}

TEST(DataObjectPool, EmptyPoolReportAndDisposeMessage) {
    // Capture starts before the pool is built, so the dispose message its destructor prints is
    // caught.
    testing::internal::CaptureStdout();
    {
        DataObjectPool pool;
        EXPECT_EQ("DataObjectPool {\n}\n", pool.toString());
        EXPECT_EQ(nullptr, pool.getObject("scene1"));
        // An index lookup on an empty pool gives null.
        EXPECT_EQ(nullptr, pool.getObject(0));
        EXPECT_FALSE(pool.exists("scene1"));
        EXPECT_EQ(0, pool.size());
    }
    EXPECT_EQ("[Dispose objectPool]\n", testing::internal::GetCapturedStdout());
}

TEST(DataFBOPool, UnknownKeyWritesOneLineAndGivesNull) {
    DataFBOPool pool;
    testing::internal::CaptureStdout();
    // A missed key writes one line to stdout and returns null.
    EXPECT_EQ(nullptr, pool.getFBO("glow_pre"));
    EXPECT_EQ("FBO::getFBO(glow_pre) cannot find the requested VBO\n",
              testing::internal::GetCapturedStdout());
    // Index lookups past the end give null or an empty key, without printing anything.
    EXPECT_EQ(nullptr, pool.GetFBOByIndex(0));
    EXPECT_EQ("", pool.GetKey(0));
}
