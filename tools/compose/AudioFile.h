#pragma once
// Writing the mastered song: 16-bit stereo WAV through libsndfile, or MP3 through the lame
// encoder (from such a WAV). Both are written to a temporary file next to the target and renamed
// into place, so an interrupted run never leaves a broken file behind; the temporary files of a
// run that was killed are removed by the next write of the same file.
#include <cstdint>
#include <string>
#include <vector>

class AudioFile {
public:
    AudioFile() = delete;

    // Samples rounded to 16 bits (the exact samples the WAV holds and the encoder is given).
    static std::vector<int16_t> pcm16(const std::vector<float>& stereo);
    // Throws std::runtime_error naming the file and the cause.
    static void writeWav(const std::string& path, const std::vector<float>& stereo, int rate);
    // 320 kbit/s, whose low-pass (about 20 kHz) keeps the cymbals' air.
    static void writeMp3(const std::string& path, const std::vector<float>& stereo, int rate);

private:
    // Writes the WAV at `file` (no renaming); throws naming `path`.
    static void writeWavFile(const std::string& file, const std::string& path, const std::vector<float>& stereo, int rate);
    static void moveIntoPlace(const std::string& part, const std::string& path);
    static void removeLeftovers(const std::string& path);
};
