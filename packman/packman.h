#pragma once
// The resource archive: one process-wide open 7z archive, read by entry name.
// Names compare exactly and case-sensitively, as stored ("resources/objects/Scene1.vbo").

// Opens the archive and indexes its entries; 0 on success, 1 when it is missing or damaged.
// An archive already open is closed first.
int packman_init(const char* path);
void packman_shutdown();
// The entry's size in bytes, or -1 when no file of that name is in the archive or the entry is
// too large for an int (such an entry cannot be extracted either).
int packman_getFileSize(const char* name);
// The entry's position in the archive, or -1.
int packman_getFileIndex(const char* name);
// Writes the entry's exact bytes (packman_getFileSize of them) to buffer: 0 on success, 1 when
// the entry is absent or fails to decode or to match its checksum.
int packman_getFile(const char* name, unsigned char* buffer);
// Starts decoding the entry on a thread of its own, with a reader of its own, so that a large
// entry (the music) decodes on another core while the rest loads; the process-wide reader passes
// over it meanwhile. The next packman_getFile of that name waits for the thread and takes its
// bytes (on a failure it reads the entry itself, and fails as it would have). 0 when started or
// already started, 1 when no regular entry has that name. Shutdown and init wait for the thread, and
// so does the program's end when neither came (a load given up half-way).
int packman_prefetch(const char* name);
