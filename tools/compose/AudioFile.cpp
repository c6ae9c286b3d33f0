/*
 * Writes interleaved float stereo samples either as a 16-bit WAV through libsndfile or as an MP3
 * made by running lame on such a WAV. Each output goes first to a name built from the target path,
 * ".part" and the process id, and is renamed onto the target only after it is complete. Any
 * earlier file whose name starts with the target's name plus ".part" is deleted before writing,
 * and every failure path removes its own temporary files before throwing.
 */
#include "tools/compose/AudioFile.h"

#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

// The process id keeps two processes writing the same target from sharing a temporary name.
std::string temporaryNameFor(const std::string& path) { return path + ".part" + std::to_string(getpid()); }

}  // namespace

std::vector<int16_t> AudioFile::pcm16(const std::vector<float>& stereo) {
    std::vector<int16_t> pcm(stereo.size());
    for (size_t i = 0; i < stereo.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::max(-1.0f, std::min(1.0f, stereo[i])) * 32767.0f));
    return pcm;
}

void AudioFile::writeWavFile(const std::string& file, const std::string& path, const std::vector<float>& stereo,
                             int rate) {
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!out)
        throw std::runtime_error(path + ": cannot be written: " + sf_strerror(nullptr));
    const std::vector<int16_t> pcm = pcm16(stereo);
    // Interleaved pairs make one frame; an odd trailing sample is not written.
    const sf_count_t frames = static_cast<sf_count_t>(pcm.size() / 2);
    const bool written = sf_writef_short(out, pcm.data(), frames) == frames;
    // The message is taken before sf_close, after which the handle cannot be asked.
    const std::string error = written ? "" : sf_strerror(out);
    if (sf_close(out) != 0 || !written) {
        std::remove(file.c_str());
        throw std::runtime_error(path + ": cannot be written" + (error.empty() ? "" : ": " + error));
    }
}

void AudioFile::writeWav(const std::string& path, const std::vector<float>& stereo, int rate) {
    removeLeftovers(path);
    const std::string part = temporaryNameFor(path);
    writeWavFile(part, path, stereo, rate);
    moveIntoPlace(part, path);
}

void AudioFile::writeMp3(const std::string& path, const std::vector<float>& stereo, int rate) {
    removeLeftovers(path);
    // The temporary WAV also starts with the ".part" prefix, so a killed run's WAV is cleaned up
    // too.
    const std::string part = temporaryNameFor(path), wav = part + ".wav";
    writeWavFile(wav, path, stereo, rate);
    const pid_t child = fork();
    if (child == 0) {
        execlp("lame", "lame", "--quiet", "--noreplaygain", "-b", "320", "-q", "2", wav.c_str(), part.c_str(),
               static_cast<char*>(nullptr));
        // Exit status 127 tells the parent that exec failed, which it reports as lame not being
        // installed; _exit skips the copied process's atexit handlers and stdio flushing.
        _exit(127);
    }
    int status = 0;
    // False when fork returned -1 or the wait failed.
    const bool ran = child > 0 && waitpid(child, &status, 0) == child;
    // The intermediate WAV is deleted whether or not encoding succeeded.
    std::remove(wav.c_str());
    if (!ran || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::remove(part.c_str());
        throw std::runtime_error(path + ": the lame encoder " +
                                 (ran && WIFEXITED(status) && WEXITSTATUS(status) == 127 ? std::string("is not installed")
                                                                                          : std::string("failed")));
    }
    moveIntoPlace(part, path);
}

void AudioFile::moveIntoPlace(const std::string& part, const std::string& path) {
    // The temporary file sits in the target's folder, so the rename stays on one filesystem and
    // replaces the target in one step.
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        // errno is read before std::remove can overwrite it.
        const std::string error = std::strerror(errno);
        std::remove(part.c_str());
        throw std::runtime_error(path + ": cannot be written: " + error);
    }
}

void AudioFile::removeLeftovers(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string prefix = target.filename().string() + ".part";
    std::error_code ec;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Errors are collected in `ec` rather than thrown; iteration stops at the first one. rfind at
    // position 0 is a starts-with test.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(prefix, 0) == 0)
            fs::remove(it->path(), ec);
}
