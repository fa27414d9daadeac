/*
 * Draws ad pictures in code from a sponsor's style. paint picks the pixel size from the aspect
 * ratio, asks layout where logo, words and button go, then blends ground, rule, logo, words and
 * button over each other in that order. Layout and painting measure text with the same bold font,
 * so words land in the boxes reserved for them. Coordinates here run from the top-left, and rows
 * are flipped only where a texture is read or written. contactSheet paints each style in each
 * aspect and shrinks the results onto one sheet.
 */
#include "sdk/mobileads/CreativeArt.h"

#include "engine/ui/UIFont.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace mobileads {

namespace {

using Box = CreativeLayout::Box;
using Line = CreativeLayout::Line;

// Tag lines that would come out smaller than this are left out rather than drawn too small to
// read.
constexpr int MIN_TAG_PX = 9;

eng::UIFont& face() { return eng::UIFont::bold(); }

// Descent is added, so it counts as a positive distance below the baseline.
float lineHeight(int px) { return face().ascent(static_cast<float>(px)) + face().descent(static_cast<float>(px)); }

// The largest pixel size, at most maxPx, at which the text is no wider than maxW.
int fitPx(const std::string& text, float maxW, float maxPx) {
    // The size never goes below 4, even for a text that is still too wide there, so callers must
    // accept an overflow in very narrow boxes.
    int px = std::max(4, static_cast<int>(std::floor(maxPx)));
    const float w = CreativeArt::textWidth(text, px);
    // Scales the size by the width ratio to get close in one step: 40 px at 200 wide for a limit
    // of 100 gives 20. The loop below then corrects what rounding and uneven scaling leave over.
    if (w > maxW && w > 0.f) px = std::max(4, static_cast<int>(std::floor(px * maxW / w)));
    while (px > 4 && CreativeArt::textWidth(text, px) > maxW) --px;
    return px;
}

// The text in one line, or in two split at the blank nearest the middle when that reads larger.
std::vector<std::string> splitTwo(const std::string& text) {
    // On a tie the earlier blank wins. In "ab cd ef" the middle is index 4 and the blanks sit at 2
    // and 5, so the split gives "ab cd" and "ef".
    size_t best = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == ' ' && (best == std::string::npos || std::abs(static_cast<long>(i) - static_cast<long>(text.size() / 2)) <
                                                             std::abs(static_cast<long>(best) - static_cast<long>(text.size() / 2))))
            best = i;
    if (best == std::string::npos) return {text};
    return {text.substr(0, best), text.substr(best + 1)};
}

// A text with its chosen line breaks and size. A px of 0 means there is no text, which layout uses
// to mark a dropped tag line.
struct Fitted {
    std::vector<std::string> lines;
    int px = 0;
    float width = 0.f, height = 0.f;
};

// Tries one line up to onePx and, if allowed, two lines up to twoPx, both lines sharing the
// smaller of their fitted sizes. The blank is checked first because splitTwo returns a single line
// without one, and lines[1] is read here.
Fitted fitLines(const std::string& text, float maxW, float onePx, float twoPx, bool allowTwo) {
    Fitted one{{text}, fitPx(text, maxW, onePx)};
    if (allowTwo && text.find(' ') != std::string::npos) {
        Fitted two{splitTwo(text), 0};
        two.px = std::min(fitPx(two.lines[0], maxW, twoPx), fitPx(two.lines[1], maxW, twoPx));
        // Two lines only when they read clearly larger than one.
        if (two.px > one.px * 1.2f) one = two;
    }
    // Measured only now, so width and height belong to whichever variant won.
    for (const std::string& l : one.lines) one.width = std::max(one.width, CreativeArt::textWidth(l, one.px));
    one.height = lineHeight(one.px) * static_cast<float>(one.lines.size());
    return one;
}

// Stacks the lines downwards from top. With centred set, each line is centred on centreX by its
// own width and x is ignored; otherwise all start at x.
std::vector<Line> placeLines(const Fitted& f, float x, float top, bool centred, float centreX) {
    std::vector<Line> out;
    const float lh = lineHeight(f.px);
    for (size_t i = 0; i < f.lines.size(); ++i) {
        const float w = CreativeArt::textWidth(f.lines[i], f.px);
        out.push_back({f.lines[i], {centred ? centreX - w / 2.f : x, top + lh * static_cast<float>(i), w, lh}, f.px});
    }
    return out;
}

