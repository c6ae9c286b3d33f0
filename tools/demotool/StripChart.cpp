/*
 * Renders strip figures as a PNG. The canvas width comes from the time span. The layers are a grid
 * with brightness percent on the left and LUFS on the right, time ticks, section lines, the two
 * curves, marks for black and repeated frames, and a legend. Every layer uses the same three
 * coordinate mappings, so curves, ticks and marks line up.
 */
#include "tools/demotool/StripChart.h"

#include <algorithm>
#include <cmath>

#include "tools/demotool/ToolArgs.h"
#include "tools/pictures/Canvas.h"
#include "tools/pictures/Font.h"
#include "tools/pictures/PngFile.h"
#include "tools/pictures/Shapes.h"

namespace {
const int kLeft = 64, kRight = 72, kTop = 56, kBottom = 64, kPlotHeight = 320;
const double kLoudMin = -60.0, kLoudMax = 0.0;
const Colour kBackground(0.07f, 0.07f, 0.085f), kGrid(0.2f, 0.2f, 0.23f), kText(0.8f, 0.82f, 0.86f);
const Colour kBrightness(1.0f, 0.78f, 0.3f), kLoudness(0.35f, 0.8f, 1.0f);
const Colour kBlack(1.0f, 0.25f, 0.2f), kSame(1.0f, 0.55f, 0.1f);

// An anti-aliased line from a to b, `halfWidth` pixels either side.
void stroke(Canvas& canvas, float ax, float ay, float bx, float by, float halfWidth, const Colour& colour) {
    // The mask covers only the segment's bounding box, padded by the half width plus two pixels
    // for the soft edge. The endpoints are shifted into that box, and the mask is laid back at x0,
    // y0.
    const int pad = static_cast<int>(std::ceil(halfWidth)) + 2;
    const int x0 = static_cast<int>(std::floor(std::min(ax, bx))) - pad;
    const int y0 = static_cast<int>(std::floor(std::min(ay, by))) - pad;
    const int w = static_cast<int>(std::ceil(std::max(ax, bx))) + pad - x0;
    const int h = static_cast<int>(std::ceil(std::max(ay, by))) + pad - y0;
    const Field mask = Shapes::mask(w, h, [&](float x, float y) {
        return Shapes::segment(x, y, ax - x0, ay - y0, bx - x0, by - y0, halfWidth);
    });
    canvas.over(mask, x0, y0, colour);
}

void box(Canvas& canvas, int x, int y, int w, int h, const Colour& colour) {
    // A solid field of full coverage, composited in the given colour.
    canvas.over(Field(w, h, 1.0f), x, y, colour);
}
}  // namespace

