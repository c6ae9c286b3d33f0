/*
 * Keeps a timeline view in step with a remote editor over a connection that is polled once per
 * frame. update reconnects when closed, waits for the connection to become ready, then decodes
 * incoming messages and applies key edits to the view, or passes seek, pause and save to the
 * handlers. It reports the current row back whenever it changes. A dropped or failed connection
 * leaves the view as it was and retries, logging each kind of outage once until a connection
 * succeeds.
 */
#include "demosys/sync/SyncClient.h"

#include "demosys/timeline/TrackSource.h"
#include "demosys/timeline/TrackSystem.h"

namespace {
// Bytes taken from the connection in one frame; more waits for the next one.
const std::size_t kReadPerFrame = 1 << 16;

// Most significant byte first. For example, 258 becomes the bytes 00 00 01 02.
std::string bigEndian(std::uint32_t v) {
    const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    return std::string(bytes, 4);
}
}  // namespace

SyncClient::SyncClient(TrackSystem& ts, std::string host, int port, Handlers handlers)
    : system(ts), host(std::move(host)), port(port), handlers(std::move(handlers)),
      reader(0, TrackSource::lastRow()) {
    restart();
}

void SyncClient::restart() {
    connection.close();
    std::string error;
    // describe() names only what the track system holds, so binding cannot fail.
    view.bind(system, SyncTimeline::describe(system), error);
    // A zero deadline makes the next update try to connect at once.
    nextAttempt = 0;
    quietRetry = false;
}

void SyncClient::say(const std::string& line) const {
    if (handlers.log)
        handlers.log(line);
}

void SyncClient::drop(const std::string& why) {
    connection.close();
    say(why + "; the show plays on with the last state, trying again every second");
    // nextAttempt keeps the value set at the last attempt, so the reconnect waits until then.
    quietRetry = true;
}

void SyncClient::update(unsigned int row, unsigned int nowMs) {
    std::string error;
    if (connection.getState() == SyncConnection::CLOSED) {
        if (nowMs < nextAttempt)
            return;
        nextAttempt = nowMs + kRetryMs;
        attemptStarted = nowMs;
        if (!connection.connect(host, port, error)) {
            if (!quietRetry)
                say("cannot connect to " + host + ":" + std::to_string(port) + ": " + error);
            quietRetry = true;
            return;
        }
    }
    // The state before polling separates a refused attempt from a connection that was lost after
    // it was ready.
    const SyncConnection::State before = connection.getState();
    const SyncConnection::State state = connection.poll(error);
    if (state == SyncConnection::CLOSED) {
        if (before == SyncConnection::CONNECTING) {
            if (!quietRetry)
                say("no editor at " + host + ":" + std::to_string(port) + " (" + error + "); trying every second");
            quietRetry = true;
        } else {
            drop(error);
        }
        return;
    }
    if (state != SyncConnection::READY) {
        // Covers both connecting and any not-yet-ready state, closing the attempt once kAnswerMs
        // has passed without an answer.
        if (nowMs - attemptStarted > kAnswerMs) {
            connection.close();
            if (!quietRetry)
                say("no answer from " + host + ":" + std::to_string(port) + "; trying every second");
            quietRetry = true;
        }
        return;
    }
    if (before != SyncConnection::READY)
        connected();
    std::string bytes;
    const bool open = connection.receive(bytes, kReadPerFrame, error);
    // Bytes are appended even when the receive reports closure, so messages that arrived before
    // the close are still applied before the drop.
    reader.append(bytes.data(), bytes.size());
    SyncMessage message;
    for (;;) {
        const SyncMessageReader::Result result = reader.next(message);
        if (result == SyncMessageReader::NEED_MORE)
            break;
        if (result == SyncMessageReader::FAULT) {
            drop("faulty message from the editor: " + reader.getError());
            return;
        }
        apply(message);
    }
    if (!open) {
        drop(error);
        return;
    }
    // The row is sent only when it differs from what the editor last heard, including the editor's
    // own SET_ROW.
    if ((!rowKnown || row != reportedRow) && !sendRow(row))
        return;
}

void SyncClient::connected() {
    quietRetry = false;
    // A fresh reader discards any partial message from an earlier connection. It is sized to the
    // tracks requested below, so track indices refer to the view's order.
    reader = SyncMessageReader(view.size(), TrackSource::lastRow());
    view.clear();
    std::string request, error;
    for (const SyncTrack& t : view.all())
        request += std::string(1, static_cast<char>(SyncMessage::GET_TRACK)) +
                   bigEndian(static_cast<std::uint32_t>(t.name.size())) + t.name;
    rowKnown = false;
    say("connected to the editor at " + host + ":" + std::to_string(port) + "; asked for " +
        std::to_string(view.size()) + " tracks");
    if (!connection.send(request, error))
        drop(error);
}

bool SyncClient::sendRow(unsigned int row) {
    std::string error;
    if (!connection.send(std::string(1, static_cast<char>(SyncMessage::SET_ROW)) + bigEndian(row), error)) {
        drop(error);
        return false;
    }
    rowKnown = true;
    reportedRow = row;
    return true;
}

// Only key edits reach the notice and keyChanged steps at the end. Every other command returns
// early.
void SyncClient::apply(const SyncMessage& m) {
    switch (m.command) {
    case SyncMessage::SET_KEY:
        view.setKey(static_cast<int>(m.track), m.row, m.value, m.type);
        break;
    case SyncMessage::DELETE_KEY:
        view.deleteKey(static_cast<int>(m.track), m.row);
        break;
    case SyncMessage::SET_ROW:
        // The editor's own row is not reported back to it.
        rowKnown = true;
        reportedRow = m.row;
        if (handlers.seek)
            handlers.seek(m.row);
        return;
    case SyncMessage::PAUSE:
        if (handlers.pause)
            handlers.pause(m.paused);
        return;
    case SyncMessage::SAVE:
        if (handlers.save)
            handlers.save();
        return;
    default:
        return;
    }
    if (!view.getNotice().empty())
        say(view.getNotice());
    if (handlers.keyChanged)
        handlers.keyChanged(static_cast<int>(m.track), m.row);
}
