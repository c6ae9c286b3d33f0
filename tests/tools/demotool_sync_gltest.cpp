// demotool play --sync on the tests' small production, driven over TCP by a small stand-in
// editor of the test's own: the tracks it is asked for, a key set live showing in the timeline at
// once, seek and pause, save (compiled with trackc, and through the project file and back),
// the editor going away and coming back, and faulty messages ending the connection while the
// player plays on.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "demosys/sync/SyncTimeline.h"
#include "demosys/timeline/TrackSource.h"
#include "demosys/timeline/TrackSystem.h"
#include "demosys/timeline/TrackSystemIO.h"
#include "support/TempDir.h"

namespace {
const std::string kTool = std::string(KRV_BINARY_DIR) + "/tests/demotool_fixture";
const std::string kTrackc = std::string(KRV_BINARY_DIR) + "/tools/trackc/trackc";
using Clock = std::chrono::steady_clock;

std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string setKey(int track, unsigned int row, float value, int type) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return std::string(1, '\0') + be32(static_cast<std::uint32_t>(track)) + be32(row) + be32(bits) +
           std::string(1, static_cast<char>(type));
}

std::string setRow(unsigned int row) { return std::string(1, 3) + be32(row); }
std::string pause(bool on) { return std::string(1, 4) + std::string(1, on ? 1 : 0); }

// The editor's side of the protocol, on 127.0.0.1 at a port of its own: it listens, greets the
// demo that connects, reads its track requests and row reports, and sends what a test tells it.
class StandInEditor {
public:
    StandInEditor() {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listener, 4);
        socklen_t length = sizeof a;
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length);
        port = ntohs(a.sin_port);
    }
    ~StandInEditor() {
        hangUp();
        close(listener);
    }

    // Waits for the demo, then reads its greeting and answers it.
    bool accept(int seconds) {
        hangUp();
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, seconds * 1000) != 1)
            return false;
        peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        inbox.clear();
        const std::string hello = "hello, synctracker!";
        if (!fill(hello.size(), 10) || inbox.substr(0, hello.size()) != hello)
            return false;
        inbox.erase(0, hello.size());
        send("hello, demo!");
        return true;
    }

    void send(const std::string& bytes) { ::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

    // The next `count` track names the demo asks for.
    std::vector<std::string> requests(size_t count) {
        std::vector<std::string> names;
        while (names.size() < count && fill(5, 10)) {
            if (inbox[0] == 3) {  // a row report on the way
                inbox.erase(0, 5);
                continue;
            }
            if (inbox[0] != 2)
                break;
            std::uint32_t n = 0;
            for (int i = 1; i <= 4; ++i)
                n = n << 8 | static_cast<unsigned char>(inbox[static_cast<size_t>(i)]);
            if (!fill(5 + n, 10))
                break;
            names.push_back(inbox.substr(5, n));
            inbox.erase(0, 5 + n);
        }
        return names;
    }

    // The rows the demo reports over the next `ms` milliseconds.
    std::vector<unsigned int> rows(int ms) {
        std::vector<unsigned int> out;
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            receive(50);
            while (inbox.size() >= 5 && inbox[0] == 3) {
                std::uint32_t r = 0;
                for (int i = 1; i <= 4; ++i)
                    r = r << 8 | static_cast<unsigned char>(inbox[static_cast<size_t>(i)]);
                out.push_back(r);
                inbox.erase(0, 5);
            }
        }
        return out;
    }

    // Whether the demo closes the connection within the time.
    bool closedByDemo(int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end)
            if (!receive(100))
                return true;
        return false;
    }

    void hangUp() {
        if (peer >= 0)
            close(peer);
        peer = -1;
    }

    int port = 0;

private:
    // Reads for up to `ms`; false when the demo closed the connection.
    bool receive(int ms) {
        pollfd p{peer, POLLIN, 0};
        if (::poll(&p, 1, ms) != 1)
            return true;
        char buffer[4096];
        const ssize_t got = recv(peer, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        inbox.append(buffer, static_cast<size_t>(got));
        return true;
    }

    bool fill(size_t size, int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (inbox.size() < size && Clock::now() < end)
            if (!receive(100))
                return false;
        return inbox.size() >= size;
    }

    int listener = -1;
    int peer = -1;
    std::string inbox;
};

