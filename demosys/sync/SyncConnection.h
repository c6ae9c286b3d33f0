#pragma once
#include <string>

// The demo's end of a TCP connection to a sync editor, never blocking the frame: connect()
// starts, poll() moves it on (the connect completes, the greetings are exchanged), then bytes go
// out with send() and come in with receive(). Any failure closes the connection and says why.
class SyncConnection {
public:
    enum State { CLOSED, CONNECTING, GREETING, READY };

    SyncConnection() = default;
    ~SyncConnection() { close(); }
    SyncConnection(const SyncConnection&) = delete;
    SyncConnection& operator=(const SyncConnection&) = delete;

    // Starts connecting to host:port; false with error when the address does not resolve or no
    // socket can be made.
    bool connect(const std::string& host, int port, std::string& error);
    // Advances connecting and greeting, and sends what is queued; CLOSED with error on a failure.
    State poll(std::string& error);
    State getState() const { return state; }
    // Sends bytes (READY only); what the socket does not take now goes with the next poll. False
    // with error when the connection failed.
    bool send(const std::string& bytes, std::string& error);
    // Appends what has arrived, at most `limit` bytes; false with error when the editor closed
    // the connection or it failed (the connection is then closed).
    bool receive(std::string& out, std::size_t limit, std::string& error);
    void close();

private:
    bool flush(std::string& error);
    bool fail(std::string& error, const std::string& what);

    int fd = -1;
    State state = CLOSED;
    std::string outgoing;
    std::string greeting;  // the editor's greeting as it arrives, then bytes that came with it
};
