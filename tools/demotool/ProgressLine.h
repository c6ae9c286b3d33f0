#pragma once
// A progress bar on standard error for long runs: done / total, the rate, and the time left at
// that rate. Redrawn in place at most a few times a second on a terminal, every tenth otherwise.
#include <chrono>
#include <string>

class ProgressLine {
public:
    ProgressLine(std::string label, long total);
    // `done` units so far; `detail` is shown after the bar.
    void update(long done, const std::string& detail);
    // Ends the line.
    void finish();

private:
    std::string label;
    long total;
    bool terminal;
    std::chrono::steady_clock::time_point started, shown;
    long lastTenth = -1;
};
