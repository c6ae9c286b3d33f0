// demotool strip: the show at one frame per interval of show time, small: a contact sheet of the
// frames, a chart of their brightness against the music's loudness, the figures as a table, and a
// summary of what looks wrong (black frames outside the opening and closing fades, frames that do
// not change).
#include <GL/glew.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <vector>

#include "demosys/timing/SteppedTimer.h"
#include "tools/compose/LoudnessMeter.h"
#include "tools/compose/SectionTable.h"
#include "tools/demotool/Commands.h"
#include "tools/demotool/ProgressLine.h"
#include "tools/demotool/ShowSession.h"
#include "tools/demotool/StripChart.h"
#include "tools/demotool/StripFigures.h"
#include "tools/demotool/ToolArgs.h"
#include "tools/pictures/ContactSheet.h"

namespace {
const char* const kHelp =
    "usage: demotool strip [options]\n"
    "  Draws the show (or a range) at one frame per INTERVAL of show time, each frame as\n"
    "  'demotool frame' draws it with the same history (so the same picture), and writes into OUT:\n"
    "    sheet.png   the frames on a contact sheet, labelled with their time (and the section\n"
    "                starting there)\n"
    "    chart.png   per frame its mean brightness and the loudness of the music from that time\n"
    "                over the interval, on one time axis, with the sections marked\n"
    "    strip.csv   time, seconds, section, brightness (mean luma, % of white), loudness (LUFS,\n"
    "                -70 for silence), black (mean below the black level), same (every pixel as\n"
    "                in the frame before)\n"
    "  and prints a summary: black frames outside the fades at the show's very start and end,\n"
    "  frames that repeat the one before, the correlation of brightness and loudness, and both\n"
    "  per section. Ctrl-C stops early and writes what was drawn. Needs an X display (headless:\n"
    "  xvfb-run).\n"
    "options:\n"
    "  --out DIR         where the three files go (default strip; made when missing)\n"
    "  --from TIME       --to TIME   the range (default the whole show)\n"
    "  --interval MS     show time between frames (default 1000)\n"
    "  --size WxH        frame size (default 320x180)\n"
    "  --quality Q       low, medium, high or ultra (default low: the higher ones draw offscreen\n"
    "                    at up to 2048x2048, several times as long for a picture shrunk anyway)\n"
    "  --history MS      played before each frame (default 250: the glows and peaks that follow the\n"
    "                    music have settled; 1000 is frame's default), --fps N its frame rate\n"
    "                    (default 30)\n"
    "  --columns N       frames in a row of the sheet (default 10)\n"
    "  --black PERCENT   the black level: a frame darker on average is black (default 2)\n"
    "  --sections FILE   section table (default production/content/music/sections.txt)\n"
    "  --archive         read resources.7z instead of the resources/ folder\n";

// The contact sheet and the chart both set their labels in this fixed system font.
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Only the signal handler sets this flag, and the loop reads it between frames. volatile
// sig_atomic_t is the type a handler may write.
volatile std::sig_atomic_t interrupted = 0;
void onSignal(int) { interrupted = 1; }

// Mean Rec. 709 luma of bottom-up RGBA pixels, percent of white.
double meanLuma(const std::vector<unsigned char>& rgba) {
    double sum = 0;
    // Steps over whole pixels and ignores alpha. An all-white frame gives 100 %, and pure red
    // gives about 21 %.
    for (size_t i = 0; i < rgba.size(); i += 4)
        sum += 0.2126 * rgba[i] + 0.7152 * rgba[i + 1] + 0.0722 * rgba[i + 2];
    return sum / (rgba.size() / 4) / 255.0 * 100.0;
}

Canvas toCanvas(const std::vector<unsigned char>& rgba, int w, int h) {
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // glReadPixels returns rows bottom-up, so canvas row y reads source row h - 1 - y.
            const unsigned char* p = &rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
            c.set(x, y, Colour(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f), 1.0f);
        }
    return c;
}

std::string sectionAt(const std::vector<SectionRow>& rows, unsigned int ms) {
    std::string name;
    // The last row at or before ms wins, which is the current section when the rows are in time
    // order. Before the first row the name stays empty.
    for (const SectionRow& row : rows)
        if (row.timeMs <= ms)
            name = row.name;
    return name;
}

std::string times(const StripFigures& figures, const std::vector<size_t>& indexes) {
    std::string out;
    for (size_t i = 0; i < indexes.size(); ++i) {
        // At most twelve times are listed, followed by an ellipsis.
        if (i == 12) {
            out += " ...";
            break;
        }
        out += (i ? ", " : "") + ToolArgs::formatTime(figures.samples[indexes[i]].timeMs);
    }
    return out;
}
}  // namespace

