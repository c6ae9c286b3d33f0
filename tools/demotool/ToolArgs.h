#pragma once
// The command line of one subcommand: positional words and "--name value" options, checked
// against the options the subcommand knows. Values are parsed on request; every fault is thrown
// as std::runtime_error with a message for the user.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class ToolArgs {
public:
    // `valued`: options that take a value; `flags`: options that take none; `optional`: options
    // that take the next word as their value unless it is missing or another option (then "").
    // "--help" is always known.
    ToolArgs(int argc, char** argv, int first, const std::set<std::string>& valued,
             const std::set<std::string>& flags, const std::set<std::string>& optional = {});

    bool has(const std::string& name) const { return values.count(name) != 0; }
    const std::vector<std::string>& positional() const { return words; }
    std::string text(const std::string& name, const std::string& fallback) const;
    int integer(const std::string& name, int fallback, int low, int high) const;
    // WxH with both at least 16.
    void size(const std::string& name, int& width, int& height) const;
    // low, medium, high or ultra (0..3).
    int quality(const std::string& name, int fallback) const;
    // The option's time (parseTime), or none when it is absent. Commands read their times before
    // loading the production, so that a mistyped time fails at once.
    std::optional<unsigned int> time(const std::string& name) const;

    // A time as mm:ss:mmm (seconds below 60) or a timeline row (20 a second), in milliseconds.
    static unsigned int parseTime(const std::string& text);
    // mm:ss:mmm.
    static std::string formatTime(unsigned int ms);

private:
    std::map<std::string, std::string> values;
    std::vector<std::string> words;
};
