// Shader include and define expansion. The input holds files separated by the separator line;
// the first line of each is its name, the rest its text. The first file is the stage.
#include <map>

#include "FuzzTarget.h"
#include "demosys/loader/ShaderAssembler.h"
#include "krvutils/File.h"

KRV_FUZZ_TARGET(shader) {
    std::map<std::string, std::vector<std::string>> files;
    std::string stage;
    for (const std::string& part : fuzz::split(data, size)) {
        const std::size_t end = part.find('\n');
        const std::string name = part.substr(0, end);
        File text(name);
        if (end != std::string::npos)
            text.put(part.substr(end + 1));
        if (stage.empty())
            stage = name;
        files.emplace("shaders/" + name, text.getAsLines());
    }
    ShaderAssembler assembler(
        [&files](const std::string& path) -> const std::vector<std::string>* {
            auto it = files.find(path);
            return it == files.end() ? nullptr : &it->second;
        },
        "shaders/");
    std::string text;
    if (!assembler.assemble(text, files["shaders/" + stage], stage, {"FUZZ", "QUALITY 2"}))
        fuzz::expect(assembler.getErrorMessage().rfind("Failed to include '", 0) == 0,
                     "a failed include says which: " + assembler.getErrorMessage());
}
