// Reads every entry of a resource archive through packman_getFile and compares the time with
// one "7z x" of the same archive. Usage: bench_archive [archive.7z]; without an argument it packs
// a demo-like archive first (about 80 files, 20 MB, as the project packs: 7z a -ms=off -mx=9).
#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "packman/packman.h"

namespace fs = std::filesystem;

namespace {
double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // The unnamed stream writes and closes at the end of the statement.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Textures and music do not compress; shaders, tracks and scene tables do.
void makeResources(const fs::path& root) {
    // Fixed seeds give the same contents on every run, so timings of different runs compare like
    // with like.
    std::mt19937 random(1234);
    auto noise = [&random](std::size_t n) {
        std::string s(n, '\0');
        for (char& c : s)
            c = static_cast<char>(random());
        return s;
    };
    auto text = [&random](std::size_t n) {
        std::string s;
        while (s.size() < n)
            s += "vec4 sample" + std::to_string(random() % 500) + " = texture2D(map, uv * " +
                 std::to_string(random() % 100) + ".0);\n";
        // The last line is cut so the text is exactly n bytes.
        return s.substr(0, n);
    };
    // About 20 MB in 81 files: 5 MiB of music, 25 × 300 KiB of textures, 10 × 600 KiB of scenes,
    // 35 × 8 KiB of shaders, 8 × 180 KiB of data and 68 KiB of tracks.
    writeFile(root / "resources/sound/music.mp3", noise(5 << 20));
    for (int i = 0; i < 25; ++i)
        writeFile(root / ("resources/graphics/tex" + std::to_string(i) + ".png"), noise(300 << 10));
    for (int i = 0; i < 10; ++i)
        writeFile(root / ("resources/objects/Scene" + std::to_string(i) + ".vbo"),
                  noise(200 << 10) + text(400 << 10));
    for (int i = 0; i < 35; ++i)
        writeFile(root / ("resources/shaders/effect" + std::to_string(i) + (i % 2 ? ".frag" : ".vert")),
                  text(8 << 10));
    for (int i = 0; i < 8; ++i)
        writeFile(root / ("resources/misc/data" + std::to_string(i) + ".bin"), text(120 << 10) + noise(60 << 10));
    writeFile(root / "resources/tracks/index.list", text(4 << 10));
    writeFile(root / "resources/tracks/track.data", text(64 << 10));
}

struct Entry {
    std::string name;
    std::size_t size;
};

// libarchive is used only for names and sizes, regular files only, in the order stored; an archive
// that fails to open gives an empty list.
std::vector<Entry> listEntries(const std::string& path) {
    std::vector<Entry> entries;
    archive* a = archive_read_new();
    archive_read_support_format_7zip(a);
    if (archive_read_open_filename(a, path.c_str(), 1 << 16) == ARCHIVE_OK) {
        archive_entry* e;
        while (archive_read_next_header(a, &e) == ARCHIVE_OK)
            if (archive_entry_filetype(e) == AE_IFREG)
                entries.push_back({archive_entry_pathname(e), static_cast<std::size_t>(archive_entry_size(e))});
    }
    archive_read_free(a);
    return entries;
}

// Seconds to open the archive and read the entries in the given order; -1 on a failure.
double readAll(const std::string& path, const std::vector<Entry>& entries, std::size_t& bytes) {
    auto start = std::chrono::steady_clock::now();
    // The time includes opening the archive.
    if (packman_init(path.c_str()) != 0)
        return -1;
    std::vector<unsigned char> buffer;
    bytes = 0;
    for (const Entry& e : entries) {
        // The buffer is sized to the listed entry size before packman_getFile writes into it.
        buffer.resize(e.size);
        if (packman_getFile(e.name.c_str(), buffer.data()) != 0) {
            std::printf("failed to read %s\n", e.name.c_str());
            packman_shutdown();
            return -1;
        }
        bytes += e.size;
    }
    packman_shutdown();
    return seconds(start);
}

double extractWith7z(const std::string& path, const fs::path& into) {
    // The output folder is removed before and after each run, so each extraction writes afresh and
    // the removal is not timed.
    fs::remove_all(into);
    std::string command = "7z x -y '-o" + into.string() + "' '" + path + "' >/dev/null 2>&1";
    auto start = std::chrono::steady_clock::now();
    int result = std::system(command.c_str());
    double t = seconds(start);
    fs::remove_all(into);
    return result == 0 ? t : -1;
}
}  // namespace

int main(int argc, char** argv) {
    // The process id in the name keeps concurrent runs from sharing a folder.
    fs::path work = fs::temp_directory_path() / ("bench_archive_" + std::to_string(::getpid()));
    fs::create_directories(work);
    std::string path;
    if (argc > 1) {
        path = argv[1];
    } else {
        makeResources(work);
        path = (work / "resources.7z").string();
        // Packing from inside the work folder makes entry names begin with resources/; -ms=off
        // turns off 7z's solid mode, so each entry is compressed on its own.
        std::string command = "cd '" + work.string() + "' && 7z a -ms=off -mx=9 resources.7z resources >/dev/null";
        std::printf("packing a test archive ...\n");
        if (std::system(command.c_str()) != 0) {
            std::printf("7z failed\n");
            return 1;
        }
    }
    std::vector<Entry> entries = listEntries(path);
    std::vector<Entry> shuffled = entries;
    // A fixed seed gives the same shuffled order on every run.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(99));

    // Best of several runs each: all of them read from a warm page cache, and the minimum is the
    // figure least disturbed by other work on the machine.
    double stored = 1e9, random = 1e9, tool = 1e9;
    std::size_t bytes = 0;
    // Nine rounds of all three measurements; any failure ends the program.
    for (int run = 0; run < 9; ++run) {
        // bytes is reset by each call and sums the same entries every time.
        double a = readAll(path, entries, bytes);
        double b = readAll(path, shuffled, bytes);
        double c = extractWith7z(path, work / "out");
        if (a < 0 || b < 0 || c < 0) {
            std::printf("a run failed\n");
            return 1;
        }
        stored = std::min(stored, a);
        random = std::min(random, b);
        tool = std::min(tool, c);
    }
    // MB here is 1048576 bytes.
    std::printf("archive            %s, %zu entries, %.1f MB unpacked, %.1f MB packed\n", path.c_str(),
                entries.size(), bytes / 1048576.0, fs::file_size(path) / 1048576.0);
    // A ratio above 1 means slower than 7z x.
    std::printf("packman, stored order   %.3f s  (%.2fx of 7z x)\n", stored, stored / tool);
    std::printf("packman, shuffled order %.3f s  (%.2fx of 7z x)\n", random, random / tool);
    std::printf("7z x                    %.3f s\n", tool);
    fs::remove_all(work);
    return 0;
}
