/*
 * Parses the section table line by line, stripping comments and skipping blank lines. Each row is
 * checked as it is read: the time format, a non-negative bar, the bar's time at the tempo, bars
 * that rise strictly from 0, and nothing after the end row. Every fault throws through fail with
 * the path and line number.
 */
#include "tools/compose/SectionTable.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const std::string& path, int line, const std::string& what) {
    throw std::runtime_error(path + ":" + std::to_string(line) + ": " + what);
}

bool parseTime(const std::string& s, unsigned int& ms) {
    unsigned int m = 0, sec = 0, milli = 0;
    char c1 = 0, c2 = 0;
    int used = 0;
    // The time must be exactly nine characters with seconds below 60. For example, "01:05.250"
    // gives (60 + 5) × 1000 + 250 = 65250 ms.
    if (std::sscanf(s.c_str(), "%u%c%u%c%3u%n", &m, &c1, &sec, &c2, &milli, &used) != 5 || c1 != ':' || c2 != '.' ||
        used != static_cast<int>(s.size()) || sec >= 60 || s.size() != 9)
        return false;
    ms = (m * 60 + sec) * 1000 + milli;
    return true;
}

}  // namespace

SectionTable SectionTable::load(const std::string& path, double beatsPerMinute) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error(path + ": cannot be read");
    SectionTable table;
    // Four beats a bar: at 150 bpm a bar lasts 1600 ms, so bar 144.375 must start at 03:51.000.
    const double msPerBar = 4 * 60000.0 / beatsPerMinute;
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        text = text.substr(0, text.find('#'));
        std::istringstream line(text);
        std::string time, bar, name, extra;
        if (!(line >> time))
            continue;
        // A row after end is refused here, before its fields are parsed.
        if (!table.rows_.empty() && table.end().name == "end")
            fail(path, lineNo, "a section after \"end\"");
        if (!(line >> bar >> name) || (line >> extra))
            fail(path, lineNo, "expected: mm:ss.mmm BAR NAME");
        SectionRow row;
        row.line = lineNo;
        row.name = name;
        if (!parseTime(time, row.timeMs))
            fail(path, lineNo, "time \"" + time + "\" is not mm:ss.mmm");
        char* stop = nullptr;
        row.bar = std::strtod(bar.c_str(), &stop);
        // Trailing characters leave stop on a non-zero character. !(bar >= 0) rejects NaN as well
        // as negative bars.
        if (bar.empty() || *stop || !(row.bar >= 0))
            fail(path, lineNo, "bar \"" + bar + "\" is not a number");
        // A difference of less than 1 ms is accepted, which absorbs the rounding of times to the
        // millisecond.
        if (beatsPerMinute > 0 && std::fabs(row.bar * msPerBar - row.timeMs) >= 1.0)
            fail(path, lineNo, "bar " + bar + " starts at " + std::to_string(std::lround(row.bar * msPerBar)) +
                                   " ms, not at " + time);
        // The first row must be bar 0, and every later bar must be strictly greater than the one
        // before.
        if (table.rows_.empty() ? row.bar != 0 : row.bar <= table.end().bar)
            fail(path, lineNo, table.rows_.empty() ? "the first section must start at bar 0"
                                                   : "sections must follow each other in time");
        table.rows_.push_back(row);
    }
    // The table needs at least one section plus the end row.
    if (table.rows_.size() < 2 || table.end().name != "end")
        fail(path, lineNo, "the table must list at least one section and end with \"end\"");
    return table;
}
