#include "tools/compose/AudioFile.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

void putLE(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

std::string temporaryNameFor(const std::string& path) { return path + ".part" + std::to_string(getpid()); }

}  // namespace

std::string AudioFile::wavBytes(const std::vector<float>& stereo, int rate) {
    const uint32_t dataBytes = static_cast<uint32_t>(stereo.size() * 2);
    std::string w = "RIFF";
    putLE(w, 36 + dataBytes, 4);
    w += "WAVEfmt ";
    putLE(w, 16, 4);
    putLE(w, 1, 2);  // PCM
    putLE(w, 2, 2);
    putLE(w, rate, 4);
    putLE(w, rate * 4, 4);
    putLE(w, 4, 2);
    putLE(w, 16, 2);
    w += "data";
    putLE(w, dataBytes, 4);
    w.reserve(w.size() + dataBytes);
    for (float s : stereo) {
        const long v = std::lround(std::max(-1.0f, std::min(1.0f, s)) * 32767.0f);
        putLE(w, static_cast<uint32_t>(static_cast<int16_t>(v)), 2);
    }
    return w;
}

void AudioFile::writeBytes(const std::string& path, const std::string& bytes) {
    removeLeftovers(path);
    const std::string part = temporaryNameFor(path);
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::remove(part.c_str());
            throw std::runtime_error(path + ": cannot be written");
        }
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        throw std::runtime_error(path + ": cannot be written: " + std::strerror(errno));
    }
}

void AudioFile::writeWav(const std::string& path, const std::vector<float>& stereo, int rate) {
    writeBytes(path, wavBytes(stereo, rate));
}

void AudioFile::writeMp3(const std::string& path, const std::vector<float>& stereo, int rate) {
    removeLeftovers(path);
    const std::string part = temporaryNameFor(path);
    const std::string wav = wavBytes(stereo, rate);
    int toLame[2];
    if (pipe(toLame) != 0)
        throw std::runtime_error(path + ": cannot start the lame encoder: " + std::strerror(errno));
    const pid_t child = fork();
    if (child == 0) {
        dup2(toLame[0], 0);
        close(toLame[0]);
        close(toLame[1]);
        execlp("lame", "lame", "--quiet", "--noreplaygain", "-b", "320", "-q", "2", "-", part.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toLame[0]);
    // The encoder may stop reading early (it failed): then writing fails instead of killing us.
    void (*previous)(int) = std::signal(SIGPIPE, SIG_IGN);
    for (size_t done = 0; child > 0 && done < wav.size();) {
        const ssize_t n = write(toLame[1], wav.data() + done, wav.size() - done);
        if (n <= 0 && errno != EINTR)
            break;
        done += n > 0 ? static_cast<size_t>(n) : 0;
    }
    close(toLame[1]);
    std::signal(SIGPIPE, previous);
    int status = 0;
    const bool ran = child > 0 && waitpid(child, &status, 0) == child;
    if (!ran || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::remove(part.c_str());
        throw std::runtime_error(path + ": the lame encoder " +
                                 (ran && WIFEXITED(status) && WEXITSTATUS(status) == 127 ? std::string("is not installed")
                                                                                          : std::string("failed")));
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        throw std::runtime_error(path + ": cannot be written: " + std::strerror(errno));
    }
}

void AudioFile::removeLeftovers(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string prefix = target.filename().string() + ".part";
    std::error_code ec;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(prefix, 0) == 0)
            fs::remove(it->path(), ec);
}
