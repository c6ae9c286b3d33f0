#pragma once
// Live editing in demotool play: the sync client on the player's clock and the loaded timeline.
// The editor's row changes and pause drive the player; its save writes the timeline's source
// file, keeping that file's comments where their directives are still there. Every change is
// logged ("play: sync: ..."), so scripts and tests can follow it.
#include <functional>
#include <memory>
#include <string>

class SyncClient;

class PlaySync {
public:
    struct Player {
        std::function<void(unsigned int ms)> seek;
        std::function<void(bool paused)> pause;
        std::function<unsigned int()> time;  // the show's time now
        std::function<void(const std::string& line)> log;
    };

    // address: "HOST:PORT", "HOST" or "" (127.0.0.1 and the editor's usual port); a bad one is
    // thrown as std::runtime_error. source: the timeline source file that a save writes.
    static void parseAddress(const std::string& address, std::string& host, int& port);

    PlaySync(const std::string& address, std::string source, Player player);
    ~PlaySync();

    // Before each frame, with the row about to be drawn.
    void update(unsigned int row);
    // After the timeline pack was loaded again (F6): the editor sends its keys anew.
    void reloaded();
    // One line for the readout.
    std::string status() const;

private:
    void keyChanged(int track, unsigned int row);
    void save();

    std::string source;
    std::string where;
    Player player;
    std::unique_ptr<SyncClient> client;
};
