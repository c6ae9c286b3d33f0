/*
 * Decodes an in-memory MPEG audio stream with libmpg123 in feed mode. The whole buffer is fed at
 * once, then read out in 64 KiB chunks that are appended to the sample vector until the library
 * wants more input or reports the end. Every format change is checked against the first rate seen.
 * Any failure resets the output to an empty PcmData and fills the error text, and the handle is
 * released through HandleCloser on every return path.
 */
#include "sound/Mp3Decoder.h"

#include <mpg123.h>

#include <memory>
#include <mutex>
#include <string>

namespace {
// The unique_ptr deleter: closes the feed, then frees the handle.
struct HandleCloser {
    void operator()(mpg123_handle* h) const {
        mpg123_close(h);
        mpg123_delete(h);
    }
};
}  // namespace

bool Mp3Decoder::decode(const unsigned char* data, size_t size, PcmData& out, std::string& error) {
    static std::once_flag once;
    // The library's global setup runs once per process, even with several threads decoding.
    std::call_once(once, [] { mpg123_init(); });
    // Cleared first, so a failed call never leaves samples of an earlier sound behind.
    out = PcmData();
    if (!data || size == 0) {
        error = "no data";
        return false;
    }
    int err = MPG123_OK;
    std::unique_ptr<mpg123_handle, HandleCloser> mh(mpg123_new(nullptr, &err));
    if (!mh) {
        error = mpg123_plain_strerror(err);
        return false;
    }
    mpg123_param(mh.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Skip damaged stretches of any length instead of giving up on the rest of the music.
    mpg123_param(mh.get(), MPG123_RESYNC_LIMIT, -1, 0);
    // Only 16-bit stereo: the decoder converts mono and keeps every stream's own rate.
    mpg123_format_none(mh.get());
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(mh.get(), rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // The whole stream is fed in one go, so a later request for more input can only mean it has
    // ended.
    if (mpg123_open_feed(mh.get()) != MPG123_OK || mpg123_feed(mh.get(), data, size) != MPG123_OK) {
        error = mpg123_strerror(mh.get());
        return false;
    }
    unsigned char chunk[65536];
    for (;;) {
        size_t done = 0;
        int r = mpg123_read(mh.get(), chunk, sizeof chunk, &done);
        const int16_t* s = reinterpret_cast<const int16_t*>(chunk);
        // Samples are appended before the return code is looked at, so data read in the same call
        // that reports a new format or the end is kept.
        out.samples.insert(out.samples.end(), s, s + done / sizeof(int16_t));
        if (r == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(mh.get(), &rate, &channels, &encoding);
            // One rate for the whole sound: samples of another rate would play at the wrong speed.
            if (out.rate != 0 && rate != out.rate) {
                error = "the sample rate changes from " + std::to_string(out.rate) + " Hz to " + std::to_string(rate) +
                        " Hz after " + std::to_string(out.frames() * 1000 / out.rate) + " ms";
                out = PcmData();
                return false;
            }
            out.rate = static_cast<int>(rate);
        } else if (r == MPG123_NEED_MORE || r == MPG123_DONE) {
            break;
        } else if (r != MPG123_OK) {
            error = mpg123_strerror(mh.get());
            out = PcmData();
            return false;
        }
    }
    // Drops an odd trailing sample so the vector holds whole stereo frames.
    out.samples.resize(out.frames() * 2);
    if (out.rate == 0 || out.frames() == 0) {
        error = "no MPEG audio frames found";
        out = PcmData();
        return false;
    }
    return true;
}
