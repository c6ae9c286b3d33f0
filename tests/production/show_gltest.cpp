// The real production: its framebuffers at every quality level, the whole load from the content
// step's resource tree, and frames of the show in every section. The loads run in child processes
// (each opens and closes the demo's own window).
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "demosys/core/KRVDemosys.h"
#include "demosys/core/ScreenMetrics.h"
#include "demosys/gpu/FBO.h"
#include "demosys/loader/ProgressBar.h"
#include "demosys/pools/DataEffectPool.h"
#include "demosys/pools/DataFBOPool.h"
#include "demosys/pools/DataObjectPool.h"
#include "demosys/pools/DataShaderPool.h"
#include "demosys/pools/DataTexturePool.h"
#include "production/BrimlockProgressBar.h"
#include "production/BrimlockResources.h"
#include "production/BrimlockShaderCache.h"
#include "support/GLWindow.h"
#include "tools/demotool/ShowSession.h"

namespace {

// The production loaded as the demo loads it, on the stepped clock (frames at times of our
// choosing, with the music's spectrum at those times); null after a failed load, whose reason is
// in the log.
std::unique_ptr<ShowSession> openShow(int width, int height) {
    ProductionHooks production;
    production.resources = [] { return new BrimlockResources(); };
    production.shaderCache = [] { return new BrimlockShaderCache(); };
    production.progressBar = [] { return new BrimlockProgressBar(); };
    auto session = std::make_unique<ShowSession>(production);
    SessionOptions options;
    options.width = width;
    options.height = height;
    options.quality = 0;
    std::string error;
    if (!session->open(options, error))
        return nullptr;
    return session;
}

// The window's picture as RGB bytes.
std::vector<unsigned char> readWindow(int width, int height) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

double mean(const std::vector<unsigned char>& rgb) {
    double sum = 0;
    for (unsigned char c : rgb)
        sum += c;
    return sum / static_cast<double>(rgb.size());
}

double meanDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
    return sum / static_cast<double>(a.size());
}

// In the child process: report what differs on stderr and exit with 1, or exit with 0.
[[noreturn]] void verdict(const std::string& failures) {
    if (failures.empty())
        std::exit(0);
    std::cerr << failures;
    std::exit(1);
}

class ProductionShow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The content step builds the resource tree (and does nothing when it is up to date).
        const std::string content = std::string("cd '") + KRV_SOURCE_DIR + "' && scripts/content >/dev/null";
        contentBuilt = std::system(content.c_str()) == 0;
    }
    void SetUp() override {
        ASSERT_TRUE(contentBuilt) << "scripts/content failed";
        ASSERT_TRUE(GLWindow::open());  // keeps the X server from resetting between the children
        ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
        ASSERT_EQ(0, chdir(KRV_SOURCE_DIR));
    }
    static bool contentBuilt;
};
bool ProductionShow::contentBuilt = false;

}  // namespace

TEST(ProductionFramebuffers, SizesFollowTheQualityLevel) {
    ASSERT_TRUE(GLWindow::open());
    struct Case {
        int quality;
        int offscreen, staging, glowPre, blurPre, blur;  // 0: the window's size
    };
    const Case cases[] = {{0, 1024, 1024, 512, 128, 128}, {1, 1024, 2048, 512, 256, 128},
                          {2, 2048, 0, 1024, 512, 512},   {3, 0, 0, 1024, 512, 256}};
    ScreenMetrics metrics;
    metrics.setResolution(640, 360);
    KRVDemosys::screenMetrics = &metrics;
    for (const Case& c : cases) {
        SCOPED_TRACE("quality " + std::to_string(c.quality));
        metrics.quality = c.quality;
        KRVDemosys::fboDataPool = new DataFBOPool();
        BrimlockResources().DefineResouces();
        EXPECT_EQ(11, KRVDemosys::fboDataPool->size());
        auto width = [](const char* key) { return FBO::getWidth(KRVDemosys::fboDataPool->getFBO(key)); };
        auto expect = [](int size, int window) { return size ? size : window; };
        EXPECT_EQ(640, width("gbuffer"));
        EXPECT_EQ(expect(c.offscreen, 640), width("offscreen1"));
        EXPECT_EQ(expect(c.staging, 640), width("staging0"));
        EXPECT_EQ(c.glowPre, width("glow_pre"));
        EXPECT_EQ(c.blurPre, width("blur_pre"));
        EXPECT_EQ(c.blur, width("blury"));
        EXPECT_EQ(FBO::getDepthBuffer(KRVDemosys::fboDataPool->getFBO("gbuffer")),
                  FBO::getDepthBuffer(KRVDemosys::fboDataPool->getFBO("lightBuffer2")));
        for (const char* key : {"gbuffer", "lightBuffer", "offscreen0", "staging1", "glow_pre", "blurx"})
            EXPECT_TRUE(FBO::isValid(KRVDemosys::fboDataPool->getFBO(key))) << key;
        delete KRVDemosys::fboDataPool;
    }
    // Outside 0 to 3 only the window-sized three exist.
    metrics.quality = 4;
    KRVDemosys::fboDataPool = new DataFBOPool();
    BrimlockResources().DefineResouces();
    EXPECT_EQ(3, KRVDemosys::fboDataPool->size());
    delete KRVDemosys::fboDataPool;
    KRVDemosys::fboDataPool = nullptr;
    KRVDemosys::screenMetrics = nullptr;
    KRVDemosys::TextureList.clear();
    KRVDemosys::ShaderList.clear();
}

