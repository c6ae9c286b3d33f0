/*
 * Drives a non-blocking TCP connection to a sync editor through CLOSED, CONNECTING, GREETING and
 * READY. connect() resolves an IPv4 address and starts the connect. Each poll() checks whether the
 * connect completed, then queues and flushes the demo's greeting and reads the editor's until it
 * matches in full. send() and poll() share the outgoing queue, which flush() drains as far as the
 * socket takes it. Every failure goes through fail(), which closes the socket, clears both buffers
 * and sets the error text.
 */
#include "demosys/sync/SyncConnection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The demo sends its greeting first; the editor must answer with exactly these bytes before the
// state becomes READY.
const char* const kDemoGreeting = "hello, synctracker!";
const char* const kEditorGreeting = "hello, demo!";

// Makes an unexpected greeting showable in an error: bytes 32 to 126 stay as they are, and any
// other byte is written as \x followed by its decimal value, so a newline shows as \x10.
std::string printable(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes)
        out += c >= 32 && c < 127 ? std::string(1, static_cast<char>(c)) : "\\x" + std::to_string(c);
    return out;
}
}  // namespace

bool SyncConnection::connect(const std::string& host, int port, std::string& error) {
    // Closing first lets a connection object be reused: the old socket, queued bytes and partial
    // greeting are dropped.
    close();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int status = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (status != 0 || !found) {
        error = "cannot resolve '" + host + "': " + gai_strerror(status);
        return false;
    }
    // Non-blocking, so the connect below returns at once with EINPROGRESS instead of holding up
    // the frame.
    fd = socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, found->ai_protocol);
    if (fd < 0) {
        freeaddrinfo(found);
        error = std::string("no socket: ") + std::strerror(errno);
        return false;
    }
    const int one = 1;
    // Row reports are a few bytes each; without the delay that gathers small writes, they leave at
    // once. A failure here is ignored.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const int result = ::connect(fd, found->ai_addr, found->ai_addrlen);
    freeaddrinfo(found);
    // EINPROGRESS counts as success, because poll() later learns whether the connect went through.
    if (result != 0 && errno != EINPROGRESS) {
        // The text is taken before close(), which may change errno.
        const std::string why = std::strerror(errno);
        close();
        error = why;
        return false;
    }
    state = CONNECTING;
    outgoing.clear();
    greeting.clear();
    return true;
}

bool SyncConnection::fail(std::string& error, const std::string& what) {
    close();
    error = what;
    return false;
}

SyncConnection::State SyncConnection::poll(std::string& error) {
    if (state == CONNECTING) {
        // A zero timeout only asks whether the socket has become writable, which marks the end of
        // the connect, whether it worked or not.
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 0) <= 0)
            return state;
        int code = 0;
        socklen_t length = sizeof code;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &code, &length) != 0 || code != 0) {
            // When getsockopt itself fails, code stays 0 and errno holds the reason.
            fail(error, std::strerror(code ? code : errno));
            return state;
        }
        state = GREETING;
        outgoing = kDemoGreeting;
    }
    // Runs in every state after connecting, so greeting bytes and anything send() could not hand
    // over go out on later frames.
    if (!flush(error))
        return state;
    if (state == GREETING) {
        const std::size_t expected = std::strlen(kEditorGreeting);
        // Reads no more than the rest of the greeting, so bytes the editor sends after it stay in
        // the socket for receive().
        if (!receive(greeting, expected - greeting.size(), error))
            return state;
        // Compares only what has arrived, so a wrong greeting is refused as soon as its first
        // differing byte is in; for example, 'hello, x' fails at eight bytes.
        if (greeting.compare(0, greeting.size(), kEditorGreeting, greeting.size()) != 0) {
            fail(error, "the other end is no sync editor: it greeted with '" + printable(greeting) + "'");
            return state;
        }
        if (greeting.size() == expected) {
            state = READY;
            greeting.clear();
        }
    }
    return state;
}

bool SyncConnection::send(const std::string& bytes, std::string& error) {
    if (state != READY)
        return false;
    outgoing += bytes;
    return flush(error);
}

bool SyncConnection::flush(std::string& error) {
    while (!outgoing.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error here instead of a signal that ends
        // the process.
        const ssize_t sent = ::send(fd, outgoing.data(), outgoing.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            // The socket buffer is full; the rest stays queued for the next poll().
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return true;
            if (errno == EINTR)
                continue;
            return fail(error, std::string("sending failed: ") + std::strerror(errno));
        }
        outgoing.erase(0, static_cast<std::size_t>(sent));
    }
    return true;
}

bool SyncConnection::receive(std::string& out, std::size_t limit, std::string& error) {
    char chunk[4096];
    while (limit > 0) {
        const ssize_t got = ::recv(fd, chunk, std::min(sizeof chunk, limit), 0);
        // recv returning 0 means the peer shut the connection down in an orderly way.
        if (got == 0)
            return fail(error, "the editor closed the connection");
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return true;
            if (errno == EINTR)
                continue;
            return fail(error, std::string("receiving failed: ") + std::strerror(errno));
        }
        out.append(chunk, static_cast<std::size_t>(got));
        limit -= static_cast<std::size_t>(got);
    }
    return true;
}

void SyncConnection::close() {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    state = CLOSED;
    outgoing.clear();
    greeting.clear();
}
