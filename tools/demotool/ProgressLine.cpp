/*
 * Prints one progress line on standard error. On a terminal it is redrawn in place; otherwise each
 * print is a new line.
 */
#include "tools/demotool/ProgressLine.h"

#include <unistd.h>

#include <cstdio>

// total is clamped to 1 so the divisions never see zero, and shown starts a second back so the
// first update on a terminal draws at once.
ProgressLine::ProgressLine(std::string label, long total)
    : label(std::move(label)), total(total > 0 ? total : 1), terminal(isatty(2)),
      started(std::chrono::steady_clock::now()), shown(started - std::chrono::seconds(1)) {}

void ProgressLine::update(long done, const std::string& detail) {
    const auto now = std::chrono::steady_clock::now();
    const long tenth = done * 10 / total;
    // On a terminal a redraw waits 250 ms unless done has reached total. Elsewhere only a new
    // tenth prints, so 37 of 120 is tenth 3.
    if (terminal ? now - shown < std::chrono::milliseconds(250) && done < total : tenth == lastTenth)
        return;
    shown = now;
    lastTenth = tenth;
    const double seconds = std::chrono::duration<double>(now - started).count();
    const double rate = seconds > 0 ? done / seconds : 0;
    const long left = rate > 0 ? static_cast<long>((total - done) / rate + 0.5) : -1;
    const int width = 30, filled = static_cast<int>(done * width / total);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(width - filled), '-');
    char remaining[32] = "--:--";
    if (left >= 0)
        std::snprintf(remaining, sizeof remaining, "%ld:%02ld", left / 60, left % 60);
    std::fprintf(stderr, "%s%s [%s] %3ld%% %s  %.1f/s  left %s%s", terminal ? "\r" : "", label.c_str(), bar.c_str(),
                 done * 100 / total, detail.c_str(), rate, remaining, terminal ? "\033[K" : "\n");
    std::fflush(stderr);
}

void ProgressLine::finish() {
    if (terminal)
        std::fputc('\n', stderr);
}
