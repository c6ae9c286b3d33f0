#include "sound/FrequencyAnalyser.h"

#include <cmath>

FrequencyAnalyser::FrequencyAnalyser()
    : input_(fftwf_alloc_real(2 * kMaxValues)),
      output_(fftwf_alloc_complex(kMaxValues + 1)),
      window_(fftwf_alloc_real(2 * kMaxValues)) {}

FrequencyAnalyser::~FrequencyAnalyser() {
    for (auto& p : plans_)
        fftwf_destroy_plan(p.second);
    fftwf_free(input_);
    fftwf_free(output_);
    fftwf_free(window_);
}

fftwf_plan FrequencyAnalyser::planFor(int size) {
    auto it = plans_.find(size);
    if (it != plans_.end())
        return it->second;
    // FFTW_ESTIMATE plans at once and leaves the buffers alone.
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(size, input_, output_, FFTW_ESTIMATE);
    plans_[size] = plan;
    return plan;
}

bool FrequencyAnalyser::analyse(const PcmData& pcm, uint64_t endFrame, int channel, int count, float* out) {
    if (!out || count < 1 || count > kMaxValues || channel < 0 || channel > 1)
        return false;
    const int size = 2 * count;
    if (size != windowSize_) {
        double sum = 0;
        for (int i = 0; i < size; ++i) {
            window_[i] = static_cast<float>(0.54 - 0.46 * std::cos(2 * M_PI * i / (size - 1)));
            sum += window_[i];
        }
        windowSize_ = size;
        windowGain_ = static_cast<float>(2.0 / sum);
    }
    const int64_t first = static_cast<int64_t>(endFrame) - size;
    const int64_t frames = static_cast<int64_t>(pcm.frames());
    for (int i = 0; i < size; ++i) {
        const int64_t f = first + i;
        const float v = f >= 0 && f < frames ? pcm.samples[2 * f + channel] / 32768.0f : 0.0f;
        input_[i] = v * window_[i];
    }
    fftwf_execute(planFor(size));
    for (int k = 0; k < count; ++k)
        out[k] = std::hypot(output_[k][0], output_[k][1]) * windowGain_;
    return true;
}
