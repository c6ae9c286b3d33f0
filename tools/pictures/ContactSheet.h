#pragma once
// Pictures laid out on one page in rows of cells, each labelled under it: the production's
// pictures (shrunk into the cell, those with alpha over a checkerboard, a one-row picture
// stretched into a band) or any opaque picture with a label of its own (the development tools'
// frame strip). Holds a copy of every thumbnail until the page is written.
#include <string>
#include <utility>
#include <vector>

#include "tools/pictures/Canvas.h"
#include "tools/pictures/Picture.h"

class ContactSheet {
public:
    struct Layout {
        int columns = 6;
        int thumbWidth = 272, thumbHeight = 153;  // the picture area of a cell
        float labelSize = 11.0f;                  // pixel size of the labels
        int labelBand = 43;                       // height under the picture area, label included
        int gap = 16;                             // between cells and around the page
    };

    // Labels are set in the TrueType face at `fontPath`.
    ContactSheet(std::string fontPath, const Layout& layout) : font(std::move(fontPath)), layout(layout) {}

    // A picture of the production, labelled with its file name, size and channels.
    void add(const Picture& picture);
    // An opaque picture, shrunk to the picture area when larger, under `label` in `labelColour`.
    void add(const std::string& label, const Canvas& picture, const Colour& labelColour = Colour(0.8f, 0.82f, 0.86f));

    int count() const { return static_cast<int>(entries.size()); }
    void write(const std::string& path) const;  // throws std::runtime_error on failure

private:
    struct Entry {
        std::string label;
        Colour labelColour;
        Canvas thumb;  // opaque
    };
    std::vector<Entry> entries;
    std::string font;
    Layout layout;
};
