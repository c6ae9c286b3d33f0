/*
 * Thin wrappers that turn the packman interface's integer results into booleans and move an
 * archive entry's bytes into a File or an Image named after it. Both getters extract into a
 * temporary vector first, so the target is changed only after a full extraction succeeds.
 */
#include "krvutils/KRVArchive.h"

#include <vector>

#include "krvutils/File.h"
#include "krvutils/Image.h"
#include "packman/packman.h"

namespace {
// The entry's bytes; false when it is absent or fails to extract.
bool extract(const std::string& name, std::vector<unsigned char>& bytes) {
    int size = packman_getFileSize(name.c_str());
    // A negative size is the failure result; a size of zero is an empty entry and goes on to
    // extraction.
    if (size < 0)
        return false;
    bytes.resize(static_cast<std::size_t>(size));
    return packman_getFile(name.c_str(), bytes.data()) == 0;
}
}  // namespace

bool arc_load(std::string path) { return packman_init(path.c_str()) == 0; }

void arc_close() { packman_shutdown(); }

bool arc_prefetch(std::string path) { return packman_prefetch(path.c_str()) == 0; }

bool arc_getFile(File* file) {
    std::vector<unsigned char> bytes;
    if (!extract(file->getFilename(), bytes)) {
        file->exists(false);
        return false;
    }
    // Appended, not assigned: data the File already holds stays in front of the entry's bytes.
    file->append(bytes.data(), bytes.size());
    file->exists(true);
    return true;
}

bool arc_getImage(Image* image) {
    std::vector<unsigned char> bytes;
    if (!extract(image->getFileName(), bytes)) {
        image->exists(false);
        return false;
    }
    // putData clears the file name and sets exists() itself, false for a damaged or undecodable
    // picture.
    return image->putData(bytes.data(), static_cast<unsigned int>(bytes.size()));
}
