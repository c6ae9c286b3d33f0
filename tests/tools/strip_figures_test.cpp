// The strip's judgement of its frames: which black runs are the show's opening and closing fades
// and which are faults, and which repeated frames count as a picture that stopped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/demotool/StripFigures.h"

namespace {
// Frames every second from `firstMs` of a show from 0 to `showEnd`, from `flags`: 'b' black, 's'
// same as before, 'B' both.
StripFigures figuresOf(const std::string& flags, unsigned int firstMs = 0, unsigned int showEnd = 10000) {
    StripFigures f(1000, 0, showEnd);
    for (size_t i = 0; i < flags.size(); ++i) {
        StripSample s;
        s.timeMs = firstMs + static_cast<unsigned int>(i) * 1000;
        s.black = flags[i] == 'b' || flags[i] == 'B';
        s.same = flags[i] == 's' || flags[i] == 'B';
        f.samples.push_back(s);
    }
    return f;
}
}  // namespace

TEST(StripFigures, BlackRunsAtTheShowsEdgesAreItsFadesAndOnlyThose) {
    const struct {
        const char* flags;
        std::vector<std::vector<size_t>> runs;  // first, last, at an edge
    } cases[] = {
        {"bB...b....", {{0, 1, 1}, {5, 5, 0}}},
        {"....bb..bB", {{4, 5, 0}, {8, 9, 1}}},
        {".........b", {{9, 9, 1}}},
        {"..........", {}},
        {"bbbbbbbbbb", {{0, 9, 1}}},
    };
    for (const auto& c : cases) {
        const std::vector<StripFigures::Run> runs = figuresOf(c.flags).blackRuns();
        ASSERT_EQ(runs.size(), c.runs.size()) << c.flags;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].first, c.runs[i][0]) << c.flags;
            EXPECT_EQ(runs[i].last, c.runs[i][1]) << c.flags;
            EXPECT_EQ(runs[i].atEdge, c.runs[i][2] == 1) << c.flags;
        }
    }
    // A range cut out of the middle of the show: its first and last frames are not the show's.
    const std::vector<StripFigures::Run> middle = figuresOf("b........b", 20000, 60000).blackRuns();
    ASSERT_EQ(middle.size(), 2u);
    EXPECT_FALSE(middle[0].atEdge);
    EXPECT_FALSE(middle[1].atEdge);
}

TEST(StripFigures, StillsAreRepeatedFramesThatAreNotBlack) {
    EXPECT_EQ(figuresOf(".s.bB.ss..").stills(), (std::vector<size_t>{1, 6, 7}));
}
