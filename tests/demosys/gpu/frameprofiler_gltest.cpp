// The frame profiler on llvmpipe: stretches become rows by path, nested and summed per frame,
// with GPU times from timestamp queries; nothing is recorded without a current profiler.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demosys/gpu/FrameProfiler.h"
#include "support/GLWindow.h"

namespace {

// Enough full-window quads that the GPU takes measurable time.
void drawWork(int quads) {
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    for (int i = 0; i < quads; ++i) {
        glColor4f(0.001f, 0.001f, 0.001f, 1);
        glBegin(GL_QUADS);
        glVertex2f(-1, -1);
        glVertex2f(1, -1);
        glVertex2f(1, 1);
        glVertex2f(-1, 1);
        glEnd();
    }
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
}

std::vector<std::string> names(const std::vector<FrameProfiler::Row>& rows) {
    std::vector<std::string> n;
    for (const auto& r : rows)
        n.push_back(r.name + "@" + std::to_string(r.depth));
    return n;
}

TEST(FrameProfiler, StretchesNestAsPathsAndRepeatsInAFrameAddUp) {
    ASSERT_TRUE(GLWindow::open());
    FrameProfiler profiler;
    EXPECT_TRUE(profiler.hasGpuTimes());
    FrameProfiler::setCurrent(&profiler);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        profiler.beginFrame();
        { FrameScope first("scene"); }  // entered once before its passes, as a predraw would be
        { FrameScope between("camera"); }
        {
            FrameScope effect("scene");
            FrameScope pass("lights");
            drawWork(40);
        }
        {
            FrameScope effect("scene");  // a second step of the same instance: the same rows
            FrameScope pass("lights");
            drawWork(40);
            pass.end();
            FrameScope after("combine");  // after an early end, a sibling of the pass
        }
        FrameScope open("post");  // still open at the end of the frame: ended there
        const std::vector<FrameProfiler::Row> rows = profiler.endFrame();
        // Each row followed by those inside it.
        EXPECT_EQ((std::vector<std::string>{"scene@0", "scene/lights@1", "scene/combine@1", "camera@0", "post@0"}),
                  names(rows));
        ASSERT_EQ(5u, rows.size());
        EXPECT_GT(rows[1].gpuMs, 0.0);
        EXPECT_GE(rows[0].gpuMs, rows[1].gpuMs);
        EXPECT_GE(rows[0].cpuMs, rows[1].cpuMs);
        EXPECT_GT(rows[1].cpuMs, 0.0);
        EXPECT_EQ("  lights", FrameProfiler::Row::label(rows[1].name, rows[1].depth));
    }
    FrameProfiler::setCurrent(nullptr);
}

TEST(FrameProfiler, WithoutACurrentProfilerScopesRecordNothing) {
    ASSERT_TRUE(GLWindow::open());
    FrameProfiler profiler;
    profiler.beginFrame();
    {
        FrameScope scope("unseen");
        drawWork(1);
    }
    EXPECT_TRUE(profiler.endFrame().empty());
    {
        FrameProfiler gone;
        FrameProfiler::setCurrent(&gone);
    }
    EXPECT_EQ(nullptr, FrameProfiler::current());  // a profiler that ends is no longer current
}

}  // namespace
