/*
 * Draws the title pictures: five frames of the title at rising burst strength, the group logo, the
 * two loader layers and a small launcher logo. Each picture starts from a coverage mask of the
 * title or emblem and builds light from blurred, zoomed or column-projected copies of it with
 * addLight. The letters are then laid over that light, coloured by chrome, a vertical gradient
 * measured between the text's top and bottom rows. titleMask returns those rows through
 * references, so callers must pass the same values to chrome for the gradient to line up. In
 * titleFrame, burst sets the blur radii and strengths and decides whether the burst and streak
 * layers are drawn.
 */
#include "tools/pictures/TitleArt.h"

#include <algorithm>
#include <cmath>

#include "tools/pictures/Font.h"
#include "tools/pictures/Shapes.h"

namespace {

const float kTracking = 0.03f;  // of the em, between the title's letters

float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Upper edges of the letters, for a thin bevel light.
Field topEdges(const Field& mask) {
    // Subtracting a copy shifted by 1.5 px vertically and clamping to 0..1 leaves a thin band
    // along one side of each stroke.
    Field edge = mask;
    edge.add(mask.shifted(0.0f, 1.5f), -1.0f);
    edge.clampTo(0.0f, 1.0f);
    return edge;
}

// Radial burst: the mask smeared outwards from (cx, cy) over zooms from 1 to 1 + length. Each
// pass averages the field with itself zoomed by half the remaining span, so six passes give 64
// evenly spaced copies.
Field burstOf(const Field& mask, float cx, float cy, float length) {
    Field sum = mask;
    // Zooms are spaced in log space. span starts at ln(1 + length) and halves each pass, so a
    // length of 0.34 spreads the copies over zooms from 1 to 1.34.
    float span = std::log(1.0f + length);
    for (int i = 0; i < 6; ++i) {
        span *= 0.5f;
        Field moved = sum.zoomedAbout(cx, cy, std::exp(span));
        // sum becomes half of itself plus half of the zoomed copy, keeping the total weight at 1.
        sum.scale(0.5f);
        sum.add(moved, 0.5f);
    }
    return sum;
}

// A horizontal lens streak through the row cy: as bright along x as the mask has ink in that
// column (spread by `spread`), falling off vertically with deviation `thickness`.
Field streakOf(const Field& mask, float cy, float spread, float thickness) {
    Field column(mask.width(), 1);
    for (int x = 0; x < mask.width(); ++x)
        for (int y = 0; y < mask.height(); ++y) column.at(x, 0) += mask.at(x, y);
    column.blurX(spread, false);
    // The brightest column becomes 1; the 1e-6 floor avoids a division by zero for an empty mask.
    column.scale(1.0f / std::max(1e-6f, column.maxValue()));
    Field out(mask.width(), mask.height());
    for (int y = 0; y < mask.height(); ++y) {
        // dy is measured in units of thickness, so fall is a Gaussian with deviation `thickness`
        // around cy.
        const float dy = (y + 0.5f - cy) / thickness;
        const float fall = std::exp(-0.5f * dy * dy);
        for (int x = 0; x < mask.width(); ++x) out.at(x, y) = column.at(x, 0) * fall;
    }
    return out;
}

}  // namespace

Field TitleArt::titleMask(int w, int h, float textWidth, float cx, float cy, float& top, float& bottom) const {
    Font font(src.font("title"));
    // The size is chosen so the tracked line fills textWidth.
    const float size = font.sizeForWidth(src.title, textWidth, kTracking);
    const Field text = font.line(src.title, size, kTracking * size);
    Field mask(w, h);
    const float x = std::round(cx - text.width() * 0.5f), y = std::round(cy - text.height() * 0.5f);
    mask.stampMax(text, x, y);
    // Rows of the text box in mask pixels, returned for chrome.
    top = y;
    bottom = y + text.height();
    return mask;
}

