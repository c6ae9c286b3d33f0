/*
 * Runs ffmpeg as a child process through fork and exec. start builds its arguments and a pipe,
 * write pushes whole frames into the pipe, and finish closes the pipe and waits for the exit
 * status, while abort kills the child and deletes its files. child and pipeFd are -1 when no
 * encoder is running, and the destructor aborts one that still is.
 */
#include "tools/demotool/VideoEncoder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

VideoEncoder::~VideoEncoder() {
    if (child > 0)
        abort();
}

pid_t VideoEncoder::spawn(const std::vector<std::string>& args, int stdinFd, const std::string& logPath) {
    std::vector<char*> argv;
    static char program[] = "ffmpeg";
    argv.push_back(program);
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // In the parent fork gives the child's pid, or -1 on failure; only the child carries on below.
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    setpgid(0, 0);  // out of the terminal's Ctrl-C: the tool decides when ffmpeg stops
    if (stdinFd >= 0)
        dup2(stdinFd, 0);
    else
        dup2(open("/dev/null", O_RDONLY), 0);
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
        dup2(log, 1);
        dup2(log, 2);
    }
    // Closing every inherited descriptor above 2 keeps the child from holding the pipe's write
    // end, which would stop ffmpeg from ever seeing the end of its input.
    for (int fd = 3; fd < 1024; ++fd)
        close(fd);
    execvp("ffmpeg", argv.data());
    std::fprintf(stderr, "cannot run ffmpeg: %s\n", std::strerror(errno));
    // Exit status 127 is what finish reports as ffmpeg not being installed.
    _exit(127);
}

int VideoEncoder::run(const std::vector<std::string>& args, const std::string& logPath) {
    const pid_t pid = spawn(args, -1, logPath);
    if (pid < 0)
        return -1;
    int status = 0;
    // waitpid is retried when a signal interrupts it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool VideoEncoder::start(const Settings& s, std::string& error) {
    settings = s;
    logPath = settings.partPath + ".log";
    std::vector<std::string> args = {"-hide_banner", "-loglevel", "error", "-y",
                                     "-f", "rawvideo", "-pix_fmt", "rgba",
                                     "-s", std::to_string(s.width) + "x" + std::to_string(s.height),
                                     "-framerate", std::to_string(s.fps), "-i", "pipe:0"};
    if (!s.audioWav.empty())
        args.insert(args.end(), {"-i", s.audioWav});
    args.insert(args.end(), {"-map", "0:v"});
    if (!s.audioWav.empty())
        args.insert(args.end(), {"-map", "1:a", "-c:a", "aac", "-b:a", "192k"});
    // vflip turns the bottom-row-first frames upright; +faststart moves the MP4 index to the front
    // of the file.
    args.insert(args.end(), {"-vf", "vflip", "-c:v", "libx264", "-preset", "veryfast", "-crf",
                             std::to_string(s.crf), "-pix_fmt", "yuv420p", "-movflags", "+faststart",
                             "-f", "mp4", s.partPath});
    int fds[2];
    if (pipe(fds) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    signal(SIGPIPE, SIG_IGN);  // a vanished ffmpeg shows up as a failed write
    child = spawn(args, fds[0], logPath);
    // The parent keeps only the write end; the child has its own copy of the read end as stdin.
    close(fds[0]);
    if (child < 0) {
        close(fds[1]);
        error = "cannot start ffmpeg";
        return false;
    }
    pipeFd = fds[1];
    return true;
}

bool VideoEncoder::write(const unsigned char* rgba) {
    // One frame is width * height * 4 bytes: 1280 x 720 gives 3686400. The loop resumes after
    // partial writes.
    size_t left = static_cast<size_t>(settings.width) * settings.height * 4;
    while (left > 0) {
        const ssize_t n = ::write(pipeFd, rgba, left);
        if (n < 0 && errno == EINTR)
            continue;
        // A zero or failed write means ffmpeg has gone; with SIGPIPE ignored, that shows up here
        // as an error.
        if (n <= 0)
            return false;
        rgba += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

std::string VideoEncoder::readLog() const {
    std::ifstream in(logPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool VideoEncoder::finish(std::string& error) {
    if (pipeFd >= 0)
        close(pipeFd);
    pipeFd = -1;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    child = -1;
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok) {
        const std::string log = readLog();
        error = WIFEXITED(status) && WEXITSTATUS(status) == 127
                    ? "ffmpeg is not installed (scripts/setup installs it)"
                    : "ffmpeg failed: " + (log.empty() ? std::string("no message") : log);
    }
    // The log is removed whether or not the encode succeeded, after its text has been copied into
    // error.
    std::remove(logPath.c_str());
    return ok;
}

void VideoEncoder::abort() {
    if (pipeFd >= 0)
        close(pipeFd);
    pipeFd = -1;
    if (child > 0) {
        // SIGKILL is followed by waitpid so that the child is reaped; the part file and log are
        // then deleted.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    child = -1;
    std::remove(settings.partPath.c_str());
    std::remove(logPath.c_str());
}