int run(const std::string& dir, const std::string& command) {
    const int status = std::system(("cd '" + dir + "' && " + command + " >>'" + dir + "/commands.log' 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string packBytes(const std::string& dir) {
    return readWholeFile(dir + "/index.list") + "|" + readWholeFile(dir + "/track.data");
}

class SyncPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0, run(dir.path(), "'" + kTool + "' make .")) << readWholeFile(dir.path() + "/commands.log");
        // The fixture's timeline with comments, compiled into the pack the player loads.
        source = readWholeFile(dir.path() + "/timeline.tl");
        const std::string blur = "effect blur_effect";
        ASSERT_NE(source.find(blur), std::string::npos);
        source.insert(source.find(blur), "# the blur over the warp\n");
        const std::string full = "    key 0 linear 0.6";
        ASSERT_NE(source.find(full), std::string::npos);
        source.insert(source.find(full) + full.size(), "  # full strength");
        dir.write("timeline.tl", source);
        ASSERT_EQ(0, run(dir.path(), "'" + kTrackc + "' compile timeline.tl resources/tracks"));

        player = fork();
        ASSERT_GE(player, 0);
        if (player == 0) {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (chdir(dir.path().c_str()) != 0)
                _exit(127);
            const int log = open("play.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(log, 1);
            dup2(log, 2);
            const std::string address = "127.0.0.1:" + std::to_string(editor.port);
            execl(kTool.c_str(), kTool.c_str(), "play", "--size", "320x180", "--sections", "sections.txt", "--sync",
                  address.c_str(), "--timeline", "timeline.tl", static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    void TearDown() override {
        if (player <= 0)
            return;
        kill(player, SIGTERM);
        for (int i = 0; i < 100 && waitpid(player, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (waitpid(player, nullptr, WNOHANG) == 0) {
            kill(player, SIGKILL);
            waitpid(player, nullptr, 0);
        }
        // Under the sanitizers a report in the player fails the test too.
        const std::string l = log();
        EXPECT_EQ(l.find("Sanitizer"), std::string::npos) << l;
        EXPECT_EQ(l.find("runtime error:"), std::string::npos) << l;
    }

    std::string log() const { return readWholeFile(dir.path() + "/play.log"); }

    // Waits until the log holds `text` `count` times.
    bool logged(const std::string& text, int count = 1, int seconds = 30) const {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end) {
            const std::string l = log();
            int n = 0;
            for (size_t at = l.find(text); at != std::string::npos; at = l.find(text, at + 1))
                ++n;
            if (n >= count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    bool playerRuns() const { return waitpid(player, nullptr, WNOHANG) == 0; }

    // Greets the player and checks it asks for every track of the timeline, in order.
    void connect(int seconds) {
        ASSERT_TRUE(editor.accept(seconds)) << log();
        EXPECT_EQ(editor.requests(names.size()), names) << log();
    }

    // Sends every key of the editor's tracks, as an editor answers the requests.
    void sendKeys(const std::vector<SyncTrack>& tracks) {
        for (size_t i = 0; i < tracks.size(); ++i)
            for (const auto& k : tracks[i].keys)
                editor.send(setKey(static_cast<int>(i), k.first, k.second.value, k.second.type));
    }

    int indexOf(const std::string& name) const {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return static_cast<int>(i);
        ADD_FAILURE() << "no track " << name;
        return 0;
    }

    TempDir dir;
    StandInEditor editor;
    std::string source;
    std::vector<std::string> names;
    pid_t player = -1;
};

}  // namespace

TEST_F(SyncPlayTest, EditorDrivesThePlayerAndSavesTheTimeline) {
    std::string error;
    std::unique_ptr<TrackSystem> model(TrackSource::parse(source, "timeline.tl", nullptr, error));
    ASSERT_TRUE(model) << error;
    std::vector<SyncTrack> tracks = SyncTimeline::describe(*model);
    for (const SyncTrack& t : tracks)
        names.push_back(t.name);
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names[0], "blur_effect:.priority");
    EXPECT_EQ(names[1], "blur_effect:.on@screen");

    // Greetings; as editors do, it pauses the demo at its own row and sends its keys.
    connect(180);
    editor.send(pause(true) + setRow(20));
    sendKeys(tracks);
    ASSERT_TRUE(logged("play: seek to 00:01:000")) << log();
    ASSERT_TRUE(logged("play: paused at")) << log();

    // Keys set live are in the timeline at once: a parameter, and the end of an interval.
    const int multiply = indexOf("blur_effect:multiply"), warpOn = indexOf("warp_effect:.on@warp_fbo");
    editor.send(setKey(multiply, 20, 0.25f, 0));
    EXPECT_TRUE(logged("sync: blur_effect:multiply row 20 set to 0.25; at 00:01:000 value 0.25")) << log();
    editor.send(setKey(warpOn, 10, 0.0f, 0));
    EXPECT_TRUE(logged("sync: warp_effect:.on@warp_fbo row 10 set to 0; at 00:01:000 inactive")) << log();

    // Seek, then play: the player reports its rows from there on; pause holds them.
    editor.send(setRow(40));
    EXPECT_TRUE(logged("play: seek to 00:02:000")) << log();
    editor.rows(300);
    editor.send(pause(false));
    EXPECT_TRUE(logged("play: resumed at 00:02:000")) << log();
    const std::vector<unsigned int> played = editor.rows(1500);
    ASSERT_GE(played.size(), 2u) << log();
    EXPECT_GE(played.front(), 40u);
    EXPECT_GT(played.back(), played.front());
    editor.send(pause(true));
    EXPECT_TRUE(logged("play: paused at", 2)) << log();
    editor.rows(300);
    EXPECT_LE(editor.rows(600).size(), 1u) << "rows go on while paused";

    // Save: the file compiles to the pack of the live state and keeps its comments.
    editor.send(std::string(1, 5));
    ASSERT_TRUE(logged("sync: saved the timeline to timeline.tl")) << log();
    const std::string saved = readWholeFile(dir.path() + "/timeline.tl");
    EXPECT_NE(saved.find("# the blur over the warp\neffect blur_effect"), std::string::npos) << saved;
    EXPECT_NE(saved.find("key 00:00:000 linear 0.6  # full strength"), std::string::npos) << saved;
    SyncTimeline live;
    ASSERT_TRUE(live.bind(*model, tracks, error)) << error;
    live.setKey(multiply, 20, 0.25f, 0);
    live.setKey(warpOn, 10, 0.0f, 0);
    dir.write("live/.keep", "");
    TrackSystemIO io(dir.path() + "/live");
    ASSERT_TRUE(io.savePack(model.get())) << io.getErrorMessage();
    dir.write("saved/.keep", "");
    ASSERT_EQ(0, run(dir.path(), "'" + kTrackc + "' compile timeline.tl saved")) << readWholeFile(dir.path() + "/commands.log");
    EXPECT_EQ(packBytes(dir.path() + "/saved"), packBytes(dir.path() + "/live"));
    // Through the editor's project file and back: the same pack.
    dir.write("back/.keep", "");
    ASSERT_EQ(0, run(dir.path(), "'" + kTrackc + "' export timeline.tl project.xml && cp timeline.tl back.tl && '" +
                                     kTrackc + "' import project.xml back.tl && '" + kTrackc +
                                     "' compile back.tl back"))
        << readWholeFile(dir.path() + "/commands.log");
    EXPECT_EQ(packBytes(dir.path() + "/back"), packBytes(dir.path() + "/live"));
    EXPECT_EQ(readWholeFile(dir.path() + "/back.tl"), saved);

    // The editor goes away: the player plays on and comes back to it, asking for every track.
    editor.hangUp();
    EXPECT_TRUE(logged("the editor closed the connection; the show plays on")) << log();
    EXPECT_TRUE(playerRuns());
    connect(15);
    sendKeys(live.all());
    editor.send(setKey(multiply, 20, 0.5f, 0));
    EXPECT_TRUE(logged("sync: blur_effect:multiply row 20 set to 0.5; at ")) << log();
}

TEST_F(SyncPlayTest, FaultyMessagesEndTheConnectionNotThePlayer) {
    std::string error;
    std::unique_ptr<TrackSystem> model(TrackSource::parse(source, "timeline.tl", nullptr, error));
    ASSERT_TRUE(model) << error;
    for (const SyncTrack& t : SyncTimeline::describe(*model))
        names.push_back(t.name);
    const struct {
        std::string bytes;
        const char* message;
    } cases[] = {
        {std::string(1, 7), "faulty message from the editor: unknown command byte 7"},
        {std::string(1, 2) + be32(0xFFFFFFF0u), "faulty message from the editor: command 2 (get track)"},
        {setKey(10, 0, 1.0f, 1), "faulty message from the editor: track index 10 was never asked for"},
        {setKey(0, 0, std::numeric_limits<float>::quiet_NaN(), 1), "is not a finite number"},
    };
    connect(180);
    int n = 0;
    for (const auto& c : cases) {
        editor.send(c.bytes);
        EXPECT_TRUE(logged(c.message)) << log();
        EXPECT_TRUE(editor.closedByDemo(10)) << c.message;
        EXPECT_TRUE(playerRuns()) << c.message;
        ++n;
        connect(15);  // it comes back a second later
    }
    EXPECT_TRUE(logged("connected to the editor", n + 1));
    EXPECT_TRUE(playerRuns()) << log();
}
