/*
 * Lays out the credit and greeting cards. Text is set with Font into coverage Fields, placed
 * centred at fixed fractions of the card, and then coloured on a Canvas. Credits put two blurred
 * copies of the names beneath as coloured light, then draw the white names, the role and its side
 * rules on top. Greetings are white text and a framing ring. draw walks the source's credit and
 * greeting lists in order and numbers the files from 1.
 */
#include "tools/pictures/TextCards.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "tools/pictures/Font.h"
#include "tools/pictures/Shapes.h"

namespace {

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Puts `text` centred on (cx, cy) into `dst`.
void placeCentred(Field& dst, const Field& text, float cx, float cy) {
    // Rounding to whole pixels keeps the glyph edges exactly as they were rendered.
    dst.stampMax(text, std::round(cx - text.width() * 0.5f), std::round(cy - text.height() * 0.5f));
}

// A line set as large as fits `maxWidth`, but no larger than `maxSize`.
Field fitted(const Font& font, const std::string& text, float maxWidth, float maxSize, float trackingPerEm) {
    // The size that fills maxWidth is capped by maxSize, so short words do not grow. Tracking is
    // given per em and converted to pixels with the chosen size.
    const float size = std::min(maxSize, font.sizeForWidth(text, maxWidth, trackingPerEm));
    return font.line(text, size, trackingPerEm * size);
}

}  // namespace

Canvas TextCards::credit(const std::vector<std::string>& lines) const {
    const int w = CreditWidth, h = CreditHeight;
    const float cx = w * 0.5f;
    Font heading(src.font("heading")), title(src.font("title"));
    // lines[0] is the role, uppercased and tracked half an em; `lines` must not be empty.
    const Field role = heading.line(upper(lines[0]), 26.0f, 26.0f * 0.5f);
    Field roleMask(w, h), nameMask(w, h);
    const float roleY = h * 0.36f;
    placeCentred(roleMask, role, cx, roleY);
    // Short rules either side of the role.
    const float gap = role.width() * 0.5f + 22.0f;
    const Field rules = Shapes::mask(w, h, [&](float x, float y) {
        return std::min(Shapes::box(x, y, cx - gap - 40.0f, roleY, 40.0f, 1.0f),
                        Shapes::box(x, y, cx + gap + 40.0f, roleY, 40.0f, 1.0f));
    });
    float y = h * 0.52f;
    // A single name sits at 0.52h. More names are 96 px apart around that point; with two names on
    // a 576 high card they sit at 251.5 and 347.5.
    const float step = lines.size() > 2 ? 96.0f : 0.0f;
    y -= step * (static_cast<float>(lines.size()) - 2.0f) * 0.5f;
    for (size_t i = 1; i < lines.size(); ++i, y += step)
        placeCentred(nameMask, fitted(title, lines[i], w * 0.72f, 104.0f, 0.02f), cx, y);

    Canvas c(w, h);
    // The light is added first and the names are painted over it, so the glow only shows around
    // the letters.
    Field glow = nameMask;
    glow.blur(18.0f, false);
    c.addLight(glow, src.colour("deep"), 1.8f);
    Field halo = nameMask;
    halo.blur(3.0f, false);
    c.addLight(halo, src.colour("accent"), 0.35f);
    c.over(nameMask, src.colour("white"));
    c.over(roleMask, src.colour("hot"));
    c.over(rules, src.colour("accent"), 0.9f);
    return c;
}

Canvas TextCards::greet(const std::vector<std::string>& lines) const {
    const int s = GreetSize;
    const float c0 = s * 0.5f;
    Font title(src.font("title")), heading(src.font("heading"));
    Field mask(s, s);
    // An empty header is skipped, and the name then stays at the centre.
    if (!src.greetHeader.empty())
        placeCentred(mask, heading.line(upper(src.greetHeader), 30.0f, 30.0f * 0.25f), c0, s * 0.29f);
    placeCentred(mask, fitted(title, lines[0], s * 0.74f, 132.0f, 0.0f), c0, s * 0.5f);
    for (size_t i = 1; i < lines.size(); ++i)
        placeCentred(mask, fitted(heading, lines[i], s * 0.66f, 34.0f, 0.04f), c0, s * (0.69f + 0.08f * (i - 1)));
    // A ring just inside the spot's circle frames the words on the wall.
    const Field ring = Shapes::mask(s, s, [&](float x, float y) { return Shapes::ring(x, y, c0, c0, s * 0.46f, 3.0f); });
    Canvas c(s, s);
    c.over(mask, Colour(1.0f));
    c.over(ring, Colour(1.0f), 0.85f);
    return c;
}

void TextCards::draw(const PictureSink& sink) const {
    for (size_t i = 0; i < src.credits.size(); ++i)
        sink(Picture{"Credit" + std::to_string(i + 1) + ".png", credit(src.credits[i]), 3, true});
    for (size_t i = 0; i < src.greets.size(); ++i)
        sink(Picture{"Greet" + std::to_string(i + 1) + ".png", greet(src.greets[i]), 3, false});
}