Colour TitleArt::chrome(float y, float top, float bottom, float heat) const {
    // u is 0 at the top of the text box and 1 at its bottom.
    const float u = (y - top) / (bottom - top);
    const Colour white = src.colour("white"), hot = src.colour("hot");
    const Colour accent = src.colour("accent"), deep = src.colour("deep");
    Colour c;
    const float horizon = 0.54f;
    // Above the horizon the colour runs from white up to 90% of the way towards hot. Below it runs
    // from deep towards a blend of accent and hot.
    if (u < horizon) c = mix(white, hot, smoothstep(0.0f, horizon, u) * 0.9f);
    else c = mix(deep, mix(accent, hot, 0.35f), smoothstep(horizon, 1.0f, u));
    // A thin bright rim just under the horizon, like light caught on a fold of metal.
    c += hot * (0.45f * std::exp(-std::pow((u - horizon - 0.035f) / 0.02f, 2.0f)));
    // heat blends the whole gradient towards 1.15 × white, so hot frames exceed 1 and clip when
    // written.
    return mix(c, white * 1.15f, heat);
}

Canvas TitleArt::titleFrame(float burst) const {
    const float cx = Width * 0.5f, cy = Height * 0.5f;
    float top = 0, bottom = 0;
    // The title is set to 78% of the frame width, centred.
    const Field mask = titleMask(Width, Height, Width * 0.78f, cx, cy, top, bottom);
    const Colour accent = src.colour("accent"), deep = src.colour("deep"), hot = src.colour("hot");
    Canvas c(Width, Height);

    // Glow behind the letters: a wide ember haze and a tighter orange halo, both growing.
    Field wide = mask;
    // Radius and strength both grow with burst: 20 px at strength 1.6 for burst 0, and 60 px at
    // 3.2 for burst 1.
    wide.blur(20.0f + 40.0f * burst, false);
    c.addLight(wide, deep, 1.6f + 1.6f * burst);
    Field near = mask;
    near.blur(4.0f + 10.0f * burst, false);
    c.addLight(near, accent, 0.55f + 0.6f * burst);

    // The burst-0 frame has no burst or streak layers.
    if (burst > 0.0f) {
        // Letters thrown outwards from the centre, and a lens streak through the title.
        c.addLight(burstOf(mask, cx, cy, 0.04f + 0.3f * burst), hot, 0.3f + 0.45f * burst);
        const float mid = (top + bottom) * 0.5f;
        // A broad accent streak, and a thinner white one with a wider horizontal spread.
        c.addLight(streakOf(mask, mid, 60.0f + 240.0f * burst, 4.0f + 16.0f * burst), accent, 0.9f * burst);
        c.addLight(streakOf(mask, mid, 120.0f + 300.0f * burst, 1.2f + 1.5f * burst), src.colour("white"), 0.8f * burst);
    }

    // Heat is quadratic in burst, 0.028 at 0.2 and 0.7 at 1, so only the late frames whiten.
    const float heat = 0.7f * burst * burst;
    // The colour depends only on the row, passed as the pixel centre.
    c.over(mask, [&](int, int y) { return chrome(y + 0.5f, top, bottom, heat); });
    c.addLight(topEdges(mask), src.colour("white"), 0.5f);
    c.fadeBorders(64.0f);
    return c;
}

