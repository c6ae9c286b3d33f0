#pragma once
#include <functional>
#include <string>

#include "demosys/sync/SyncConnection.h"
#include "demosys/sync/SyncMessageReader.h"
#include "demosys/sync/SyncTimeline.h"

class TrackSystem;

// The demo side of live editing with a sync editor. Called once a frame before the frame is
// drawn: it connects (and, while no editor answers or after the connection was lost, tries again
// every second), asks for every track of the timeline by name, applies the keys the editor sets
// and deletes to the track system, hands on the editor's row changes, pause and save, and reports
// the demo's row when it changes. A lost connection or a faulty message closes the connection
// with a message; the show plays on with the state it had.
class SyncClient {
public:
    struct Handlers {
        std::function<void(unsigned int row)> seek;
        std::function<void(bool paused)> pause;
        std::function<void()> save;
        std::function<void(int track, unsigned int row)> keyChanged;  // set or deleted
        std::function<void(const std::string& line)> log;
    };

    static const int kDefaultPort = 1338;
    static const unsigned int kRetryMs = 1000;
    // Connecting and greeting that take longer are given up (and tried again).
    static const unsigned int kAnswerMs = 3000;

    SyncClient(TrackSystem& ts, std::string host, int port, Handlers handlers);

    // nowMs: a clock in milliseconds, for the retries; row: the row the demo is about to draw.
    void update(unsigned int row, unsigned int nowMs);
    // After the track system was loaded again: describes it anew and connects afresh, so that
    // the editor sends its keys once more.
    void restart();
    bool isConnected() const { return connection.getState() == SyncConnection::READY; }
    const SyncTimeline& timeline() const { return view; }

private:
    void connected();
    void apply(const SyncMessage& message);
    void drop(const std::string& why);
    void say(const std::string& line) const;
    bool sendRow(unsigned int row);

    TrackSystem& system;
    std::string host;
    int port;
    Handlers handlers;
    SyncTimeline view;
    SyncConnection connection;
    SyncMessageReader reader;
    unsigned int nextAttempt = 0;  // the clock's time of the next try
    unsigned int attemptStarted = 0;
    bool rowKnown = false;
    unsigned int reportedRow = 0;
    bool quietRetry = false;     // a refused connection is told once, not every second
};
