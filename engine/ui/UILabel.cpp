/*
 * Turns a string into wrapped lines and then into glyph quads. layout decodes, wraps and measures
 * in design units and caches the result under a key of its inputs; the size getters, lines and
 * fill call it first, so callers need no set order. fill then places the cached lines in the
 * rectangle and asks the font for glyphs at the on-screen pixel size. lineWidth serves wrapping,
 * measuring and alignment alike, so its spacing and kerning must match the pen steps in fill.
 */
#include "engine/ui/UILabel.h"

#include "engine/core/Transform.h"
#include "engine/ui/UIFont.h"

#include <algorithm>
#include <cmath>

namespace eng {

UILabel::UILabel() {
    width = 0;
    height = 0;
}

void UILabel::setText(std::string text) { _text = std::move(text); }

UIFont& UILabel::font() const { return bold ? UIFont::bold() : UIFont::regular(); }

float UILabel::lineWidth(const std::u32string& line, float size) const {
    UIFont& f = font();
    float w = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        // Spacing is added after each character and the last one taken back at the end: three
        // advances of 10 with spacingX 2 give 36 - 2 = 34 before kerning.
        w += f.advance(line[i], size) + spacingX;
        if (i + 1 < line.size()) w += f.kerning(line[i], line[i + 1], size);
    }
    return line.empty() ? 0.f : w - spacingX;
}

// Each '\n' closes a paragraph and the end of the text closes one more, so "a\n" gives two lines,
// the second empty.
std::vector<std::u32string> UILabel::wrap(const std::u32string& text, float size, float maxWidth) const {
    std::vector<std::u32string> out;
    std::u32string paragraph;
    auto flushParagraph = [&](const std::u32string& p) {
        if (maxWidth <= 0) {
            out.push_back(p);
            return;
        }
        std::u32string line;
        size_t i = 0;
        while (i <= p.size()) {
            // The next word with the spaces before it.
            size_t start = i;
            while (i < p.size() && p[i] == U' ') ++i;
            while (i < p.size() && p[i] != U' ') ++i;
            std::u32string word = p.substr(start, i - start);
            if (word.empty()) break;
            std::u32string candidate = line + word;
            if (line.empty() || lineWidth(candidate, size) <= maxWidth) {
                line = candidate;
            } else {
                out.push_back(line);
                // Spaces before a word are dropped where the line breaks: " two" starts the new
                // line as "two".
                size_t first = word.find_first_not_of(U' ');
                line = first == std::u32string::npos ? std::u32string() : word.substr(first);
            }
            // A word wider than the whole line breaks between characters.
            while (lineWidth(line, size) > maxWidth && line.size() > 1) {
                // cut stays at 1 or more, so each pass moves at least one character out and the
                // loop ends even when a single character is wider than maxWidth.
                size_t cut = line.size() - 1;
                while (cut > 1 && lineWidth(line.substr(0, cut), size) > maxWidth) --cut;
                out.push_back(line.substr(0, cut));
                line = line.substr(cut);
            }
        }
        out.push_back(line);
    };
    for (char32_t c : text) {
        if (c == U'\n') {
            flushParagraph(paragraph);
            paragraph.clear();
        } else if (c != U'\r') {
            paragraph.push_back(c);
        }
    }
    flushParagraph(paragraph);
    return out;
}

void UILabel::layout() {
    bool resizeWidth = overflow == Overflow::ResizeFreely;
    // Width and height enter the key only where they shape the result. A size that layout writes
    // itself stays out, or its own result would look like a new input on the next call.
    Key key{_text, fontSize, bold, overflow, resizeWidth ? 0.f : width, overflow == Overflow::ShrinkContent || overflow == Overflow::ClampContent ? height : 0.f,
            spacingX, spacingY, maxLines};
    if (key == _key) return;
    _key = key;
    _decoded = UIFont::decodeUtf8(_text);
    UIFont& f = font();
    int size = std::max(1, fontSize);
    float maxWidth = resizeWidth ? 0.f : width;
    if (_decoded.empty()) {
        _lines.clear();
        _finalSize = size;
        _printed = Vec2(0.f);
    }
    while (!_decoded.empty()) {
        _lines = wrap(_decoded, static_cast<float>(size), maxWidth);
        // ShrinkContent keeps the surplus lines so that the fit test below can see them and try a
        // smaller size.
        if (maxLines > 0 && static_cast<int>(_lines.size()) > maxLines && overflow != Overflow::ShrinkContent)
            _lines.resize(static_cast<size_t>(maxLines));
        float lh = f.lineHeight(static_cast<float>(size)) + spacingY;
        if (overflow == Overflow::ClampContent && height > 0) {
            // With height 100, line height 30 and spacingY 4, lh is 34 and 104 / 34 rounds down to
            // 3 lines, which take 98. At least one line stays however small the height.
            size_t fit = static_cast<size_t>(std::max(1.f, std::floor((height + spacingY) / lh)));
            if (_lines.size() > fit) _lines.resize(fit);
        }
        float w = 0;
        for (auto& l : _lines) w = std::max(w, lineWidth(l, static_cast<float>(size)));
        float h = _lines.size() * lh - spacingY;
        bool fits = (height <= 0 || h <= height + 0.01f) && (maxLines <= 0 || static_cast<int>(_lines.size()) <= maxLines) &&
                    (maxWidth <= 0 || w <= maxWidth + 0.01f);
        // ShrinkContent wraps again at each smaller size and settles for size 1 even if the text
        // still does not fit; the other modes accept the first pass.
        if (overflow != Overflow::ShrinkContent || fits || size <= 1) {
            _finalSize = size;
            _printed = {w, std::max(0.f, h)};
            break;
        }
        --size;
    }
    if (overflow == Overflow::ResizeFreely) {
        width = _printed.x;
        height = _printed.y;
        _key.width = 0;
    } else if (overflow == Overflow::ResizeHeight) {
        height = _printed.y;
    }
}

