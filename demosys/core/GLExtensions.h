#pragma once
// What the GL implementation offers: the extension names it reports, a checklist of required
// names, and a few implementation limits (static, 0 until queried). Created once after the GL
// context exists (the loader keeps it in KRVDemosys::glExtensions and deletes it at shutdown).
#include <map>
#include <string>
#include <vector>

class GLExtensions {
public:
    // Reads the extension string and the limits; needs a current GL context.
    GLExtensions();

    // Whether exactly this name was reported (a prefix of a reported name is not enough).
    bool isSupported(std::string name);
    void addToChecklist(std::string name);
    // Checks the whole checklist, recording the names not reported; true when none is missing.
    bool isSupported();
    std::string getErrorMessage();
    // The reported names in ascending order, each followed by a space, then a newline. Also writes
    // the limits table to standard output.
    std::string toString();
    void getImplementationIndependentAPIValues();

    static int MAX_VERTEX_ATTRIBS;
    static int MAX_VERTEX_UNIFORM_COMPONENTS;
    static int MAX_VARYING_FLOATS;
    static int MAX_VERTEX_TEXTURE_IMAGE_UNITS;
    static int MAX_COMBINED_TEXTURE_IMAGE_UNITS;
    static int MAX_TEXTURE_COORDS;
    static int MAX_FRAGMENT_UNIFORM_COMPONENTS;
    static int MAX_TEXTURE_SIZE;
    static int MAX_VERTEX_SHADER_INSTRUCTIONS;  // never queried
    static int MAX_FRAGMENT_LIGHTS;             // never queried

private:
    std::map<std::string, bool> supported;
    std::vector<std::string> checklist;
    std::vector<std::string> missing;
};
