#pragma once
// All pictures on one page: each shrunk into a cell (pictures with alpha over a checkerboard, a
// one-row picture stretched into a band), labelled with its file name, size and channels.
#include <string>
#include <vector>

#include "tools/pictures/Canvas.h"
#include "tools/pictures/Picture.h"
#include "tools/pictures/PictureSource.h"

class ContactSheet {
public:
    explicit ContactSheet(const PictureSource& source) : src(source) {}

    void add(const Picture& picture);
    void write(const std::string& path) const;  // throws std::runtime_error on failure

private:
    struct Entry {
        std::string label;
        Canvas thumb;  // opaque
    };
    std::vector<Entry> entries;
    const PictureSource& src;
};