Canvas TitleArt::logo() const {
    // The emblem sits at 40% of the height to leave room for the wordmark below it.
    const float cx = Width * 0.5f, cy = Height * 0.40f, r = 118.0f;
    const float c45 = 0.70710678f;
    // The emblem: a K standing in a diamond.
    const Field emblem = Shapes::mask(Width, Height, [&](float x, float y) {
        // Rotating the coordinates by 45° turns an axis-aligned box into a diamond. A half size of
        // r × c45 puts its tips r px from the centre.
        const float rx = (x - cx) * c45 - (y - cy) * c45, ry = (x - cx) * c45 + (y - cy) * c45;
        // The absolute value minus 5 turns the filled shape into an outline about 10 px wide.
        const float diamond = std::fabs(Shapes::box(rx, ry, 0.0f, 0.0f, r * c45, r * c45, 10.0f)) - 5.0f;
        const float stem = Shapes::segment(x, y, cx - 34, cy - 62, cx - 34, cy + 62, 12.0f);
        const float upper = Shapes::segment(x, y, cx - 26, cy + 6, cx + 42, cy - 58, 11.0f);
        const float lower = Shapes::segment(x, y, cx - 6, cy - 10, cx + 46, cy + 60, 11.0f);
        // min takes the union of the outline and the three strokes.
        return std::min({diamond, stem, upper, lower});
    });
    Font font(src.font("heading"));
    const float tracking = 0.34f;
    // Wide tracking of 0.34 em, with the word fitted to 460 px.
    const float size = font.sizeForWidth(src.group, 460.0f, tracking);
    const Field word = font.line(src.group, size, tracking * size);
    Field wordmark(Width, Height);
    // The wordmark is placed 62 px below the diamond's lower tip, and the rule 26 px below the
    // word.
    const float wy = cy + r + 62.0f;
    wordmark.stampMax(word, std::round(cx - word.width() * 0.5f), std::round(wy));
    const Field rule = Shapes::mask(Width, Height, [&](float x, float y) {
        return Shapes::box(x, y, cx, wy + word.height() + 26.0f, 150.0f, 0.75f);
    });

    Canvas c(Width, Height);
    Field glow = emblem;
    glow.blur(26.0f, false);
    c.addLight(glow, src.colour("deep"), 2.2f);
    Field halo = emblem;
    halo.blur(5.0f, false);
    c.addLight(halo, src.colour("accent"), 0.6f);
    Field wordGlow = wordmark;
    wordGlow.blur(8.0f, false);
    c.addLight(wordGlow, src.colour("accent"), 0.5f);
    // The gradient spans the emblem's box from cy - r to cy + r, with a fixed heat of 0.2.
    c.over(emblem, [&](int, int y) { return chrome(y + 0.5f, cy - r, cy + r, 0.2f); });
    c.addLight(topEdges(emblem), src.colour("white"), 0.4f);
    c.over(wordmark, src.colour("white"));
    c.over(rule, src.colour("accent"), 0.8f);
    return c;
}

