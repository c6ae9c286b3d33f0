#pragma once
// The song's section table: where each section starts (time and bar) and its name, read from the
// plain-text file that the renderer arranges the song by and that timeline tools read too.
//
// Format, one section a line, in order; "#" starts a comment:
//   mm:ss.mmm  BAR  NAME
// BAR may be fractional (144.375); the time must be the bar's time at the song's tempo, to the
// millisecond. The last line is named "end": where the music is over.
#include <string>
#include <vector>

struct SectionRow {
    unsigned int timeMs = 0;
    double bar = 0;
    std::string name;
    int line = 0;  // in the file, for messages
};

class SectionTable {
public:
    // Reads and checks the table against the tempo (a tempo of 0 skips the check of the bars'
    // times, for readers that only need the sections); throws std::runtime_error naming the file
    // and line of the fault.
    static SectionTable load(const std::string& path, double beatsPerMinute);

    const std::vector<SectionRow>& rows() const { return rows_; }  // the sections, then "end"
    const SectionRow& end() const { return rows_.back(); }

private:
    std::vector<SectionRow> rows_;
};
