// trackc: the timeline source compiler.
//
//   trackc compile <source> <pack directory> [--known <names file>]
//   trackc decompile <pack directory> [<source>]
//
// compile writes "index.list" and "track.data" into the directory; decompile writes the source
// form of a pack to the file, or to standard output. On any error nothing is written, the
// message (file, line, what is wrong) goes to standard error and the exit status is 1.
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "demosys/timeline/TrackSource.h"
#include "demosys/timeline/TrackSystem.h"
#include "demosys/timeline/TrackSystemIO.h"
#include "krvutils/File.h"

namespace {

int usage() {
    std::cerr << "usage: trackc compile <source> <pack directory> [--known <names file>]\n"
                 "       trackc decompile <pack directory> [<source>]\n";
    return 2;
}

int failure(const std::string& message) {
    std::cerr << "trackc: " << message << std::endl;
    return 1;
}

bool readText(const std::string& path, std::string& text) {
    File f(path, 0);
    if (!f.exists())
        return false;
    text = f.getAsString();
    return true;
}

// The storage layer logs every record it loads; keep that out of a source on standard output.
class QuietStdout {
public:
    QuietStdout() : saved(std::cout.rdbuf(sink.rdbuf())) {}
    ~QuietStdout() { std::cout.rdbuf(saved); }

private:
    std::ostringstream sink;
    std::streambuf* saved;
};

int compile(const std::string& source, const std::string& directory, const std::string& knownFile) {
    std::string text, error;
    if (!readText(source, text))
        return failure("cannot read '" + source + "'");
    std::set<std::string> known;
    if (!knownFile.empty()) {
        std::string names;
        if (!readText(knownFile, names))
            return failure("cannot read '" + knownFile + "'");
        if (!TrackSource::parseKnownNames(names, knownFile, known, error))
            return failure(error);
    }
    std::unique_ptr<TrackSystem> ts(TrackSource::parse(text, source, knownFile.empty() ? nullptr : &known, error));
    if (!ts)
        return failure(error);
    if (!File::exists(directory))
        return failure("pack directory '" + directory + "' does not exist");
    TrackSystemIO io(directory);
    if (!io.savePack(ts.get()))
        return failure(io.getErrorMessage());
    return 0;
}

int decompile(const std::string& directory, const std::string& output) {
    std::string error, text;
    std::unique_ptr<TrackSystem> ts;
    {
        QuietStdout quiet;
        ts.reset(TrackSource::readPack(directory, error));
    }
    if (!ts)
        return failure(error);
    if (!TrackSource::write(*ts, text, error))
        return failure(directory + ": " + error);
    if (output.empty()) {
        std::cout << text;
        return 0;
    }
    File out(output, 2);
    out.put(text);
    if (!out.write())
        return failure("cannot write '" + output + "'");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "compile" && argc == 4)
        return compile(argv[2], argv[3], "");
    if (command == "compile" && argc == 6 && std::string(argv[4]) == "--known")
        return compile(argv[2], argv[3], argv[5]);
    if (command == "decompile" && (argc == 3 || argc == 4))
        return decompile(argv[2], argc == 4 ? argv[3] : "");
    return usage();
}