// The call-to-action button around its words.
void placeCta(CreativeLayout& L, const std::string& cta, int px, float x, float y, bool centred, float centreX) {
    const float tw = CreativeArt::textWidth(cta, px);
    // The padding follows the text size: 0.8 px-sizes on each side and 1.7 line heights in all.
    // Words 100 wide at 20 px give a button 132 wide. layout repeats the 1.7 when it measures the
    // column, so change both together.
    const float h = lineHeight(px) * 1.7f, w = tw + px * 1.6f;
    L.hasCta = true;
    L.cta = {centred ? centreX - w / 2.f : x, y, w, h};
    L.ctaText = {cta, {L.cta.x + (w - tw) / 2.f, y + (h - lineHeight(px)) / 2.f, tw, lineHeight(px)}, px};
}

// ---------------------------------------------------------------------------------------------
// Painting: a canvas addressed from the top-left, shapes by signed distance (anti-aliased).

struct Canvas {
    eng::Texture& tex;
    int w, h;
    void blend(int x, int y, eng::Color c, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0.f) return;
        // Canvas rows count from the top and texture rows from the bottom, so canvas row 0 of a
        // 256 high picture is texture row 255.
        const int ty = h - 1 - y;
        const eng::Color o = tex.getPixel(x, ty);
        // The colour's own alpha scales the coverage, which is how the half-transparent text
        // shadow works. The result is written opaque whatever was there before.
        a = std::min(a * c.a, 1.f);
        tex.setPixel(x, ty, {o.r + (c.r - o.r) * a, o.g + (c.g - o.g) * a, o.b + (c.b - o.b) * a, 1.f});
    }
    // Fills the pixels of a box where the distance function (pixels, negative inside) says so.
    // The box grows by a pixel each way for the shape's soft edge, unless `exact` (tiles that
    // must not overlap).
    template <class F> void fill(Box b, eng::Color c, F&& dist, float alpha = 1.f, bool exact = false) {
        const int grow = exact ? 0 : 1;
        const int x0 = std::max(0, static_cast<int>(std::floor(b.x)) - grow), x1 = std::min(w, static_cast<int>(std::ceil(b.right())) + grow);
        const int y0 = std::max(0, static_cast<int>(std::floor(b.y)) - grow), y1 = std::min(h, static_cast<int>(std::ceil(b.bottom())) + grow);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Sampled at the pixel's centre. A distance of -0.5 or less gives full coverage, 0
                // gives half and 0.5 or more none, so edges are soft over one pixel. This holds
                // only if dist answers in pixels.
                const float d = dist(x + 0.5f, y + 0.5f);
                blend(x, y, c, std::clamp(0.5f - d, 0.f, 1.f) * alpha);
            }
    }
};