int runStrip(const ToolArgs& args, const ProductionHooks& production) {
    if (args.has("help")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    // The command takes no positional arguments; misuse exits with 2.
    if (!args.positional().empty()) {
        std::fprintf(stderr, "demotool strip: unexpected '%s'\n%s", args.positional()[0].c_str(), kHelp);
        return 2;
    }
    // The strip has its own defaults rather than SessionOptions::fromArgs: 320x180 frames at
    // quality 0, which the help calls low.
    SessionOptions options;
    options.width = 320;
    options.height = 180;
    args.size("size", options.width, options.height);
    options.quality = args.quality("quality", 0);
    options.archive = args.has("archive");
    const unsigned int interval = static_cast<unsigned int>(args.integer("interval", 1000, 50, 600000));
    const unsigned int history = static_cast<unsigned int>(args.integer("history", 250, 0, 600000));
    const int fps = args.integer("fps", 30, 1, 1000);
    const int columns = args.integer("columns", 10, 1, 100);
    // Taken as a whole percent and compared against each frame's mean luma.
    const double blackLevel = args.integer("black", 2, 0, 100);
    const std::string outDir = args.text("out", "strip");
    std::vector<SectionRow> rows;
    // A missing or bad section table only warns. With no rows, every section name is empty and the
    // chart has no boundaries.
    try {
        rows = SectionTable::load(args.text("sections", "production/content/music/sections.txt"), 0).rows();
    } catch (const std::exception& e) {
        std::cerr << "demotool strip: no sections: " << e.what() << std::endl;
    }
    const std::optional<unsigned int> fromArg = args.time("from"), toArg = args.time("to");
    // When both ends are given, the range is checked before the window opens. It is checked again
    // afterwards, once the show's start and end have filled any omitted end.
    if (fromArg && toArg && *toArg <= *fromArg) {
        std::cerr << "demotool strip: the range " << ToolArgs::formatTime(*fromArg) << " to "
                  << ToolArgs::formatTime(*toArg) << " is empty" << std::endl;
        return 2;
    }
    std::error_code ec;
    // The output folder is made before the production loads, so a bad path fails early.
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        std::cerr << "demotool strip: cannot make '" << outDir << "': " << ec.message() << std::endl;
        return 1;
    }

    ShowSession session(production);
    std::string error;
    if (!session.open(options, error)) {
        std::cerr << "demotool strip: " << error << std::endl;
        return 1;
    }
    const unsigned int from = fromArg.value_or(session.startTime());
    const unsigned int to = toArg.value_or(session.endTime());
    if (to <= from) {
        std::cerr << "demotool strip: the range " << ToolArgs::formatTime(from) << " to " << ToolArgs::formatTime(to)
                  << " is empty" << std::endl;
        return 2;
    }

    // The music as the meter wants it; each frame gets the loudness from its time over the
    // interval (at least one 400 ms block).
    const PcmData& music = session.stepped()->music();
    // The 16-bit samples become floats in -1..1 by dividing by 32768.
    std::vector<float> stereo(music.samples.size());
    for (size_t i = 0; i < stereo.size(); ++i)
        stereo[i] = music.samples[i] / 32768.0f;
    // A rate of 0 is passed to the meter as 1; the lambda below then skips measuring altogether.
    const LoudnessMeter meter(stereo.data(), static_cast<int64_t>(music.frames()), std::max(music.rate, 1));
    auto loudness = [&](unsigned int ms) {
        // The window starts at ms and lasts the longer of the interval and 400 ms, counted in
        // sample frames. At 44100 Hz with a 1000 ms interval, ms 5000 measures frames 220500 to
        // 264600. The end is cut at the music's length. No rate, an infinite result, or anything
        // quieter than kSilence gives kSilence.
        const int64_t a = static_cast<int64_t>(ms) * music.rate / 1000;
        const int64_t b = static_cast<int64_t>(ms + std::max(interval, 400u)) * music.rate / 1000;
        const double l = music.rate ? meter.integrated(a, std::min<int64_t>(b, music.frames())) : -INFINITY;
        return std::isfinite(l) ? std::max(l, StripFigures::kSilence) : StripFigures::kSilence;
    };

    const auto started = std::chrono::steady_clock::now();
    StripFigures figures(interval, session.startTime(), session.endTime());
    ContactSheet::Layout layout;
    layout.columns = columns;
    layout.thumbWidth = options.width;
    layout.thumbHeight = options.height;
    layout.labelSize = 12.0f;
    layout.labelBand = 26;
    layout.gap = 8;
    ContactSheet sheet(kFont, layout);
    // One frame of RGBA bytes. previous starts empty, so the first frame is never marked "same".
    const size_t pixelCount = static_cast<size_t>(options.width) * options.height * 4;
    std::vector<unsigned char> pixels(pixelCount), previous;
    // Ctrl-C ends the run early with what was drawn so far written out.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    // SIGINT and SIGTERM only set the flag, so the loop finishes the frame in hand and stops at
    // the next check.
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // The range is rounded up to whole intervals: 0 to 10500 at 1000 ms gives 11 frames, the last
    // at 10000.
    const long frames = static_cast<long>((to - from + interval - 1) / interval);
    ProgressLine progress("strip", frames);
    // Rows are read back tightly packed, so the buffer holds exactly width * height * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (long n = 0; n < frames && !interrupted; ++n) {
        StripSample s;
        s.timeMs = from + static_cast<unsigned int>(n) * interval;
        // The history is played at fps, which is 1000 / 30 = 33.3 ms per step by default.
        session.drawWithHistory(s.timeMs, history, 1000.0 / fps);
        glReadPixels(0, 0, options.width, options.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        s.section = sectionAt(rows, s.timeMs);
        s.brightness = meanLuma(pixels);
        s.loudness = loudness(s.timeMs);
        s.black = s.brightness < blackLevel;
        // An exact byte comparison with the previous frame.
        s.same = !previous.empty() && std::memcmp(previous.data(), pixels.data(), pixelCount) == 0;

        // The time is cut to 9 characters when the interval is not whole seconds, and to 5
        // otherwise. The section name is added on the first frame and wherever it differs from the
        // last sample's, compared before this sample is pushed.
        std::string label = ToolArgs::formatTime(s.timeMs).substr(0, interval % 1000 ? 9 : 5);
        if (n == 0 || s.section != figures.samples.back().section)
            label += "  " + s.section;
        // black outranks same in both the label and the tint.
        if (s.black || s.same)
            label += s.black ? "  black" : "  same";
        sheet.add(label, toCanvas(pixels, options.width, options.height),
                  s.black ? Colour(1.0f, 0.35f, 0.3f) : s.same ? Colour(1.0f, 0.6f, 0.2f) : Colour(0.8f, 0.82f, 0.86f));
        figures.samples.push_back(s);
        // The swap makes this frame previous. pixels then holds the older buffer, which is empty
        // after the first frame, so it is resized back to a full frame.
        previous.swap(pixels);
        pixels.resize(pixelCount);
        progress.update(n + 1, ToolArgs::formatTime(s.timeMs));
    }
    progress.finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    if (figures.samples.empty()) {
        std::cerr << "demotool strip: stopped before the first frame; nothing written" << std::endl;
        // 130 is the shell's exit code for a stop by SIGINT (128 + 2).
        return 130;
    }
    // drawnTo ends one interval after the last drawn frame, so an interrupted run's chart stops
    // where drawing stopped.
    const unsigned int drawnTo = figures.samples.back().timeMs + interval;
    const std::string sheetPath = outDir + "/sheet.png", chartPath = outDir + "/chart.png",
                      tablePath = outDir + "/strip.csv";
    // The three files are written in order. The first one that throws ends the run with exit code
    // 1, and the files written before it remain.
    try {
        sheet.write(sheetPath);
        StripChart(kFont).write(chartPath, figures, rows, from, std::min(to, drawnTo));
        figures.writeTable(tablePath);
    } catch (const std::exception& e) {
        std::cerr << "demotool strip: " << e.what() << std::endl;
        return 1;
    }

    if (interrupted)
        std::printf("demotool strip: interrupted after %zu of %ld frames\n", figures.samples.size(), frames);
    std::printf("demotool strip: %zu frames of %dx%d, %s to %s every %u ms, drawn in %.1f s\n",
                figures.samples.size(), options.width, options.height, ToolArgs::formatTime(from).c_str(),
                ToolArgs::formatTime(std::min(to, drawnTo)).c_str(), interval, seconds);
    std::vector<size_t> fades, outside;
    // Each black run's frames go into fades or elsewhere according to the run's atEdge flag.
    for (const StripFigures::Run& run : figures.blackRuns())
        for (size_t i = run.first; i <= run.last; ++i)
            (run.atEdge ? fades : outside).push_back(i);
    std::printf("black frames (mean below %g%%): %zu in the opening and closing fades, %zu elsewhere%s%s\n",
                blackLevel, fades.size(), outside.size(), outside.empty() ? "" : ": ", times(figures, outside).c_str());
    const std::vector<size_t> stills = figures.stills();
    std::printf("repeated frames (as the one before, not black): %zu%s%s\n", stills.size(), stills.empty() ? "" : ": ",
                times(figures, stills).c_str());
    std::printf("brightness against loudness: correlation %.2f over %zu frames\n", figures.correlation(),
                figures.samples.size());
    std::printf("\n%-16s %9s %7s %12s %10s\n", "section", "start", "frames", "brightness", "loudness");
    for (const StripFigures::SectionMean& m : figures.sectionMeans()) {
        unsigned int start = m.startMs;
        // A section's start comes from the table when its name appears there, with the last
        // matching row winning; otherwise the figures' own start is kept.
        for (const SectionRow& row : rows)
            if (row.name == m.name)
                start = row.timeMs;
        std::printf("%-16s %9s %7zu %11.1f%% %6.1f LUFS\n", m.name.empty() ? "(before)" : m.name.c_str(),
                    ToolArgs::formatTime(start).c_str(), m.samples, m.brightness, m.loudness);
    }
    std::printf("\nwrote %s, %s, %s\n", sheetPath.c_str(), chartPath.c_str(), tablePath.c_str());
    // An interrupted run still writes and prints what it has, then exits with 130.
    return interrupted ? 130 : 0;
}
