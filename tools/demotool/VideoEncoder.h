#pragma once
// H.264 video with an optional sound track, encoded by an ffmpeg process that reads raw RGBA
// frames (bottom row first, as GL reads them) on a pipe. ffmpeg runs in its own process group,
// so a Ctrl-C at the terminal reaches only the tool, which then finishes the file itself. Its
// messages go to a log next to the output, shown when it fails.
//
// The file is written under `partPath` and only renamed into place by the caller, so a killed
// run never leaves a broken file under the final name.
#include <sys/types.h>

#include <string>
#include <vector>

class VideoEncoder {
public:
    struct Settings {
        int width = 0, height = 0, fps = 30;
        std::string audioWav;  // empty: no sound
        std::string partPath;  // the MP4 being written
        int crf = 18;
    };

    VideoEncoder() = default;
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Starts ffmpeg; false with `error` when it cannot be started.
    bool start(const Settings& settings, std::string& error);
    // One frame of width * height * 4 bytes; false when ffmpeg has gone.
    bool write(const unsigned char* rgba);
    // Ends the input and waits for ffmpeg to close the file; false with its log as `error`.
    bool finish(std::string& error);
    // Stops ffmpeg and removes the part file.
    void abort();

    // Runs ffmpeg with `args` (after the program name) to completion, quietly; its exit status
    // (or -1 when it cannot run). Used to cut an interrupted file.
    static int run(const std::vector<std::string>& args, const std::string& logPath);

private:
    static pid_t spawn(const std::vector<std::string>& args, int stdinFd, const std::string& logPath);
    std::string readLog() const;

    Settings settings;
    pid_t child = -1;
    int pipeFd = -1;
    std::string logPath;
};
