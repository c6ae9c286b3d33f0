// compose: renders the soundtrack from its composition folder.
//
//   compose [--bars FROM:TO] [--report] [--font SOUNDFONT] <music folder> <output .mp3 or .wav>
//
// --bars renders an excerpt (bars FROM up to TO) for quick listening tests; --report prints, per
// section, the loudness of the result and the level of every instrument. The .wav output holds
// the exact samples that an .mp3 output would be encoded from. On any error nothing is written,
// the message (file, line, what is wrong) goes to standard error and the exit status is 1.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>

#include "tools/compose/Arranger.h"
#include "tools/compose/AudioFile.h"
#include "tools/compose/Composition.h"
#include "tools/compose/LoudnessMeter.h"
#include "tools/compose/Mastering.h"
#include "tools/compose/Renderer.h"

namespace {

// The arrangement, mastering, the output file and the summary all use this one rate.
const int kRate = 44100;
const char* const kDefaultFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

int usage() {
    std::cerr << "usage: compose [--bars FROM:TO] [--report] [--font SOUNDFONT] <music folder> <output .mp3 or .wav>\n";
    // Status 2 marks bad usage, apart from status 1 for errors while composing.
    return 2;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string formatBar(double bar) {
    char text[32];
    // %g drops trailing zeros: bar 12 prints as 12, and 12.5 as 12.5.
    std::snprintf(text, sizeof text, "%g", bar);
    return text;
}

// Silence maps to minus infinity dB rather than calling log10 on zero.
double db(double power) { return power > 0 ? 10.0 * std::log10(power) : -INFINITY; }

void report(const Composition& c, const Arrangement& a, const Renderer::Options& o, const std::vector<float>& premaster,
            const std::vector<float>& mastered, const Renderer::StemLevels& levels) {
    // Loudness is measured on the mastered samples and levels on the premaster; both buffers are
    // interleaved stereo starting at frame o.from, hence the offsets below.
    LoudnessMeter meter(mastered.data(), static_cast<int64_t>(mastered.size() / 2), a.rate);
    const auto& rows = c.table.rows();
    std::printf("%-8s %4s  %-12s %6s  levels below the mix (dB)\n", "time", "bar", "section", "LUFS");
    // The last table row only marks the end, so each section runs from one row's bar to the next;
    // sections outside the rendered range are skipped.
    for (size_t s = 0; s + 1 < rows.size(); ++s) {
        const int64_t from = std::max(o.from, a.frameOfBar(rows[s].bar)), to = std::min(o.to, a.frameOfBar(rows[s + 1].bar));
        if (from >= to)
            continue;
        double mix = 0;
        for (int64_t f = from - o.from; f < to - o.from; ++f)
            mix += premaster[2 * f] * premaster[2 * f] + premaster[2 * f + 1] * premaster[2 * f + 1];
        // The time prints as minutes:seconds, e.g. 125300 ms as 02:05.3.
        std::printf("%02u:%04.1f %5g  %-12s %6.1f ", rows[s].timeMs / 60000, (rows[s].timeMs % 60000) / 1000.0, rows[s].bar,
                    rows[s].name.c_str(), meter.integrated(from - o.from, to - o.from));
        for (size_t i = 0; i < c.instruments.size(); ++i) {
            const double level = db(levels.power[i][s]) - db(mix);
            // Instruments more than 60 dB below the mix are left out.
            if (level > -60)
                std::printf(" %s %.0f", c.instruments[i].name.c_str(), level);
        }
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    std::string bars, font = kDefaultFont, folder, output;
    bool wantReport = false;
    // The first bare argument is the folder and the second the output; a third one, an unknown
    // option or an option missing its value all give usage.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--bars" && i + 1 < argc)
            bars = argv[++i];
        else if (arg == "--font" && i + 1 < argc)
            font = argv[++i];
        else if (arg == "--report")
            wantReport = true;
        else if (!arg.empty() && arg[0] == '-')
            return usage();
        else if (folder.empty())
            folder = arg;
        else if (output.empty())
            output = arg;
        else
            return usage();
    }
    if (output.empty() || !(endsWith(output, ".mp3") || endsWith(output, ".wav")))
        return usage();
    try {
        const Composition c = Composition::load(folder);
        const Arrangement a = Arranger::arrange(c, kRate);
        Renderer::Options o;
        o.soundFont = font;
        // By default the whole song is rendered.
        o.to = a.frames;
        if (!bars.empty()) {
            double fromBar = 0, toBar = 0;
            char colon = 0;
            int used = 0;
            // %n stores how many characters were read, so trailing text is rejected: "8:16" gives
            // 8, ':' and 16 with used 4, while "8:16x" has used 4 of 5.
            if (std::sscanf(bars.c_str(), "%lf%c%lf%n", &fromBar, &colon, &toBar, &used) != 3 || colon != ':' ||
                used != static_cast<int>(bars.size()) || fromBar < 0 || toBar <= fromBar)
                throw std::runtime_error("--bars " + bars + ": expected FROM:TO, FROM below TO");
            o.from = a.frameOfBar(fromBar);
            // A TO past the song is cut to its end; a FROM at or past the end is reported along
            // with the bar where the song ends.
            o.to = std::min(a.frames, a.frameOfBar(toBar));
            if (o.from >= o.to)
                throw std::runtime_error("--bars " + bars + ": the song ends at bar " + formatBar(c.table.end().bar));
        }
        Renderer::StemLevels levels;
        // Stem levels are gathered only when a report is wanted.
        std::vector<float> mix = Renderer::render(c, a, o, wantReport ? &levels : nullptr);
        std::vector<float> premaster;
        // The copy keeps the unmastered samples for the report's levels.
        if (wantReport)
            premaster = mix;
        const Mastering::Result m = Mastering::master(mix, kRate, c.song, o.to == a.frames);
        if (endsWith(output, ".wav"))
            AudioFile::writeWav(output, mix, kRate);
        else
            AudioFile::writeMp3(output, mix, kRate);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const double range = LoudnessMeter(mix.data(), static_cast<int64_t>(mix.size() / 2), kRate).range();
        // The music length comes from the rendered range; the wall time is counted from program
        // start, loading included.
        std::printf("compose: %s: %.3f s of music in %.1f s; %.1f LUFS, true peak %.2f dBTP, range %.1f LU\n",
                    output.c_str(), static_cast<double>(o.to - o.from) / kRate, seconds, m.loudness, m.truePeak, range);
        if (wantReport)
            report(c, a, o, premaster, mix, levels);
    } catch (const std::exception& e) {
        std::cerr << "compose: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
