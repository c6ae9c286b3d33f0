#pragma once
// The real production loaded into a window and played at times of our choosing instead of the
// music's: before each frame the music is moved to that time, so the spectrum the scenes read is
// the music's there, and the frame is drawn exactly as the main loop draws it (view, clear,
// timeline, release of marked framebuffers) and read back from the window. Used by showstrip and by the show tests.
// Runs from the project root on the loose resource tree (scripts/content must have built it).
// Owns the Demo, the production's definition and shader cache; the loader deletes the progress bar.
#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "demosys/app/Demo.h"
#include "demosys/core/KRVDemosys.h"
#include "demosys/core/ScreenMetrics.h"
#include "demosys/gpu/FBO.h"
#include "demosys/pools/DataFBOPool.h"
#include "demosys/timeline/TrackSystem.h"
#include "demosys/timing/Timer.h"
#include "krvutils/KRVIO.h"
#include "production/BrimlockProgressBar.h"
#include "production/BrimlockResources.h"
#include "production/BrimlockShaderCache.h"

namespace showstep {

// One frame read back from the window: RGB, rows bottom first.
struct Frame {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    // Mean of all channels, 0 to 255.
    double meanBrightness() const {
        if (rgb.empty())
            return 0.0;
        std::uint64_t sum = 0;
        for (unsigned char c : rgb)
            sum += c;
        return static_cast<double>(sum) / static_cast<double>(rgb.size());
    }
    // Mean absolute difference per channel to another frame of the same size, 0 to 255.
    double difference(const Frame& other) const {
        if (other.rgb.size() != rgb.size() || rgb.empty())
            return 255.0;
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < rgb.size(); ++i)
            sum += static_cast<unsigned>(rgb[i] > other.rgb[i] ? rgb[i] - other.rgb[i] : other.rgb[i] - rgb[i]);
        return static_cast<double>(sum) / static_cast<double>(rgb.size());
    }
};

class Show {
public:
    // Opens a width x height window at the quality level (0 Low .. 3 Ultra) and loads the
    // production; ok() tells whether the load succeeded, the log holds why not.
    Show(int width, int height, int quality)
        : cache(new BrimlockShaderCache()), definition(new BrimlockResources()), demo(0, nullptr) {
        metrics.setResolution(width, height);
        metrics.setFullscreen(false);
        metrics.quality = quality;
        KRVDemosys::pBar = new BrimlockProgressBar();
        KRVDemosys::shaderCache = cache.get();
        KRVDemosys::resources = definition.get();
        loaded = demo.load(&metrics, KRVIO::KRV_RESOURCES_FLAT);
        demo.init();
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        if (loaded)
            KRVDemosys::timer->play();
    }
    ~Show() {
        demo.dispose();
        KRVDemosys::shaderCache = nullptr;
        KRVDemosys::resources = nullptr;
    }
    Show(const Show&) = delete;
    Show& operator=(const Show&) = delete;

    bool ok() const { return loaded; }

    // Draws the show at `time` ms, `frameTime` ms after the previous frame, as the main loop does.
    void draw(unsigned int time, unsigned int frameTime) {
        KRVDemosys::timer->setTime(time);
        FBO::bind(nullptr);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        KRVDemosys::screenMetrics->setView();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        KRVDemosys::tracks->processSystem(time, time * 20 / 1000, frameTime);
        KRVDemosys::fboDataPool->clearFlaggedFBOs();
    }

    // The window's back buffer as it stands.
    Frame read() {
        Frame f;
        f.width = metrics.getWidth();
        f.height = metrics.getHeight();
        f.rgb.resize(static_cast<std::size_t>(f.width) * f.height * 3);
        FBO::bind(nullptr);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, f.width, f.height, GL_RGB, GL_UNSIGNED_BYTE, f.rgb.data());
        return f;
    }

private:
    ScreenMetrics metrics;
    std::unique_ptr<BrimlockShaderCache> cache;
    std::unique_ptr<BrimlockResources> definition;
    Demo demo;
    bool loaded = false;
};

}  // namespace showstep
