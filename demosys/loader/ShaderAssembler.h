#pragma once
#include <functional>
#include <string>
#include <vector>

// Assembles the source of one shader stage as the GL compiler gets it: a "#define NAME" line per
// define, then the stage's lines with every "#include <file>" line replaced by that file's lines,
// recursively; included names are relative to one folder. Files come from a reader function, so
// assembling needs neither a GL context nor the archive: the resource loader reads through KRVIO
// with its cache, tools and tests read from memory.
//
//   ShaderAssembler assembler(reader, KRVIO::ShaderPath);
//   std::string text;
//   if (!assembler.assemble(text, lines, "Copy.frag", {"HIGH_QUALITY"})) report(assembler.getErrorMessage());
class ShaderAssembler {
public:
    // The lines of the file at path, or null when it cannot be read. The lines stay valid while
    // the assembler runs.
    using Reader = std::function<const std::vector<std::string>*(const std::string& path)>;

    ShaderAssembler(Reader reader, std::string folder);

    // Appends the defines and the expanded lines of file (whose lines are given) to text. False
    // with the message set when an include cannot be read or includes nest too deeply (a cycle).
    bool assemble(std::string& text, const std::vector<std::string>& lines, const std::string& file,
                  const std::vector<std::string>& defines);
    const std::string& getErrorMessage() const { return errorMessage; }
    // The paths read for include lines, in the order they were included (repeats included).
    const std::vector<std::string>& getIncludedPaths() const { return includedPaths; }

private:
    bool include(std::string& text, const std::vector<std::string>& lines, const std::string& file, int depth);

    Reader reader;
    std::string folder;
    std::string errorMessage;
    std::vector<std::string> includedPaths;
};
