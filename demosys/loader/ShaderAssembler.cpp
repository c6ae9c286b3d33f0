/*
 * Expands one shader stage into a single text. assemble clears the error message, writes one
 * "#define" line per define, then hands the stage's lines to include. include copies ordinary
 * lines and replaces each include line with the reader's lines for folder + name, recursing into
 * them. Any failure stops at once and leaves text partly appended.
 */
#include "demosys/loader/ShaderAssembler.h"

#include "krvutils/KRVUtils.h"
#include "krvutils/StringTokenizer.h"
#include "krvutils/StringUtils.h"

namespace {
// Includes nest a few levels in practice; this bound turns an include cycle into an error
// instead of endless recursion.
const int kMaxIncludeDepth = 32;
}  // namespace

ShaderAssembler::ShaderAssembler(Reader reader, std::string folder)
    : reader(std::move(reader)), folder(std::move(folder)) {}

bool ShaderAssembler::assemble(std::string& text, const std::vector<std::string>& lines, const std::string& file,
                               const std::vector<std::string>& defines) {
    // Cleared so that a failure from an earlier call does not linger. includedPaths is not
    // cleared, so it keeps growing across calls on the same assembler.
    errorMessage.clear();
    for (const std::string& define : defines)
        text += "#define " + define + "\n";
    return include(text, lines, file, 0);
}

bool ShaderAssembler::include(std::string& text, const std::vector<std::string>& lines, const std::string& file,
                              int depth) {
    for (const std::string& line : lines) {
        StringTokenizer tokens(line, " ");
        // A line counts only if it is longer than 9 characters, starts with '#', and has
        // "#include" as its first space-separated token. For "#include common.glsl" the second
        // token, trimmed, "common.glsl", becomes the name exactly as written.
        const bool isInclude = line.size() > 9 && line[0] == '#' && tokens.countTokens() >= 2 &&
                               StringUtils::trim(tokens.getNext()) == "#include";
        if (!isInclude) {
            text += line + "\n";
            continue;
        }
        const std::string name = StringUtils::trim(tokens.getNext());
        const std::string failure = "Failed to include '" + line + "' in " + file + " depth " +
                                    KRVUtils::int2string(depth);
        // Checked before reading, so a file that includes itself fails after 32 nested levels
        // instead of recursing without end.
        if (depth >= kMaxIncludeDepth) {
            errorMessage = failure + " (includes nested too deeply: is there a cycle?)";
            return false;
        }
        const std::vector<std::string>* included = reader(folder + name);
        if (!included) {
            errorMessage = failure;
            return false;
        }
        // Recorded only after a successful read. The nested call gets the bare name as its file,
        // so messages from deeper levels name that file.
        includedPaths.push_back(folder + name);
        if (!include(text, *included, name, depth + 1))
            return false;
    }
    return true;
}
