// The shader cache: lookups through the registry's pools, instance registration, and the
// assertions that stop the program on names the production relies on.
#include <gtest/gtest.h>

#include <functional>

#include "demosys/pools/DataFBOPool.h"
#include "demosys/pools/DataObjectPool.h"
#include "demosys/pools/DataShaderPool.h"
#include "demosys/pools/DataTexturePool.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/gpu/ShaderCache.h"
#include "demosys/gpu/ShaderInstance.h"
#include "demosys/gpu/Texture.h"

namespace {

// Counts destructions through an int the test owns, so the test can tell that the cache deleted
// every instance it was given. The counter must outlive each instance, because the destructor
// writes through the pointer.
class CountedInstance : public ShaderInstance {
public:
    explicit CountedInstance(int* deaths) : deaths(deaths) {}
    ~CountedInstance() override { ++*deaths; }

private:
    int* deaths;
};

class ShaderCacheTest : public ::testing::Test {
protected:
    // ShaderCache lookups go through these static KRVDemosys pool pointers and not through any
    // state of their own, so each test gets fresh, empty pools.
    void SetUp() override {
        KRVDemosys::shaderDataPool = new DataShaderPool();
        KRVDemosys::textureDataPool = new DataTexturePool();
        KRVDemosys::sceneDataPool = new DataObjectPool();
        KRVDemosys::fboDataPool = new DataFBOPool();
    }
    // Deleting and then nulling the pools means the next test starts from known pointers. The
    // null-pool test below relies on a null pointer being what the cache then sees.
    void TearDown() override {
        delete KRVDemosys::shaderDataPool;
        delete KRVDemosys::textureDataPool;
        delete KRVDemosys::sceneDataPool;
        delete KRVDemosys::fboDataPool;
        KRVDemosys::shaderDataPool = nullptr;
        KRVDemosys::textureDataPool = nullptr;
        KRVDemosys::sceneDataPool = nullptr;
        KRVDemosys::fboDataPool = nullptr;
    }
};

TEST_F(ShaderCacheTest, FindsPooledObjectsAndOwnsItsInstances) {
    Texture* tex = new Texture("pic.png", 0);  // a record without a GL object
    // The pool holds the texture under the alias "pic". The cache is expected to hand back this
    // same pointer, not another Texture.
    KRVDemosys::textureDataPool->addTexture("pic", tex);
    int deaths = 0;
    {
        // The cache lives in its own scope so that its destructor runs before the death count is
        // checked below.
        ShaderCache cache;
        EXPECT_EQ(tex, cache.GetTexture("pic"));
        EXPECT_EQ(0, cache.GetSceneCount());
        CountedInstance* a = new CountedInstance(&deaths);
        // Registration and lookup use the exact name. The prefix "geo_floor" is not found, while
        // "geo_floor2" is.
        cache.addShaderInstance("geo_floor2", a);
        cache.addShaderInstance("other", new CountedInstance(&deaths));
        EXPECT_TRUE(cache.shaderInstanceExists("geo_floor2"));
        EXPECT_FALSE(cache.shaderInstanceExists("geo_floor"));
        EXPECT_EQ(a, cache.getShaderInstance("geo_floor2"));
        cache.init();  // the engine's cache has nothing to wire
    }
    // Both registered instances died with the cache, so ownership passed to it on
    // addShaderInstance.
    EXPECT_EQ(2, deaths);
}

// Each case runs one failing call in a death test. The pattern needs the cache's own message and
// the assertion text with its file, and (.|\n)* lets any lines sit between them.
TEST_F(ShaderCacheTest, MissingNamesStopTheProgramNamingTheCondition) {
    struct Case {
        const char* what;
        std::function<void(ShaderCache&)> call;
        const char* message;
    } cases[] = {
        {"shader", [](ShaderCache& c) { c.GetShader("post_process_shader"); },
         "no shader 'post_process_shader'(.|\n)*shader != NULL, file demosys/ShaderCache"},
        {"texture", [](ShaderCache& c) { c.GetTexture("asphaltNormalMap.png"); },
         "no texture 'asphaltNormalMap.png'(.|\n)*tex!=NULL, file demosys/ShaderCache"},
        {"scene", [](ShaderCache& c) { c.GetScene("scene1"); }, "scene != NULL, file demosys/ShaderCache"},
        {"framebuffer", [](ShaderCache& c) { c.GetFBO("gbuffer"); }, "fbo != NULL, file demosys/ShaderCache"},
        {"scene index", [](ShaderCache& c) { c.GetScene(0); },
         "i >= 0 && i < KRVDemosys::sceneDataPool->size\\(\\), file demosys/ShaderCache"},
        {"duplicate instance",
         [](ShaderCache& c) {
             // The first registration succeeds. The second, with the same name, is the one
             // expected to stop the program.
             c.addShaderInstance("geo_floor2", new ShaderInstance());
             c.addShaderInstance("geo_floor2", new ShaderInstance());
         },
         "'geo_floor2' is already registered(.|\n)*Assertion failed: 0, file demosys/ShaderCache"},
        {"absent instance", [](ShaderCache& c) { c.getShaderInstance("nothing"); },
         "no shader instance 'nothing'(.|\n)*Assertion failed: 0, file demosys/ShaderCache"},
    };
    // SCOPED_TRACE labels a failure with the case name. A fresh cache per case keeps one case's
    // registrations out of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShaderCache cache;
        EXPECT_DEATH(c.call(cache), c.message);
    }
}

// With the shader pool pointer null, GetShader is expected to fail its null assertion rather than
// crash on the pointer.
TEST_F(ShaderCacheTest, LookupsWithoutPoolsStopInsteadOfCrashing) {
    delete KRVDemosys::shaderDataPool;
    KRVDemosys::shaderDataPool = nullptr;
    ShaderCache cache;
    EXPECT_DEATH(cache.GetShader("anything"), "shader != NULL");
}

}  // namespace