void TitleArt::loaders(const PictureSink& sink) const {
    const float cx = Width * 0.5f, cy = Height * 0.44f;
    float top = 0, bottom = 0;
    // The title is set narrower, at 70% of the width, and higher, at 44% of the height, than in
    // the frames.
    const Field mask = titleMask(Width, Height, Width * 0.7f, cx, cy, top, bottom);
    // The bar spans the part of the picture that the reveal walks over, 5% to 95% of the width.
    const float barY = Height * 0.80f, barLeft = Width * 0.05f, barRight = Width * 0.95f;
    const Field barFrame = Shapes::mask(Width, Height, [&](float x, float y) {
        // Taking the absolute value and subtracting 0.6 leaves only a 1.2 px line around the 14 px
        // high bar.
        return std::fabs(Shapes::box(x, y, cx, barY, (barRight - barLeft) * 0.5f, 7.0f)) - 0.6f;
    });
    const Field barFill = Shapes::mask(Width, Height, [&](float x, float y) {
        // The fill is inset 3 px from each end of the frame and is 8 px high.
        return Shapes::box(x, y, cx, barY, (barRight - barLeft) * 0.5f - 3.0f, 4.0f);
    });
    Font text(src.font("text"));
    Field caption(Width, Height);
    const Field words = text.line(src.loading, 15.0f, 15.0f * 0.25f);
    // The caption is left-aligned with the bar and starts 18 px below the bar's centre line.
    caption.stampMax(words, barLeft, barY + 18.0f);

    // Background: a dim ghost of the title in its outline, the empty bar, a dark vignette.
    Canvas back(Width, Height);
    const Colour deep = src.colour("deep"), steel = src.colour("steel");
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            // Each axis is normalised by its own size, so the vignette stretches with the aspect
            // ratio.
            const float d = std::hypot((x - cx) / Width, (y - cy) / Height);
            back.set(x, y, Colour(0.055f, 0.05f, 0.06f) * (1.0f - smoothstep(0.0f, 0.7f, d)), 1.0f);
        }
    Field outline = mask;
    Field inner = mask;
    inner.blur(1.2f, false);
    // The mask minus a slightly blurred copy is non-zero only near the edges. Tripling its
    // absolute value gives the outline.
    outline.add(inner, -1.0f);
    outline.apply([](float v) { return std::clamp(std::fabs(v) * 3.0f, 0.0f, 1.0f); });
    back.over(mask, deep * 0.35f);
    back.over(outline, deep * 1.6f, 0.8f);
    back.over(barFrame, steel * 0.45f);
    back.over(caption, steel * 0.8f);
    // The opaque background layer.
    sink(Picture{"Loader1.png", std::move(back), 3, true});

    // Reveal: the lit title with its glow as alpha, and the filled bar.
    Field glow = mask;
    glow.blur(14.0f, false);
    Field alpha = glow;
    alpha.scale(1.4f);
    // alpha = 1.4 × glow + mask + barFill + 0.8 × blurred bar, clamped to 0..1, so letters and bar
    // are opaque and the glow fades out.
    alpha.add(mask);
    alpha.add(barFill);
    Field barGlow = barFill;
    barGlow.blur(6.0f, false);
    alpha.add(barGlow, 0.8f);
    alpha.clampTo(0.0f, 1.0f);
    Canvas lit(Width, Height);
    const Colour accent = src.colour("accent"), hot = src.colour("hot");
    // Accent fills the glow, chrome fills the letters in proportion to their coverage, and the bar
    // blends towards half hot, half white.
    lit.paintAlpha(alpha, [&](int x, int y) {
        const float m = mask.at(x, y), b = barFill.at(x, y);
        Colour c = mix(accent, chrome(y + 0.5f, top, bottom, 0.0f), m);
        if (b > 0.0f) c = mix(c, mix(hot, src.colour("white"), 0.5f), b);
        return c;
    });
    sink(Picture{"Loader2.png", std::move(lit), 4, true});
}

void TitleArt::draw(const PictureSink& sink) const {
    // Burst strengths for the five frames, from none to full.
    const float bursts[] = {0.0f, 0.2f, 0.45f, 0.7f, 1.0f};
    for (int i = 0; i < 5; ++i)
        sink(Picture{"BrimlockFrame" + std::to_string(i + 1) + ".png", titleFrame(bursts[i]), 3, true});
    sink(Picture{"KorvaneLogo.png", logo(), 3, true});
    // The loaders send their two pictures to the sink themselves.
    loaders(sink);
}

Canvas TitleArt::launcherLogo() const {
    const int w = 390, h = 95;
    float top = 0, bottom = 0;
    // A 390 × 95 picture with the title fitted to 300 px and centred on row 38.
    const Field mask = titleMask(w, h, 300.0f, w * 0.5f, 38.0f, top, bottom);
    Canvas c(w, h);
    // Filled first, then the light is added and the text laid over it.
    c.fill(Colour(0.0f));
    Field wide = mask;
    wide.blur(7.0f, false);
    c.addLight(wide, src.colour("deep"), 1.8f);
    Field near = mask;
    near.blur(1.5f, false);
    c.addLight(near, src.colour("accent"), 0.5f);
    c.over(mask, [&](int, int y) { return chrome(y + 0.5f, top, bottom, 0.0f); });
    Font text(src.font("text"));
    // The tagline's tracking is a fixed 0.6 px, not a fraction of the em; the line is centred with
    // its top at row 72.
    const Field line = text.line(src.tagline, 14.0f, 0.6f);
    Field tag(w, h);
    tag.stampMax(line, std::round(w * 0.5f - line.width() * 0.5f), 72.0f);
    c.over(tag, src.colour("steel"));
    return c;
}
