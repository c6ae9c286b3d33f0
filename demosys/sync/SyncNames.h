#pragma once
#include <string>

// How the timeline looks in a sync editor: every track is "group:track", one group per effect
// instance. A parameter is "<instance>:<param>"; the instance's intervals are on/off tracks
// "<instance>:.on@<target>", one per framebuffer its intervals draw into; its priority is
// "<instance>:.priority". Parameter names hold no dots, so the three never clash.
//
// The editor's four interpolations (0 step, 1 linear, 2 smooth, 3 ramp) have equals among ours;
// ease-in shows as ramp and ease-out as smooth, and a code of our own beyond those as linear.
class SyncNames {
public:
    enum Kind { PARAMETER, INTERVALS, PRIORITY };
    static const int kEditorTypes = 4;

    // A track name taken apart: instance, and the parameter or the target.
    struct Parsed {
        Kind kind = PARAMETER;
        std::string instance;
        std::string name;
    };

    static std::string parameter(const std::string& instance, const std::string& param);
    static std::string intervals(const std::string& instance, const std::string& target);
    static std::string priority(const std::string& instance);
    // False with the reason when the name is none of the three forms.
    static bool parse(const std::string& trackName, Parsed& out, std::string& error);

    // The editor's type that shows our interpolation code.
    static int toEditor(int code);
    // Our code for the editor's type (0..3).
    static int fromEditor(int type);
};