// Blends from a at t = 0 to b at t = 1, alpha included. t is not clamped, so callers keep it in
// range.
eng::Color mix(eng::Color a, eng::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Rec. 709 weights applied to the components as they are; used to choose readable colour pairs.
float luminance(eng::Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Signed distance to a box with corners of radius r, negative inside. The box is shrunk by r,
// measured, and grown again by subtracting r. At the centre of a 100 by 40 box with r = 10, qx is
// -40 and qy is -10, which gives -20, the distance to the nearest long side.
float roundedBox(float px, float py, Box b, float r) {
    const float cx = b.x + b.w / 2.f, cy = b.y + b.h / 2.f;
    const float qx = std::fabs(px - cx) - (b.w / 2.f - r), qy = std::fabs(py - cy) - (b.h / 2.f - r);
    return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}

struct P {
    float x, y;
};

// Signed distance to a closed polygon (negative inside).
float polygon(const std::vector<P>& v, P p) {
    // Distances stay squared until the end, so one root is enough. The list must not be empty, and
    // neighbouring points must differ, since each edge's squared length is a divisor.
    float d = (p.x - v[0].x) * (p.x - v[0].x) + (p.y - v[0].y) * (p.y - v[0].y);
    float s = 1.f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const P e{v[j].x - v[i].x, v[j].y - v[i].y}, w{p.x - v[i].x, p.y - v[i].y};
        // Projects the point onto the edge and clamps to its ends, so beyond a corner the distance
        // is to the corner itself.
        const float t = std::clamp((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y), 0.f, 1.f);
        const P b{w.x - e.x * t, w.y - e.y * t};
        d = std::min(d, b.x * b.x + b.y * b.y);
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // The sign flips each time a horizontal ray from the point crosses an edge. An odd number
        // of crossings means inside, so the points may run either way round.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float circle(P p, P c, float r) { return std::hypot(p.x - c.x, p.y - c.y) - r; }

// half is the distance from the centre to each side, not the full size. Callers subtract a further
// radius from the result to round the corners.
float box(P p, P c, P half) {
    const float qx = std::fabs(p.x - c.x) - half.x, qy = std::fabs(p.y - c.y) - half.y;
    return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f);
}

// The sponsor's mark in the roundel's units (centre 0, radius 1, y up).
float mark(CreativeLogo logo, P p) {
    switch (logo) {
    case CreativeLogo::Tyre: {
        // A ring around radius 0.56 with half-width 0.17, so it reaches from 0.39 to 0.73.
        float d = std::fabs(circle(p, {0, 0}, 0.56f)) - 0.17f;
        // Tread blocks cut into the rim, and the hub.
        const float a = std::atan2(p.y, p.x), step = 6.2831853f / 14.f;
        // Rounds the angle to the nearest of 14 steps and turns the point back by it, so one notch
        // at angle 0 serves all 14. A step is about 25.7 degrees, so a point at 30 degrees is
        // tested at about 4.3.
        const float k = std::round(a / step) * step;
        const P q{p.x * std::cos(-k) - p.y * std::sin(-k), p.x * std::sin(-k) + p.y * std::cos(-k)};
        d = std::max(d, -box(q, {0.73f, 0}, {0.07f, 0.05f}));
        return std::min(d, circle(p, {0, 0}, 0.17f));
    }
    case CreativeLogo::Bolt:
        return polygon({{0.18f, 0.78f}, {-0.42f, -0.06f}, {-0.04f, -0.06f}, {-0.2f, -0.78f}, {0.44f, 0.1f}, {0.06f, 0.1f}}, p);
    case CreativeLogo::Helmet: {
        // A full-face helmet facing right: the rounded shell flattened at the neck with the chin
        // bar forward, the visor set in it behind a thin gap, and a stripe along the crown.
        float shell = std::max(circle(p, {-0.06f, 0.06f}, 0.62f), -0.46f - p.y);
        shell = std::min(shell, box(p, {0.2f, -0.42f}, {0.32f, 0.1f}) - 0.06f);
        const float visor = box(p, {0.24f, 0.06f}, {0.21f, 0.1f}) - 0.06f;
        const float stripe = std::max(std::fabs(circle(p, {-0.06f, 0.06f}, 0.44f)) - 0.045f, -p.y - 0.05f);
        // The visor is grown by 0.06 before it is cut out and then added back at its own size,
        // which leaves the gap. The stripe is cut only left of x = 0.05.
        const float body = std::max(std::max(shell, -(visor - 0.06f)), -std::max(stripe, p.x - 0.05f));
        return std::min(body, visor);
    }
    case CreativeLogo::Drop: {
        const float body = std::min(circle(p, {0, -0.2f}, 0.44f), polygon({{0, 0.74f}, {-0.38f, -0.02f}, {0.38f, -0.02f}}, p));
        // The small circle cut out at the lower left reads as a highlight.
        return std::max(body, -circle(p, {-0.16f, -0.28f}, 0.1f));
    }
    case CreativeLogo::Shield: {
        const float s = polygon({{-0.56f, 0.62f}, {0.56f, 0.62f}, {0.56f, 0.08f}, {0, -0.72f}, {-0.56f, 0.08f}}, p);
        const float inner = polygon({{-0.4f, 0.48f}, {0.4f, 0.48f}, {0.4f, 0.1f}, {0, -0.52f}, {-0.4f, 0.1f}}, p);
        // Joins two parts: the rim between the outer and inner outlines, and an upright bar 0.16
        // wide inside the inner one.
        return std::min(std::max(s, -inner), std::max(inner, std::fabs(p.x) - 0.08f));
    }
    case CreativeLogo::Speed: {
        const auto chevron = [&](float dx) {
            return polygon({{-0.42f + dx, 0.5f}, {-0.12f + dx, 0.5f}, {0.26f + dx, 0}, {-0.12f + dx, -0.5f}, {-0.42f + dx, -0.5f},
                            {-0.04f + dx, 0}},
                           p);
        };
        // The same chevron twice, 0.44 apart. Each is 0.3 wide along a row, so a gap of 0.14 stays
        // between them.
        return std::min(chevron(-0.14f), chevron(0.3f));
    }
    }
    // A positive distance is outside, so a value without a case paints no mark.
    return 1.f;
}

// Returns 1 on the pattern and 0 off it. Coordinates are in cells of a sixth of the picture's
// short side, so y = 3 is the middle height of a square or wide picture; chevrons and rings are
// centred there.
float motifValue(CreativeMotif motif, float x, float y) {
    switch (motif) {
    case CreativeMotif::Chevrons: return std::fmod(std::fabs(y - 3.f) + x + 100.f, 1.f) < 0.3f ? 1.f : 0.f;
    case CreativeMotif::Stripes: return std::fmod(x + y + 100.f, 1.f) < 0.26f ? 1.f : 0.f;
    case CreativeMotif::Rings: return std::fmod(std::hypot(x, y - 3.f), 1.2f) < 0.25f ? 1.f : 0.f;
    case CreativeMotif::Checker:
        return (static_cast<int>(std::floor(x * 1.5f)) + static_cast<int>(std::floor(y * 1.5f))) % 2 ? 1.f : 0.f;
    }
    return 0.f;
}

void drawText(Canvas& cv, const Line& line, eng::Color c) {
    eng::UIFont& f = face();
    // Boxes start at the top of the line, while glyphs are placed from the baseline, one ascent
    // lower.
    const float baseline = line.box.y + f.ascent(static_cast<float>(line.px));
    float pen = line.box.x;
    std::vector<std::uint8_t> bmp;
    char32_t prev = 0;
    for (char32_t ch : eng::UIFont::decodeUtf8(line.text)) {
        // Kerning and advance add up exactly as in textWidth. Changing one without the other would
        // push words out of their boxes.
        if (prev) pen += f.kerning(prev, ch, static_cast<float>(line.px));
        int w = 0, h = 0;
        eng::Vec2 off{0.f};
        if (f.glyphBitmap(ch, line.px, bmp, w, h, off)) {
            // The pen keeps its fraction and only each glyph's position is rounded, so rounding
            // errors do not build up along the line. Subtracting h turns the bitmap's bottom edge
            // into its top row.
            const int gx = static_cast<int>(std::lround(pen + off.x)), gy = static_cast<int>(std::lround(baseline - off.y)) - h;
            for (int r = 0; r < h; ++r)
                for (int col = 0; col < w; ++col) cv.blend(gx + col, gy + r, c, bmp[static_cast<size_t>(r * w + col)] / 255.f);
        }
        // Runs even when there is no bitmap to draw, so such a character still takes up its width.
        pen += f.advance(ch, static_cast<float>(line.px));
        prev = ch;
    }
}

} // namespace

// Names are matched exactly, case included; an unknown or empty name gives chevrons.
CreativeMotif motifFromName(const std::string& name) {
    if (name == "stripes") return CreativeMotif::Stripes;
    if (name == "rings") return CreativeMotif::Rings;
    if (name == "checker") return CreativeMotif::Checker;
    return CreativeMotif::Chevrons;
}

// Same exact matching as for motifs, with the tyre for an unknown or empty name.
CreativeLogo logoFromName(const std::string& name) {
    if (name == "bolt") return CreativeLogo::Bolt;
    if (name == "helmet") return CreativeLogo::Helmet;
    if (name == "drop") return CreativeLogo::Drop;
    if (name == "shield") return CreativeLogo::Shield;
    if (name == "speed") return CreativeLogo::Speed;
    return CreativeLogo::Tyre;
}

// Lists the boxes with their labels. A name or tag line split in two appears as two entries with
// the same label.
std::vector<std::pair<std::string, CreativeLayout::Box>> CreativeLayout::elements() const {
    std::vector<std::pair<std::string, Box>> out{{"logo", logo}};
    for (const Line& l : name) out.emplace_back("name", l.box);
    for (const Line& l : tagline) out.emplace_back("tagline", l.box);
    if (hasCta) out.emplace_back("cta", cta);
    return out;
}

void CreativeArt::pixelSize(int aspectW, int aspectH, int& width, int& height) {
    // A zero or negative side falls back to a square.
    const float ratio = aspectH > 0 && aspectW > 0 ? static_cast<float>(aspectW) / aspectH : 1.f;
    // Long formats get a lower height to limit their width: 16:5 becomes 410 by 128, while 2:1
    // still takes the next branch and becomes 512 by 256. Tall formats fix the width instead, so
    // 9:16 gives 256 by 455.
    if (ratio > 2.f) {
        height = 128;
        width = static_cast<int>(std::lround(height * ratio));
    } else if (ratio >= 1.f) {
        height = 256;
        width = static_cast<int>(std::lround(height * ratio));
    } else {
        width = 256;
        height = static_cast<int>(std::lround(width / ratio));
    }
    // Caps the long side and derives the other from the ratio again, with at least 16 pixels: 10:1
    // would be 1280 by 128 and becomes 1024 by 102.
    if (width > 1024) {
        width = 1024;
        height = std::max(16, static_cast<int>(std::lround(1024 / ratio)));
    }
    if (height > 1024) {
        height = 1024;
        width = std::max(16, static_cast<int>(std::lround(1024 * ratio)));
    }
}

float CreativeArt::textWidth(const std::string& text, int px) {
    eng::UIFont& f = face();
    float w = 0.f;
    char32_t prev = 0;
    for (char32_t c : eng::UIFont::decodeUtf8(text)) {
        if (prev) w += f.kerning(prev, c, static_cast<float>(px));
        w += f.advance(c, static_cast<float>(px));
        prev = c;
    }
    return w;
}

bool CreativeArt::parseColor(const std::string& hex, eng::Color& out) {
    // Only the form #RRGGBB is accepted, and out is left untouched on failure.
    if (hex.size() != 7 || hex[0] != '#') return false;
    unsigned v = 0;
    for (size_t i = 1; i < 7; ++i) {
        // Must come before std::stoi, which throws on a character that is no digit. The cast is
        // needed because isxdigit is undefined for negative char values.
        if (!std::isxdigit(static_cast<unsigned char>(hex[i]))) return false;
        v = v * 16 + static_cast<unsigned>(std::stoi(std::string(1, hex[i]), nullptr, 16));
    }
    // Red sits in the top byte: #FF8000 gives 255, 128, 0.
    out = eng::Color::fromBytes((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    return true;
}

CreativeLayout CreativeArt::layout(const CreativeStyle& style, int width, int height) {
    CreativeLayout L;
    L.width = width;
    L.height = height;
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    const float r = H > 0.f ? W / H : 1.f;
    // The margin is 8% of the short side and at least 4: a 410 by 128 picture gets 10, leaving 390
    // by 108 inside.
    const float m = std::max(4.f, std::round(std::min(W, H) * 0.08f));
    L.inner = {m, m, W - 2.f * m, H - 2.f * m};
    const Box in = L.inner;
    const std::string cta = style.cta;
    const bool withTag = !style.headline.empty();

    if (r >= 5.f) {
        // A banner: logo, words and button in one row.
        L.form = CreativeLayout::Form::Banner;
        const float d = in.h;
        L.logo = {in.x, in.y, d, d};
        const float gap = d * 0.3f;
        float textRight = in.right();
        if (!cta.empty()) {
            // The button takes at most a quarter of the row; its words fill it less the padding.
            int px = static_cast<int>(d * 0.24f);
            while (px > 6 && textWidth(cta, px) + px * 1.6f > in.w * 0.26f) --px;
            // Placed at the origin first, because its width is known only afterwards and the
            // button is then aligned to the right edge. The words have to be moved along with it.
            placeCta(L, cta, px, 0.f, 0.f, false, 0.f);
            L.cta.x = in.right() - L.cta.w;
            L.cta.y = in.y + (in.h - L.cta.h) / 2.f;
            L.ctaText.box.x = L.cta.x + (L.cta.w - L.ctaText.box.w) / 2.f;
            L.ctaText.box.y = L.cta.y + (L.cta.h - L.ctaText.box.h) / 2.f;
            textRight = L.cta.x - gap;
        }
        const float x0 = L.logo.right() + gap, aw = textRight - x0;
        Fitted name = fitLines(style.sponsor, aw, d * 0.5f, 0.f, false);
        Fitted tag;
        // The tag is capped at 55% of the name's size and 30% of the row.
        if (withTag) tag = fitLines(style.headline, aw, std::min(name.px * 0.55f, d * 0.3f), 0.f, false);
        // When the tag is too small or both do not fit above each other, it is dropped and the
        // name is fitted again with more room: in a row 108 high its limit rises from 54 to 71 px.
        if (!withTag || tag.px < MIN_TAG_PX || name.height + tag.height > in.h) {
            tag = {};
            name = fitLines(style.sponsor, aw, d * 0.66f, 0.f, false);
        }
        // A dropped tag has height 0, so the name alone is then centred.
        const float top = in.y + (in.h - name.height - tag.height) / 2.f;
        L.name = placeLines(name, x0, top, false, 0.f);
        if (tag.px) L.tagline = placeLines(tag, x0, top + name.height, false, 0.f);
        return L;
    }

    // Cards and tall formats: the words and the button in a column, in turn beside (wide) or
    // under (square and tall) the logo.
    const bool wide = r >= 1.5f;  // up to the long banners
    L.form = wide ? CreativeLayout::Form::Wide : CreativeLayout::Form::Stack;
    float d = wide ? std::min(in.h * 0.72f, in.w * 0.36f) : std::min(in.w * 0.52f, in.h * 0.34f);
    const float gap = std::max(2.f, H * 0.035f);
    const float colX = wide ? in.x + d + in.w * 0.07f : in.x;
    const float colW = wide ? in.right() - colX : in.w;
    const float colH = wide ? in.h : in.h - d - gap;
    // Two lines get a lower size limit than one. A 256 px square allows 32 px in one line or 26 in
    // two, so a split that fits at 26 wins once the single line has to shrink to 21.
    Fitted name = fitLines(style.sponsor, colW, colH * (wide ? 0.3f : 0.24f), colH * (wide ? 0.24f : 0.2f), true);
    Fitted tag;
    if (withTag) {
        tag = fitLines(style.headline, colW, name.px * 0.5f, name.px * 0.5f, false);
        // A second line is tried only when one line would fall below 40% of the name's size.
        if (tag.px < name.px * 0.4f) tag = fitLines(style.headline, colW, name.px * 0.5f, name.px * 0.5f, true);
        if (tag.px < MIN_TAG_PX) tag = {};
    }
    // Zero means no button. The tests of ctaPx below rely on that, since fitPx itself never
    // returns less than 4.
    int ctaPx = cta.empty() ? 0 : fitPx(cta, colW * 0.9f - name.px * 0.4f, std::max(8.f, name.px * 0.42f));
    const auto columnHeight = [&] {
        // Must mirror the placing below: one gap before the tag, one and a half before the button,
        // and the button height from placeCta. Captures by reference, so each call sees the
        // current sizes.
        return name.height + (tag.px ? gap + tag.height : 0.f) + (ctaPx ? gap * 1.5f + lineHeight(ctaPx) * 1.7f : 0.f);
    };
    // Too tall for its place: the tag line goes first, then the words shrink.
    if (columnHeight() > colH && tag.px) tag = {};
    // Each round lowers the name's limit by at least one pixel, so the loop ends, at 6 px at the
    // latest, even if the column is still too tall. A name already on one line is not split again.
    while (columnHeight() > colH && name.px > 6) {
        name = fitLines(style.sponsor, colW, name.px - 1.f, name.px - 1.f, name.lines.size() > 1);
        if (ctaPx > 6) --ctaPx;
    }
    const float ch = columnHeight();
    float y;
    if (wide) {
        L.logo = {in.x, in.y + (in.h - d) / 2.f, d, d};
        y = in.y + (in.h - ch) / 2.f;
    } else {
        // Logo and column share the leftover height evenly.
        const float spare = std::max(0.f, in.h - d - ch);
        L.logo = {in.x + (in.w - d) / 2.f, in.y + spare / 3.f, d, d};
        y = L.logo.bottom() + spare / 3.f;
    }
    const float centreX = in.x + in.w / 2.f;
    L.name = placeLines(name, colX, y, !wide, centreX);
    y += name.height;
    if (tag.px) {
        y += gap;
        L.tagline = placeLines(tag, colX, y, !wide, centreX);
        y += tag.height;
    }
    // y now stands at the bottom of the last words placed.
    if (ctaPx) placeCta(L, cta, ctaPx, colX, y + gap * 1.5f, !wide, centreX);
    return L;
}

eng::TexturePtr CreativeArt::paint(const CreativeStyle& style, int aspectW, int aspectH) {
    int w = 0, h = 0;
    pixelSize(aspectW, aspectH, w, h);
    auto tex = std::make_shared<eng::Texture>(w, h);
    tex->name = style.sponsor + " " + std::to_string(aspectW) + ":" + std::to_string(aspectH);
    tex->wrap = eng::TextureWrap::Clamp;
    tex->filter = eng::TextureFilter::Linear;
    Canvas cv{*tex, w, h};
    const CreativeLayout L = layout(style, w, h);
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    // Keeps the motif equally dense in every format: a 256 px square has cells of about 43 px.
    const float unit = std::min(W, H) / 6.f;  // motif cells follow the short side

    // Ground: the sponsor's gradient, a light sweep from the top-left, the motif, a soft vignette.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (x + 0.5f) / W, v = (y + 0.5f) / H;  // v from the top
            eng::Color c = mix(style.top, style.bottom, v);
            c = mix(c, style.accent, 0.1f * motifValue(style.motif, x / unit, y / unit));
            // Strongest in the top-left corner and gone at about 0.91 picture heights down the
            // left edge. Squaring it below softens the fade.
            const float sweep = std::max(0.f, 1.f - std::hypot(u * (W / H) * 0.6f, v) * 1.1f);
            c = mix(c, eng::Color(1, 1, 1, 1), 0.12f * sweep * sweep);
            // Distance to the nearest edge as a share of the side. In a square the darkening
            // starts a twelfth of the side from the edge and grows to nearly 25% black.
            const float edge = std::min({u, 1.f - u, v, 1.f - v}) * std::min(W, H) / std::max(W, H);
            c = mix(c, eng::Color(0, 0, 0, 1), 0.25f * std::max(0.f, 1.f - edge * 12.f));
            // Written directly, without blending, so the ground has to come before everything
            // else.
            tex->setPixel(x, h - 1 - y, {c.r, c.g, c.b, 1.f});
        }
    // A thin accent rule inside the edge, as printed ads have.
    const float rule = std::max(1.f, std::min(W, H) / 90.f), inset = std::max(2.f, std::min(W, H) / 40.f);
    const Box frame{inset, inset, W - 2 * inset, H - 2 * inset};
    const auto ruleDist = [&](float px, float py) { return std::fabs(roundedBox(px, py, frame, inset)) - rule / 2.f; };
    // Wide enough for the rounded corners, which reach two insets in. For a 256 px square the
    // inset is 6.4 and the rule about 2.8, which gives 18.
    const float band = std::ceil(inset * 2.f + rule + 2.f);  // only the strips along the edges hold the rule
    // The side strips start below the top one and end above the bottom one, and the exact fill
    // adds no border. An overlap would blend the 0.8 accent twice and show in the corners.
    for (const Box strip : {Box{0, 0, W, band}, Box{0, H - band, W, band}, Box{0, band, band, H - 2 * band}, Box{W - band, band, band, H - 2 * band}})
        cv.fill(strip, style.accent, ruleDist, 0.8f, true);

    // The logo: the mark in the ground's dark colour on an accent roundel with a light ring.
    const float R = L.logo.w / 2.f, cx = L.logo.x + R, cy = L.logo.y + R;
    // Chosen for contrast with the accent: a darkened ground colour on a light accent, the text
    // colour on a dark one. The ring, the mark and the button's words share it.
    const eng::Color dark = luminance(style.accent) > 0.5f ? mix(style.bottom, eng::Color(0, 0, 0, 1), 0.3f) : style.text;
    cv.fill(L.logo, eng::Color(0, 0, 0, 1), [&](float px, float py) { return circle({px, py}, {cx + R * 0.06f, cy + R * 0.08f}, R * 0.95f); },
            0.35f);
    cv.fill(L.logo, style.accent, [&](float px, float py) { return circle({px, py}, {cx, cy}, R * 0.94f); });
    cv.fill(L.logo, dark, [&](float px, float py) { return std::fabs(circle({px, py}, {cx, cy}, R * 0.84f)) - std::max(0.6f, R * 0.025f); },
            0.6f);
    const float markR = R * 1.12f;  // the marks are drawn inside a unit circle; fill the roundel
    // Dividing by markR enters the mark's units, and cy - py turns y upwards. Multiplying the
    // result by markR brings it back to pixels, which fill needs for its soft edge.
    cv.fill(L.logo, dark, [&](float px, float py) { return mark(style.logo, {(px - cx) / markR, (cy - py) / markR}) * markR; });

    // The words, with a soft shadow under the name.
    const float shadow = std::max(1.f, L.name.empty() ? 1.f : L.name.front().px / 18.f);
    for (const Line& l : L.name) {
        Line s = l;
        s.box.x += shadow;
        s.box.y += shadow;
        drawText(cv, s, eng::Color(0, 0, 0, 0.45f));
        drawText(cv, l, style.text);
    }
    // The tag line in the accent when it stands out from the ground, else in the text colour.
    const eng::Color ground = mix(style.top, style.bottom, 0.5f);
    eng::Color tagColour = mix(style.accent, style.text, 0.25f);
    // Compared with the middle of the gradient. A tag at 0.6 over a ground at 0.4 differs by only
    // 0.2, so it switches to mostly text colour.
    if (std::fabs(luminance(tagColour) - luminance(ground)) < 0.3f) tagColour = mix(style.text, style.accent, 0.15f);
    for (const Line& l : L.tagline) drawText(cv, l, tagColour);

    // The button: an accent pill with the words in the dark colour.
    if (L.hasCta) {
        const Box b = L.cta;
        const float rad = b.h / 2.f;
        // The box is 2 larger than the button to hold the shadow, which is shifted by 1.5.
        cv.fill({b.x, b.y, b.w + 2, b.h + 2}, eng::Color(0, 0, 0, 1),
                [&](float px, float py) { return roundedBox(px, py, {b.x + 1.5f, b.y + 1.5f, b.w, b.h}, rad); }, 0.35f);
        cv.fill(b, style.accent, [&](float px, float py) { return roundedBox(px, py, b, rad); });
        // A faint white gloss: max keeps only the part of the pill above 45% of its height.
        cv.fill(b, eng::Color(1, 1, 1, 1), [&](float px, float py) { return std::max(roundedBox(px, py, b, rad), py - (b.y + b.h * 0.45f)); },
                0.14f);
        drawText(cv, L.ctaText, dark);
    }
    // Called after the last pixel is written, so the finished picture is what gets marked.
    tex->markChanged();
    return tex;
}

eng::TexturePtr CreativeArt::contactSheet(const std::vector<CreativeStyle>& styles, const std::vector<std::pair<int, int>>& aspects,
                                          int rowHeight) {
    const int gap = 12;
    const auto ratio = [](std::pair<int, int> a) { return a.second > 0 ? static_cast<float>(a.first) / a.second : 1.f; };
    // The long banners on a row of their own, the rest beside each other below them.
    std::vector<std::pair<int, int>> rows[2];
    // Uses the same limit of 5 at which layout switches to its banner form.
    for (auto a : aspects) rows[ratio(a) >= 5.f ? 0 : 1].push_back(a);
    int sheetW = 0;
    for (const auto& row : rows) {
        int w = gap;
        // Must match the width used when the pictures are placed below. At a row height of 100,
        // 1:1 and 16:5 need 12 + 112 + 332 = 456; the wider row sets the sheet's width.
        for (auto a : row) w += static_cast<int>(std::lround(rowHeight * ratio(a))) + gap;
        sheetW = std::max(sheetW, w);
    }
    // Each style gets room for both rows, even if one stays empty. At a row height of 100 a block
    // is 236 high.
    const int blockH = 2 * (rowHeight + gap) + gap;
    // At least one block, so an empty style list still gives a sheet with a height.
    const int sheetH = std::max(1, static_cast<int>(styles.size())) * blockH;
    auto sheet = std::make_shared<eng::Texture>(sheetW, sheetH);
    sheet->name = "house creatives";
    for (int y = 0; y < sheetH; ++y)
        for (int x = 0; x < sheetW; ++x) sheet->setPixel(x, y, (y / blockH) % 2 ? eng::Color(0.16f, 0.17f, 0.2f, 1) : eng::Color(0.2f, 0.21f, 0.25f, 1));
    for (size_t si = 0; si < styles.size(); ++si)
        for (int r = 0; r < 2; ++r) {
            int x = gap;
            const int top = static_cast<int>(si) * blockH + gap + r * (rowHeight + gap);
            for (auto a : rows[r]) {
                const eng::TexturePtr art = paint(styles[si], a.first, a.second);
                const int w = static_cast<int>(std::lround(rowHeight * ratio(a)));
                // Box-filtered down to its place: every source pixel under a sheet pixel counts.
                for (int y = 0; y < rowHeight; ++y)
                    for (int px = 0; px < w; ++px) {
                        // Integer bounds make neighbouring spans meet without gaps: 256 source
                        // pixels over 100 give 0 to 2, then 2 to 5, ends excluded. The max keeps
                        // at least one pixel when the picture is enlarged, so n below is never
                        // zero.
                        const int sx0 = px * art->width() / w, sx1 = std::max(sx0 + 1, (px + 1) * art->width() / w);
                        const int sy0 = y * art->height() / rowHeight, sy1 = std::max(sy0 + 1, (y + 1) * art->height() / rowHeight);
                        eng::Color sum(0, 0, 0, 0);
                        for (int sy = sy0; sy < sy1; ++sy)
                            for (int sx = sx0; sx < sx1; ++sx) {
                                // Both textures count rows from the bottom, so reading and writing
                                // each flip the row.
                                const eng::Color c = art->getPixel(sx, art->height() - 1 - sy);
                                sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, 1};
                            }
                        const float n = static_cast<float>((sy1 - sy0) * (sx1 - sx0));
                        sheet->setPixel(x + px, sheetH - 1 - (top + y), {sum.r / n, sum.g / n, sum.b / n, 1});
                    }
                x += w + gap;
            }
        }
    sheet->markChanged();
    return sheet;
}

} // namespace mobileads
