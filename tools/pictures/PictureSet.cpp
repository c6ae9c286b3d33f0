#include "tools/pictures/PictureSet.h"

#include "tools/pictures/ContactSheet.h"
#include "tools/pictures/NormalMaps.h"
#include "tools/pictures/Overlays.h"
#include "tools/pictures/PngFile.h"
#include "tools/pictures/SpeakerFace.h"
#include "tools/pictures/SurfaceArt.h"
#include "tools/pictures/TextCards.h"
#include "tools/pictures/TitleArt.h"
#include "tools/pictures/XpmFile.h"

int PictureSet::writeAll(const std::string& dir, const std::string& sheetPath) const {
    ContactSheet sheet(src.font("text"), ContactSheet::Layout());
    int count = 0;
    const PictureSink sink = [&](Picture&& p) {
        PngFile::write(dir + "/" + p.name, p.canvas, p.channels, p.dither);
        if (!sheetPath.empty()) sheet.add(p);
        ++count;
    };
    TitleArt(src).draw(sink);
    TextCards(src).draw(sink);
    Overlays(src).draw(sink);
    SurfaceArt(src).draw(sink);
    NormalMaps().draw(sink);
    SpeakerFace(src).draw(sink);
    if (!sheetPath.empty()) sheet.write(sheetPath);
    return count;
}

void PictureSet::writeLauncherLogo(const std::string& path) const {
    XpmFile::write(path, TitleArt(src).launcherLogo(), "BrimlockGUILogo_xpm",
                   "The production's title artwork for the launcher, drawn by tools/pictures: do not edit.");
}