static void loadsEverything() {
    std::ostringstream log;
    std::cout.rdbuf(log.rdbuf());
    const auto show = openShow(640, 360);
    std::string f;
    auto check = [&f](const char* what, int expected, int got) {
        if (expected != got)
            f += std::string(what) + ": " + std::to_string(got) + ", not " + std::to_string(expected) + "\n";
    };
    if (!show)
        verdict("the load failed:\n" + log.str());
    check("scenes", 5, KRVDemosys::sceneDataPool->size());
    // Image files: the table's and the speaker faces, concrete and asphalt that scene 4 names. The
    // pool also holds the window-sized framebuffers' attachments.
    check("texture files", 32 + 3, static_cast<int>(KRVDemosys::textureDataPool->getFilemap().size()));
    check("shaders", 35, KRVDemosys::shaderDataPool->size());
    check("framebuffers", 11, KRVDemosys::fboDataPool->size());
    check("effect classes", 13, KRVDemosys::effectTemplateDataPool->size());
    check("instances", 11, KRVDemosys::effectDataPool->size());
    check("progress total", 5 + 32 + 3, KRVDemosys::pBar->getTotalTicks());
    // Ready to run: the loading screen's reveal reaches the right edge (the total counts one step
    // more than the loader ticks).
    const int steps = static_cast<BrimlockProgressBar*>(KRVDemosys::pBar)->revealSteps();
    if (0.18f * static_cast<float>(steps - 1) - 0.9f < 1.0f)
        f += "the loading screen stops short of the right edge (" + std::to_string(steps) + " steps)\n";
    // The timeline's names are the instances' tracks, each instance found under its name.
    std::string last;
    for (const std::string& name : BrimlockResources::timelineNames()) {
        const std::string instance = name.substr(0, name.find('.'));
        if (instance != last && !KRVDemosys::effectDataPool->exist(instance))
            f += "no instance '" + instance + "'\n";
        last = instance;
    }
    if (KRVDemosys::textureDataPool->getTexture("FloorTileNormals.png") == nullptr)
        f += "the floor normal map is not under its file name\n";
    if (log.str().find("uniform not found") != std::string::npos || KRVDemosys::system_error)
        f += "GL errors or missing uniforms while loading\n";
    verdict(f.empty() ? f : f + "--- log ---\n" + log.str());
}

TEST_F(ProductionShow, LoadsEverythingItDefines) {
    EXPECT_EXIT(loadsEverything(), ::testing::ExitedWithCode(0), "");
}

// A frame in the middle of every section of the soundtrack is lit, and differs from the frames of
// the sections before and after it: the show really changes with the music.
static void everySectionShowsItsOwnPicture() {
    std::ostringstream log;
    std::cout.rdbuf(log.rdbuf());
    const auto show = openShow(320, 180);
    if (!show)
        verdict("the load failed:\n" + log.str());
    // Section borders in bars (production/content/music/sections.txt); a bar is 1.6 s.
    const double borders[] = {0, 8, 16, 32, 40, 56, 64, 80, 96, 104, 112, 120, 128, 140, 144.375};
    std::vector<std::vector<unsigned char>> frames;
    std::string f;
    for (std::size_t i = 0; i + 1 < sizeof borders / sizeof borders[0]; ++i) {
        const unsigned int mid = static_cast<unsigned int>((borders[i] + borders[i + 1]) / 2 * 1600);
        show->drawWithHistory(mid, 200, 50);
        frames.push_back(readWindow(320, 180));
        const double brightness = mean(frames.back());
        if (brightness < 2.5)
            f += "section " + std::to_string(i) + " at " + std::to_string(mid) + " ms is black (" +
                 std::to_string(brightness) + ")\n";
        if (i > 0 && meanDifference(frames[i], frames[i - 1]) < 4.0)
            f += "section " + std::to_string(i) + " looks like the one before (" +
                 std::to_string(meanDifference(frames[i], frames[i - 1])) + ")\n";
    }
    verdict(f);
}

TEST_F(ProductionShow, EverySectionShowsItsOwnPicture) {
    EXPECT_EXIT(everySectionShowsItsOwnPicture(), ::testing::ExitedWithCode(0), "");
}
