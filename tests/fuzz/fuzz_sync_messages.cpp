// The reader of a sync editor's messages. The first byte of the input is the number of tracks
// asked for; the rest arrives in pieces whose sizes come from the input too. Every message handed
// out must hold what the reader promises (a track asked for, a row in range, a finite value, one
// of the four types); a refused stream says why and stays refused.
#include <cmath>

#include "FuzzTarget.h"
#include "demosys/sync/SyncMessageReader.h"
#include "demosys/sync/SyncNames.h"

KRV_FUZZ_TARGET(sync_messages) {
    if (size < 1)
        return;
    const int tracks = data[0];
    const unsigned int lastRow = 100000;
    SyncMessageReader reader(tracks, lastRow);
    size_t at = 1;
    bool faulty = false;
    while (at < size) {
        const size_t piece = std::min<size_t>(size - at, 1 + data[at] % 23);
        reader.append(reinterpret_cast<const char*>(data + at), piece);
        at += piece;
        SyncMessage m;
        for (int n = 0; n < 64; ++n) {
            const SyncMessageReader::Result r = reader.next(m);
            if (r == SyncMessageReader::NEED_MORE)
                break;
            if (r == SyncMessageReader::FAULT) {
                fuzz::expect(!reader.getError().empty(), "a refused stream says why");
                faulty = true;
                break;
            }
            fuzz::expect(!faulty, "nothing is handed out after a fault");
            if (m.command == SyncMessage::SET_KEY || m.command == SyncMessage::DELETE_KEY)
                fuzz::expect(m.track < static_cast<unsigned int>(tracks), "only tracks asked for");
            if (m.command != SyncMessage::PAUSE && m.command != SyncMessage::SAVE)
                fuzz::expect(m.row <= lastRow, "rows in range");
            if (m.command == SyncMessage::SET_KEY)
                fuzz::expect(std::isfinite(m.value) && m.type >= 0 && m.type < SyncNames::kEditorTypes,
                             "finite values and the editor's types");
        }
    }
}
