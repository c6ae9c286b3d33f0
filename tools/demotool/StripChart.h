#pragma once
// The chart of a frame strip: per sample the frame's mean brightness (left axis, percent of white)
// and the music's loudness (right axis, LUFS) as two curves on one time axis, the section
// boundaries as lines with their names, black and repeated frames marked under the curves.
#include <string>
#include <utility>
#include <vector>

#include "tools/compose/SectionTable.h"
#include "tools/demotool/StripFigures.h"

class StripChart {
public:
    // Labels are set in the TrueType face at `fontPath`.
    explicit StripChart(std::string fontPath) : font(std::move(fontPath)) {}

    // Draws the figures over [fromMs, toMs) with the sections that fall in it; throws
    // std::runtime_error naming the file when the picture or the font fails.
    void write(const std::string& path, const StripFigures& figures, const std::vector<SectionRow>& sections,
               unsigned int fromMs, unsigned int toMs) const;

private:
    std::string font;
};
