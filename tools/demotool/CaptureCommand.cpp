// demotool capture: a range of the show at a fixed frame rate to an H.264 MP4 with the soundtrack.
#include <GL/glew.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <vector>

#include "demosys/timing/SteppedTimer.h"
#include "tools/compose/AudioFile.h"
#include "tools/demotool/Commands.h"
#include "tools/demotool/ProgressLine.h"
#include "tools/demotool/ShowSession.h"
#include "tools/demotool/ToolArgs.h"
#include "tools/demotool/VideoEncoder.h"

namespace {
// Printed to stdout for --help, and appended after the error on stderr when a stray positional
// argument is given.
const char* const kHelp =
    "usage: demotool capture [options]\n"
    "  Renders the show (or a range of it) at a fixed frame rate and encodes it with the\n"
    "  soundtrack cut to the same range to H.264 in MP4, through ffmpeg. Frame n shows the time\n"
    "  FROM + n / FPS, however long it takes to draw; the first frame has the same history as\n"
    "  'demotool frame FROM --fps FPS'. The file is written under OUT.part and renamed when done.\n"
    "  Ctrl-C stops the capture and keeps what was done as a shorter, playable OUT (nothing when\n"
    "  no frame was done). Needs an X display at least as large as the size (xvfb-run -s\n"
    "  \"-screen 0 1920x1080x24\").\n"
    "options:\n"
    "  --out FILE        the video (default capture.mp4)\n"
    "  --from TIME       first frame's time, mm:ss:mmm or a row (default: the show's start)\n"
    "  --to TIME         end of the range, excluded (default: the show's end)\n"
    "  --fps N           30 or 60 (default 30)\n"
    "  --size WxH        even width and height (default 1280x720)\n"
    "  --quality Q       low, medium, high or ultra (default high)\n"
    "  --crf N           H.264 quality, 0 (lossless) to 51 (default 18)\n"
    "  --history MS      played before the first frame (default 1000)\n"
    "  --archive         read resources.7z instead of the resources/ folder\n";

// Set by onSignal for SIGINT and SIGTERM; the frame loop checks it before each frame, so a signal
// ends the capture after the frame in progress has been handed to the encoder. A volatile
// sig_atomic_t is the one kind of object a signal handler may write.
volatile std::sig_atomic_t interrupted = 0;
// Only raises the flag; all the stopping, trimming and cleanup happens back in runCapture.
void onSignal(int) { interrupted = 1; }

// The soundtrack from `fromMs` for `frames` frames of the music's rate, silence past its end, as a
// WAV at `path`.
void writeSoundtrack(const PcmData& music, unsigned int fromMs, size_t frames, const std::string& path) {
    // Interleaved left/right floats, zero-filled, so any part the loop below does not reach stays
    // silent.
    std::vector<float> stereo(frames * 2, 0.0f);
    // The first sample frame: 1500 ms at 44100 Hz gives 66150. The product is done in 64 bits
    // because ms times rate can pass the 32-bit range, for example 600000 * 44100.
    const size_t first = static_cast<size_t>(static_cast<uint64_t>(fromMs) * music.rate / 1000);
    // Stops at the requested length or the music's end, whichever comes first; samples are read as
    // interleaved stereo pairs and scaled by 1/32767 into floats.
    for (size_t i = 0; i < frames && first + i < music.frames(); ++i) {
        stereo[2 * i] = music.samples[2 * (first + i)] / 32767.0f;
        stereo[2 * i + 1] = music.samples[2 * (first + i) + 1] / 32767.0f;
    }
    // Written at the music's own rate, so the encoder gets the samples without resampling here.
    AudioFile::writeWav(path, stereo, music.rate);
}
}  // namespace

