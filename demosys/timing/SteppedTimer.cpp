/*
 * Decodes the music once, in init. After that the clock is only the stored time. Each spectrum
 * request maps that time to a frame of the decoded music and analyses the music there.
 */
#include "demosys/timing/SteppedTimer.h"

#include <algorithm>
#include <memory>

#include "krvutils/File.h"
#include "krvutils/KRVIO.h"
#include "sound/Mp3Decoder.h"

SteppedTimer::SteppedTimer(std::string musicPath, unsigned int rowRate) : musicPath(std::move(musicPath)) {
    // The base's default constructor leaves rowRate 0 and the clock running, and init divides by
    // rowRate.
    this->rowRate = rowRate;
    paused = true;
}

bool SteppedTimer::init() {
    Timer::init();
    time = 0;
    if (musicPath.empty())
        return true;
    std::unique_ptr<File> file(KRVIO::loadFile(musicPath));
    if (!file || !file->exists()) {
        message = "Music file '" + musicPath + "' not found";
        return false;
    }
    const std::vector<unsigned char> bytes = file->getUnsigned();
    std::string error;
    if (!Mp3Decoder::decode(bytes.data(), bytes.size(), pcm, error)) {
        message = "Music file '" + musicPath + "': " + error;
        return false;
    }
    endTime = pcm.lengthMs();
    // With rowRate 20 a row is 50 ms, so 180000 ms of music ends at row 3600.
    endRow = endTime / (1000 / rowRate);
    return true;
}

void SteppedTimer::setTime(unsigned int ms) {
    time = ms;
    // The next updateFrameTime then returns 0, so a jump is not measured as frame time.
    lastFrameTime = ms;
}

void SteppedTimer::GetDirectSoundData(Timer::SoundChannel channel, int count, float* out) {
    if (count <= 0)
        return;
    // This also keeps count within the second buffer.
    count = std::min(count, FrequencyAnalyser::kMaxValues);
    if (pcm.frames() == 0) {
        std::fill(out, out + count, 0.0f);
        return;
    }
    // E.g. 2500 ms at 44100 Hz is frame 110250. The sum is 64-bit because milliseconds times rate
    // can pass 32 bits.
    const uint64_t frame = static_cast<uint64_t>(time) * static_cast<uint64_t>(pcm.rate) / 1000;
    switch (channel) {
    case LEFT:
    case RIGHT:
        analyser.analyse(pcm, frame, channel == LEFT ? 0 : 1, count, out);
        break;
    case SUM:
    case AVERAGE: {
        analyser.analyse(pcm, frame, 0, count, out);
        analyser.analyse(pcm, frame, 1, count, second);
        const float scale = channel == SUM ? 1.0f : 0.5f;
        for (int i = 0; i < count; ++i)
            out[i] = (out[i] + second[i]) * scale;
        break;
    }
    }
}