Vec2 UILabel::printedSize() {
    layout();
    return _printed;
}

int UILabel::finalFontSize() {
    layout();
    return _finalSize;
}

const std::vector<std::u32string>& UILabel::lines() {
    layout();
    return _lines;
}

void UILabel::fill(UIGeometry& out) {
    layout();
    if (_lines.empty()) return;
    UIFont& f = font();
    float size = static_cast<float>(_finalSize);
    // Glyphs are rendered at the size they are shown at on the screen.
    float worldScale = std::fabs(transform().lossyScale().y);
    int pixelSize = static_cast<int>(std::lround(size * worldScale));
    // The divisor repeats the font's own 4–160 clamp: size 24 at scale 10 asks for 240 pixels but
    // gets 160, and 24 / 160 = 0.15 brings that bitmap back to design units.
    float toLocal = pixelSize > 0 ? size / static_cast<float>(std::clamp(pixelSize, 4, 160)) : 1.f;
    float lh = f.lineHeight(size) + spacingY;
    Rect r = localRect();
    float blockHeight = _printed.y;
    // The block sits in the rectangle by the pivot: top, centre or bottom.
    float top = r.y + r.height - (r.height - blockHeight) * (1.f - pivot.y);
    Alignment align = alignment;
    if (align == Alignment::Automatic) align = pivot.x < 0.25f ? Alignment::Left : pivot.x > 0.75f ? Alignment::Right : Alignment::Center;

    const int generation = f.atlasGeneration();
    // Quads wait here until the generation check has passed, so out never receives part of a
    // label.
    std::vector<UIQuad> glyphs;
    for (size_t li = 0; li < _lines.size(); ++li) {
        const std::u32string& line = _lines[li];
        float lw = lineWidth(line, size);
        float x = align == Alignment::Left ? r.x : align == Alignment::Right ? r.x + r.width - lw : r.x + (r.width - lw) / 2;
        float lineTop = top - li * lh;
        float baseline = lineTop - f.ascent(size);
        float lineBottom = lineTop - f.lineHeight(size);
        for (size_t i = 0; i < line.size(); ++i) {
            const UIFont::Glyph& g = f.glyph(line[i], pixelSize);
            if (g.size.x > 0) {
                Vec2 mn{x + g.offset.x * toLocal, baseline + g.offset.y * toLocal};
                Vec2 mx = mn + g.size * toLocal;
                Color bottomColor = color, topColor = color;
                if (gradient) {
                    float fb = math::clamp01((mn.y - lineBottom) / (lineTop - lineBottom));
                    float ft = math::clamp01((mx.y - lineBottom) / (lineTop - lineBottom));
                    bottomColor = color * lerpColor(gradientBottom, gradientTop, fb);
                    topColor = color * lerpColor(gradientBottom, gradientTop, ft);
                }
                UIGeometry one;
                one.addRect(mn, mx, g.uvMin, g.uvMax, bottomColor, topColor, f.texture(g.page));
                glyphs.push_back(one.quads.front());
            }
            x += f.advance(line[i], size) + spacingX;
            if (i + 1 < line.size()) x += f.kerning(line[i], line[i + 1], size);
        }
    }
    // The atlas started over while this label asked for glyphs: draw it next frame instead of
    // drawing wrong letters.
    if (f.atlasGeneration() != generation) return;

    if (effect != Effect::None) {
        std::vector<Vec2> offsets;
        if (effect == Effect::Shadow) offsets = {{effectDistance.x, -effectDistance.y}};
        else offsets = {{effectDistance.x, effectDistance.y}, {-effectDistance.x, effectDistance.y},
                        {effectDistance.x, -effectDistance.y}, {-effectDistance.x, -effectDistance.y}};
        Color ec = effectColor;
        // The effect fades with the text: alpha 0.6 under a label alpha of 0.5 becomes 0.3.
        ec.a *= color.a;
        // The shifted copies precede the letters in out, so quads drawn in list order put the
        // effect behind the text.
        for (Vec2 o : offsets)
            for (UIQuad q : glyphs) {
                for (int k = 0; k < 4; ++k) {
                    q.corners[k] += o;
                    q.colors[k] = ec;
                }
                out.quads.push_back(q);
            }
    }
    for (UIQuad& q : glyphs) out.quads.push_back(std::move(q));
}

} // namespace eng