// Validates the options, opens the session and works out the range, writes the cut soundtrack,
// starts the encoder, and only then installs the signal handlers and renders frame by frame. What
// is kept at the end (nothing, a trimmed file or the full file) depends on how many frames were
// done and why the loop stopped. It returns 0 done, 1 failed, 2 bad usage, or 130 interrupted.
int runCapture(const ToolArgs& args, const ProductionHooks& production) {
    if (args.has("help")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (!args.positional().empty()) {
        std::fprintf(stderr, "demotool capture: unexpected '%s'\n%s", args.positional()[0].c_str(), kHelp);
        return 2;
    }
    SessionOptions options = SessionOptions::fromArgs(args);
    // Checked before the session opens, so an odd size fails without loading anything.
    if (options.width % 2 || options.height % 2) {
        std::fprintf(stderr, "demotool capture: --size wants an even width and height for H.264\n");
        return 2;
    }
    // Any rate from 1 to 240 is accepted; other than 30 or 60 it only warns.
    const int fps = args.integer("fps", 30, 1, 240);
    if (fps != 30 && fps != 60)
        std::cerr << "demotool capture: " << fps << " fps is unusual (30 or 60 play everywhere)" << std::endl;
    const int crf = args.integer("crf", 18, 0, 51);
    const unsigned int history = static_cast<unsigned int>(args.integer("history", 1000, 0, 600000));
    const std::string out = args.text("out", "capture.mp4");

    // Both are optional; the defaults come from the show's start and end, which are known only
    // once the session is open.
    const std::optional<unsigned int> fromArg = args.time("from"), toArg = args.time("to");

    ShowSession session(production);
    std::string error;
    if (!session.open(options, error)) {
        std::cerr << "demotool capture: " << error << std::endl;
        return 1;
    }
    const unsigned int from = fromArg.value_or(session.startTime());
    const unsigned int to = toArg.value_or(session.endTime());
    // Also catches a --from past the show's end when --to is left at its default.
    if (to <= from) {
        std::cerr << "demotool capture: the range " << ToolArgs::formatTime(from) << " to "
                  << ToolArgs::formatTime(to) << " is empty" << std::endl;
        return 2;
    }
    // Number of frames in the range, rounded: 0 to 10000 ms at 30 fps gives 300, and 1234 ms gives
    // 37.02, so 37.
    const long frames = std::lround((to - from) * static_cast<double>(fps) / 1000.0);
    // Each frame's time is worked out from n directly, so rounding does not add up: at 60 fps
    // frame 1 is from + 17 and frame 2 is from + 33.
    auto timeOf = [&](long n) { return from + static_cast<unsigned int>(std::lround(n * 1000.0 / fps)); };

    const PcmData& music = session.stepped()->music();
    VideoEncoder::Settings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.fps = fps;
    settings.crf = crf;
    settings.partPath = out + ".part";
    // A production without music gets a video-only file; audioWav stays empty, and that is what
    // cleanup checks.
    if (music.frames() > 0) {
        settings.audioWav = out + ".part.wav";
        // The audio length follows the frame count, not to - from: 300 frames at 30 fps and 44100
        // Hz give 441000 sample frames, exactly the video's 10 s.
        const size_t audioFrames = static_cast<size_t>(std::llround(frames * static_cast<double>(music.rate) / fps));
        writeSoundtrack(music, from, audioFrames, settings.audioWav);
    }
    VideoEncoder encoder;
    if (!encoder.start(settings, error)) {
        std::cerr << "demotool capture: " << error << std::endl;
        return 1;
    }

    // Installed only once the encoder runs, so an earlier Ctrl-C still ends the process the
    // default way.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    const auto started = std::chrono::steady_clock::now();
    // Four bytes a pixel for RGBA; pack alignment 1 makes glReadPixels write rows with no padding,
    // matching this buffer.
    std::vector<unsigned char> pixels(static_cast<size_t>(options.width) * options.height * 4);
    ProgressLine progress("capture", frames);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    long done = 0;
    bool encoderGone = false;
    for (long n = 0; n < frames && !interrupted; ++n) {
        // Only the first frame replays the history, at the capture's own frame interval; later
        // frames follow on from the one before, so the whole capture matches a continuous run from
        // the same start.
        if (n == 0)
            session.drawWithHistory(timeOf(0), history, 1000.0 / fps);
        else
            session.drawAt(timeOf(n));
        glReadPixels(0, 0, options.width, options.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // A refused frame means ffmpeg is gone: stop, and decide below what to keep.
        if (!encoder.write(pixels.data())) {
            encoderGone = true;
            break;
        }
        // Counts the frames the encoder took; it is what decides between no file, a trimmed file
        // and the full one.
        done = n + 1;
        progress.update(done, ToolArgs::formatTime(timeOf(n)));
    }
    progress.finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // Removes only the temporary WAV; the .part video is handled case by case below.
    auto cleanup = [&] {
        if (!settings.audioWav.empty())
            std::remove(settings.audioWav.c_str());
    };
    // Nothing was encoded: no file is kept. Status 130 if a signal stopped it, else 1 (the encoder
    // refused the first frame).
    if (done == 0) {
        encoder.abort();
        cleanup();
        std::cerr << "demotool capture: stopped before the first frame; no file written" << std::endl;
        return interrupted ? 130 : 1;
    }
    // The encoder is finished even after a refused frame, and a failure here removes the part
    // file.
    if (!encoder.finish(error)) {
        std::remove(settings.partPath.c_str());
        cleanup();
        std::cerr << "demotool capture: " << error << std::endl;
        return 1;
    }
    cleanup();
    // ffmpeg refused frames part way: the partial file is discarded, not kept as an interrupted
    // capture would be.
    if (encoderGone) {
        std::remove(settings.partPath.c_str());
        std::cerr << "demotool capture: ffmpeg stopped taking frames" << std::endl;
        return 1;
    }
    // Reached only when a signal ended the loop early, since a refused frame has already returned
    // above.
    if (done < frames) {
        // The sound was given for the whole range: cut the file to the frames that were done.
        const std::string cut = out + ".cut.part";
        char duration[32];
        // Length of the frames done in seconds: 45 frames at 30 fps gives "1.500000".
        std::snprintf(duration, sizeof duration, "%.6f", static_cast<double>(done) / fps);
        // Stream copy with -t cuts the audio to the video without re-encoding; -f mp4 is given
        // because the output name ends in .part and does not name the format.
        const int status = VideoEncoder::run({"-hide_banner", "-loglevel", "error", "-y", "-i", settings.partPath,
                                              "-t", duration, "-c", "copy", "-f", "mp4", cut},
                                             cut + ".log");
        // The log and the uncut part file are removed whether or not the cut worked, so on failure
        // no file is left at all.
        std::remove((cut + ".log").c_str());
        std::remove(settings.partPath.c_str());
        if (status != 0 || std::rename(cut.c_str(), out.c_str()) != 0) {
            std::remove(cut.c_str());
            std::cerr << "demotool capture: interrupted, and the part done could not be kept" << std::endl;
            return 130;
        }
        // timeOf(done) is the end of the kept range, excluded, in the same way --to is.
        std::cerr << "demotool capture: interrupted after " << done << " of " << frames << " frames; " << out
                  << " holds " << ToolArgs::formatTime(from) << " to " << ToolArgs::formatTime(timeOf(done))
                  << std::endl;
        return 130;
    }
    // A complete capture: the part file becomes OUT only now, so OUT is never half written.
    if (std::rename(settings.partPath.c_str(), out.c_str()) != 0) {
        std::cerr << "demotool capture: cannot rename " << settings.partPath << " to " << out << std::endl;
        return 1;
    }
    std::cout << "demotool capture: " << frames << " frames at " << fps << " fps (" << ToolArgs::formatTime(from)
              << " to " << ToolArgs::formatTime(to) << ", " << options.width << "x" << options.height << ") -> "
              << out << " in " << seconds << " s, " << frames / seconds << " frames/s" << std::endl;
    return 0;
}
