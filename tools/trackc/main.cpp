// trackc: the timeline source compiler.
//
//   trackc compile <source> <pack directory> [--known <names file>]
//   trackc decompile <pack directory> [<source>]
//   trackc export <source> <project file>
//   trackc import <project file> <source> [--known <names file>]
//
// compile writes "index.list" and "track.data" into the directory; decompile writes the source
// form of a pack to the file, or to standard output. export writes a source as a sync editor's
// XML project file; import writes such a project back as source, keeping the comments of the
// source it replaces where their directives are still there. On any error nothing is written,
// the message (file, line, what is wrong) goes to standard error and the exit status is 1.
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "demosys/sync/SyncProjectFile.h"
#include "demosys/sync/SyncTimeline.h"
#include "demosys/timeline/TrackSource.h"
#include "demosys/timeline/TrackSourceComments.h"
#include "demosys/timeline/TrackSystem.h"
#include "demosys/timeline/TrackSystemIO.h"
#include "krvutils/File.h"

namespace {

int usage() {
    std::cerr << "usage: trackc compile <source> <pack directory> [--known <names file>]\n"
                 "       trackc decompile <pack directory> [<source>]\n"
                 "       trackc export <source> <project file>\n"
                 "       trackc import <project file> <source> [--known <names file>]\n";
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

bool writeText(const std::string& path, const std::string& text) {
    File out(path, 2);
    out.put(text);
    return out.write();
}

// The names a production knows, from a names file; no file: none checked.
bool readKnown(const std::string& knownFile, std::set<std::string>& known, std::string& error) {
    if (knownFile.empty())
        return true;
    std::string names;
    if (!readText(knownFile, names)) {
        error = "cannot read '" + knownFile + "'";
        return false;
    }
    return TrackSource::parseKnownNames(names, knownFile, known, error);
}

int compile(const std::string& source, const std::string& directory, const std::string& knownFile) {
    std::string text, error;
    if (!readText(source, text))
        return failure("cannot read '" + source + "'");
    std::set<std::string> known;
    if (!readKnown(knownFile, known, error))
        return failure(error);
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
    if (!writeText(output, text))
        return failure("cannot write '" + output + "'");
    return 0;
}

int exportProject(const std::string& source, const std::string& project) {
    std::string text, error;
    if (!readText(source, text))
        return failure("cannot read '" + source + "'");
    std::unique_ptr<TrackSystem> ts(TrackSource::parse(text, source, nullptr, error));
    if (!ts)
        return failure(error);
    if (!writeText(project, SyncProjectFile::write(SyncTimeline::describe(*ts))))
        return failure("cannot write '" + project + "'");
    return 0;
}

int importProject(const std::string& project, const std::string& source, const std::string& knownFile) {
    std::string xml, error;
    if (!readText(project, xml))
        return failure("cannot read '" + project + "'");
    std::vector<SyncTrack> tracks;
    if (!SyncProjectFile::read(xml, project, tracks, error))
        return failure(error);
    std::unique_ptr<TrackSystem> ts(SyncTimeline::build(tracks, error));
    if (!ts)
        return failure(project + ": " + error);
    std::string earlier, text;
    readText(source, earlier);
    const TrackSourceComments comments(earlier);
    if (!TrackSource::write(*ts, text, error, &comments))
        return failure(project + ": " + error);
    // What is written must compile, under the production's names when they are given.
    std::set<std::string> known;
    if (!readKnown(knownFile, known, error))
        return failure(error);
    std::unique_ptr<TrackSystem> check(TrackSource::parse(text, source, knownFile.empty() ? nullptr : &known, error));
    if (!check)
        return failure(project + ": " + error);
    if (!writeText(source, text))
        return failure("cannot write '" + source + "'");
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
    if (command == "export" && argc == 4)
        return exportProject(argv[2], argv[3]);
    if (command == "import" && argc == 4)
        return importProject(argv[2], argv[3], "");
    if (command == "import" && argc == 6 && std::string(argv[4]) == "--known")
        return importProject(argv[2], argv[3], argv[5]);
    return usage();
}