void StripChart::write(const std::string& path, const StripFigures& figures, const std::vector<SectionRow>& sections,
                       unsigned int fromMs, unsigned int toMs) const {
    const std::vector<StripSample>& samples = figures.samples;
    // The span is in seconds and is at least one millisecond, so the mappings never divide by
    // zero.
    const double span = std::max(1u, toMs - fromMs) / 1000.0;
    // Six pixels per second, kept between 560 and 2400: a 60 s range gets 560 and a 300 s range
    // gets 1800.
    const int plotWidth = std::clamp(static_cast<int>(span * 6.0), 560, 2400);
    Canvas chart(kLeft + plotWidth + kRight, kTop + kPlotHeight + kBottom);
    chart.fill(kBackground);
    Font text(font);
    auto label = [&](const std::string& s, float x, float y, const Colour& colour, float size = 11.0f) {
        chart.over(text.line(s, size), static_cast<int>(x), static_cast<int>(y), colour);
    };

    // Five steps of a multiple of 5 %, at least up to 25 %.
    double brightMax = 25.0;
    for (const StripSample& s : samples)
        brightMax = std::max(brightMax, s.brightness);
    // Rounded up to a multiple of 25 and capped at 100, so each of the five grid steps is whole; a
    // peak of 37 % gives a scale of 50 %.
    brightMax = std::min(100.0, std::ceil(brightMax / 25.0) * 25.0);
    const float bottom = static_cast<float>(kTop + kPlotHeight);
    auto xOf = [&](double ms) { return static_cast<float>(kLeft + (ms - fromMs) / 1000.0 / span * plotWidth); };
    auto yOfBright = [&](double b) { return bottom - static_cast<float>(b / brightMax * kPlotHeight); };
    auto yOfLoud = [&](double l) {
        // Loudness is clamped to -60..0 LUFS and mapped linearly, so -30 lands halfway up the
        // plot.
        const double t = (std::clamp(l, kLoudMin, kLoudMax) - kLoudMin) / (kLoudMax - kLoudMin);
        return bottom - static_cast<float>(t * kPlotHeight);
    };

    // Grid: five steps on both axes, time ticks every 1, 10, 30 or 60 s.
    for (int i = 0; i <= 5; ++i) {
        const float y = bottom - i * kPlotHeight / 5.0f;
        stroke(chart, kLeft, y, static_cast<float>(kLeft + plotWidth), y, 0.5f, kGrid);
        label(std::to_string(static_cast<int>(brightMax * i / 5)) + "%", 8, y - 6, kBrightness);
        label(std::to_string(static_cast<int>(kLoudMin + (kLoudMax - kLoudMin) * i / 5)), kLeft + plotWidth + 8,
              y - 6, kLoudness);
    }
    // Over 600 s there is a tick per minute, over 120 s every 30 s, over 20 s every 10 s, and
    // otherwise every second.
    const unsigned int tick = span > 600 ? 60000 : span > 120 ? 30000 : span > 20 ? 10000 : 1000;
    // The first tick is fromMs rounded up to the step, so a range from 12500 with 10 s ticks
    // starts at 20000.
    for (unsigned int t = (fromMs + tick - 1) / tick * tick; t <= toMs; t += tick) {
        const float x = xOf(t);
        stroke(chart, x, bottom, x, bottom + 6, 0.5f, kText);
        label(ToolArgs::formatTime(t).substr(0, 5), x - 14, bottom + 24, kText);
    }

    // Section boundaries, their names on two alternating lines so neighbours do not overlap.
    int line = 0;
    for (const SectionRow& row : sections) {
        if (row.timeMs < fromMs || row.timeMs > toMs)
            continue;
        const float x = xOf(row.timeMs);
        stroke(chart, x, static_cast<float>(kTop - 4), x, bottom, 0.6f, Colour(0.45f, 0.45f, 0.5f));
        // The "end" row gets its boundary line but no name.
        if (row.name != "end")
            label(row.name, x + 3, static_cast<float>(kTop - 40 + 16 * (line++ % 2)), kText, 10.0f);
    }

    // The curves, each sample drawn over its interval's middle.
    const double half = figures.intervalMs() / 2.0;
    // Each segment joins two neighbouring samples, so fewer than two samples draw no curves.
    for (size_t i = 1; i < samples.size(); ++i) {
        const float x0 = xOf(samples[i - 1].timeMs + half), x1 = xOf(samples[i].timeMs + half);
        stroke(chart, x0, yOfLoud(samples[i - 1].loudness), x1, yOfLoud(samples[i].loudness), 1.1f, kLoudness);
        stroke(chart, x0, yOfBright(samples[i - 1].brightness), x1, yOfBright(samples[i].brightness), 1.3f,
               kBrightness);
    }
    // Black and repeated frames as marks under the plot.
    for (const StripSample& s : samples) {
        if (!s.black && !s.same)
            continue;
        // Each mark spans one interval and is at least 2 px wide. A frame that is both black and
        // repeated takes the black row and colour.
        const int x = static_cast<int>(xOf(s.timeMs)), w = std::max(2, static_cast<int>(xOf(s.timeMs + figures.intervalMs())) - x);
        box(chart, x, static_cast<int>(bottom) + (s.black ? 8 : 14), w, 5, s.black ? kBlack : kSame);
    }

    float x = kLeft;
    for (const auto& entry : {std::make_pair("brightness (mean, % of white)", kBrightness),
                              std::make_pair("loudness (LUFS)", kLoudness), std::make_pair("black frames", kBlack),
                              std::make_pair("repeated frames", kSame)}) {
        label(entry.first, x, kTop + kPlotHeight + 44, entry.second);
        // Each legend entry starts after the rendered width of the one before it plus 24 px.
        x += text.line(entry.first, 11.0f).width() + 24;
    }
    PngFile::write(path, chart, 3, false);
}
