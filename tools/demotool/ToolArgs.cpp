/*
 * Parses the arguments once in the constructor into a name-to-value map and a list of positional
 * words. The getters then read and check single values on request and throw std::runtime_error
 * with a message for the user when a value does not fit.
 */
#include "tools/demotool/ToolArgs.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "demosys/timing/KRVTime.h"

ToolArgs::ToolArgs(int argc, char** argv, int first, const std::set<std::string>& valued,
                   const std::set<std::string>& flags, const std::set<std::string>& optional) {
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        // Anything not starting with "--", and a bare "--", is positional, so a single-dash word
        // such as -x is kept as a word too.
        if (arg.rfind("--", 0) != 0 || arg == "--") {
            words.push_back(arg);
            continue;
        }
        const std::string name = arg.substr(2);
        if (name == "help" || flags.count(name)) {
            // Flags store an empty value, and has() is what tells that they were given. A repeated
            // option overwrites its earlier value.
            values[name] = "";
        } else if (optional.count(name)) {
            // An optional option takes the next word only when there is one and it does not start
            // with "--".
            const bool given = i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0;
            values[name] = given ? argv[++i] : "";
        } else if (valued.count(name)) {
            if (i + 1 >= argc)
                throw std::runtime_error("option " + arg + " needs a value");
            // A valued option takes the next word even if it starts with "--".
            values[name] = argv[++i];
        } else {
            throw std::runtime_error("unknown option " + arg);
        }
    }
}

std::string ToolArgs::text(const std::string& name, const std::string& fallback) const {
    auto it = values.find(name);
    return it == values.end() ? fallback : it->second;
}

int ToolArgs::integer(const std::string& name, int fallback, int low, int high) const {
    if (!has(name))
        return fallback;
    const std::string& v = values.at(name);
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    // strtol parses "" as 0 and stops at trailing text, so an empty value and a leftover end are
    // both rejected, as in "12px".
    if (v.empty() || *end || n < low || n > high)
        throw std::runtime_error("--" + name + " wants a whole number from " + std::to_string(low) + " to " +
                                 std::to_string(high) + ", not '" + v + "'");
    return static_cast<int>(n);
}

void ToolArgs::size(const std::string& name, int& width, int& height) const {
    if (!has(name))
        return;
    const std::string& v = values.at(name);
    int w = 0, h = 0, used = 0;
    // %n records how many characters matched, so "1280x720p" fails the length check.
    if (std::sscanf(v.c_str(), "%dx%d%n", &w, &h, &used) != 2 || used != static_cast<int>(v.size()) || w < 16 ||
        h < 16 || w > 8192 || h > 8192)
        throw std::runtime_error("--" + name + " wants WIDTHxHEIGHT (e.g. 1280x720), not '" + v + "'");
    width = w;
    height = h;
}

int ToolArgs::quality(const std::string& name, int fallback) const {
    if (!has(name))
        return fallback;
    const std::string& v = values.at(name);
    const char* const names[] = {"low", "medium", "high", "ultra"};
    for (int i = 0; i < 4; ++i)
        if (v == names[i])
            return i;
    throw std::runtime_error("--" + name + " wants low, medium, high or ultra, not '" + v + "'");
}

std::optional<unsigned int> ToolArgs::time(const std::string& name) const {
    if (!has(name))
        return std::nullopt;
    return parseTime(text(name, ""));
}

unsigned int ToolArgs::parseTime(const std::string& text) {
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
        const unsigned long row = std::strtoul(text.c_str(), nullptr, 10);
        if (row > 20u * 60 * 60 * 24)
            throw std::runtime_error("row " + text + " is out of range");
        // A row is 50 ms (20 rows a second): row 40 gives 2000 ms. The limit above allows a day's
        // worth of rows.
        return static_cast<unsigned int>(row * 50);
    }
    int m = 0, s = 0, ms = 0, used = 0;
    if (std::sscanf(text.c_str(), "%d:%d:%d%n", &m, &s, &ms, &used) != 3 || used != static_cast<int>(text.size()) ||
        m < 0 || s < 0 || s >= 60 || ms < 0 || ms >= 1000)
        throw std::runtime_error("time '" + text + "' is neither mm:ss:mmm nor a row number");
    return KRVTime(m, s, ms).getTicks();
}

std::string ToolArgs::formatTime(unsigned int ms) {
    char buffer[32];
    // 75250 ms formats as "01:15:250"; minutes beyond 99 take more digits.
    std::snprintf(buffer, sizeof buffer, "%02u:%02u:%03u", ms / 60000, ms / 1000 % 60, ms % 1000);
    return buffer;
}
