// A whole resource archive: opened and every entry extracted, in stored order through the
// archive functions the demo uses and backwards through the reader (which reopens the stream).
#include "FuzzTarget.h"
#include "krvutils/File.h"
#include "krvutils/KRVArchive.h"
#include "packman/ArchiveReader.h"
#include "packman/packman.h"

KRV_FUZZ_TARGET(archive) {
    const std::string path = fuzz::scratch().write("resources.7z", data, size);
    ArchiveReader reader;
    if (!reader.open(path))
        return;
    std::vector<std::string> names;
    for (int i = 0; i < reader.entryCount(); ++i)
        names.push_back(reader.entryName(i));

    if (arc_load(path)) {
        for (const std::string& name : names) {
            File file(name);
            if (arc_getFile(&file))
                fuzz::expect(static_cast<int>(file.getFileSize()) == packman_getFileSize(name.c_str()),
                             "an extracted entry has its stored size");
        }
        arc_close();
    }
    for (int i = reader.entryCount() - 1; i >= 0; --i) {
        if (reader.findIndex(names[i].c_str()) != i)
            continue;
        std::vector<unsigned char> bytes(reader.entrySize(i));
        reader.extract(i, bytes.data());
    }
}
