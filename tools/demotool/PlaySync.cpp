/*
 * Connects the player to a sync editor and keeps the two in step. The constructor parses the
 * address and routes the editor's seek, pause, save and key messages to the Player functions,
 * turning rows into show time at 50 ms each. update has to run every frame, and reloaded after the
 * tracks are loaded again. A save rewrites the timeline source through TrackSource and keeps the
 * old file's comments.
 */
#include "tools/demotool/PlaySync.h"

#include <SDL.h>

#include <cstdlib>
#include <stdexcept>

#include "demosys/core/KRVDemosys.h"
#include "demosys/sync/SyncClient.h"
#include "demosys/timeline/TrackSource.h"
#include "demosys/timeline/TrackSourceComments.h"
#include "demosys/timeline/TrackSystem.h"
#include "krvutils/File.h"
#include "tools/demotool/ToolArgs.h"

namespace {
const unsigned int kMsPerRow = 50;
}

void PlaySync::parseAddress(const std::string& address, std::string& host, int& port) {
    host = "127.0.0.1";
    port = SyncClient::kDefaultPort;
    if (address.empty())
        return;
    const size_t colon = address.rfind(':');
    if (colon != 0)
        host = address.substr(0, colon);
    if (colon == std::string::npos)
        return;
    const std::string digits = address.substr(colon + 1);
    char* end = nullptr;
    // The whole tail after the colon must be digits, so "box:" or "box:13x" throws instead of
    // connecting to a half-read port.
    const long p = std::strtol(digits.c_str(), &end, 10);
    if (digits.empty() || *end || p < 1 || p > 65535 || host.empty())
        throw std::runtime_error("--sync wants HOST:PORT (port 1 to 65535), not '" + address + "'");
    port = static_cast<int>(p);
}

PlaySync::PlaySync(const std::string& address, std::string sourceFile, Player p)
    : source(std::move(sourceFile)), player(std::move(p)) {
    std::string host;
    int port = 0;
    parseAddress(address, host, port);
    where = host + ":" + std::to_string(port);
    SyncClient::Handlers handlers;
    handlers.seek = [this](unsigned int row) { player.seek(row * kMsPerRow); };
    handlers.pause = [this](bool paused) { player.pause(paused); };
    handlers.save = [this] { save(); };
    handlers.keyChanged = [this](int track, unsigned int row) { keyChanged(track, row); };
    handlers.log = [this](const std::string& line) { player.log("sync: " + line); };
    client = std::make_unique<SyncClient>(*KRVDemosys::tracks, host, port, handlers);
}

// Defined here, where SyncClient is a complete type, because the unique_ptr's deleter needs the
// full type.
PlaySync::~PlaySync() = default;

void PlaySync::update(unsigned int row) { client->update(row, SDL_GetTicks()); }

void PlaySync::reloaded() { client->restart(); }

std::string PlaySync::status() const {
    return client->isConnected() ? "sync: editor at " + where : "sync: waiting for an editor at " + where;
}

void PlaySync::keyChanged(int track, unsigned int row) {
    const SyncTrack& t = client->timeline().track(track);
    const TrackGroup* g = KRVDemosys::tracks->getTrackGroupByName(t.what.instance);
    const unsigned int time = player.time();
    const unsigned int nowRow = time / kMsPerRow;
    std::string now;
    switch (t.what.kind) {
    case SyncNames::PARAMETER:
        now = "value " + TrackSource::formatValue(g->getInterpolateTrackByName(t.what.name)->getValue(time));
        break;
    case SyncNames::INTERVALS: now = g->isActive(time, nowRow) ? "active" : "inactive"; break;
    case SyncNames::PRIORITY: now = "priority " + std::to_string(g->getStartStopTrack()->getPriority()); break;
    }
    // A row that is missing from the track's keys means the editor deleted that key; otherwise the
    // key's new value goes into the log line.
    auto key = t.keys.find(row);
    player.log("sync: " + t.name + " row " + std::to_string(row) +
               (key == t.keys.end() ? " deleted" : " set to " + TrackSource::formatValue(key->second.value)) +
               "; at " + ToolArgs::formatTime(time) + " " + now);
}

void PlaySync::save() {
    std::string earlier, text, error;
    // The old file is read only for its comments, so a missing file just means no comments are
    // carried over.
    if (File::exists(source)) {
        File in(source, 0);
        earlier = in.getAsString();
    }
    const TrackSourceComments comments(earlier);
    if (!TrackSource::write(*KRVDemosys::tracks, text, error, &comments)) {
        player.log("sync: save failed: " + error);
        return;
    }
    // The file is opened for writing only after the text was produced, so a failed
    // TrackSource::write leaves it untouched.
    File out(source, 2);
    out.put(text);
    if (!out.write()) {
        player.log("sync: save failed: cannot write '" + source + "'");
        return;
    }
    player.log("sync: saved the timeline to " + source);
}
