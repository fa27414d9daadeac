#include "sdk/mobileads/CreativeArt.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace mobileads {

namespace {
// 5 × 7 block letters, one byte per row (low five bits, leftmost pixel in bit 4).
struct Glyph {
    char c;
    std::array<unsigned char, 7> rows;
};
constexpr Glyph FONT[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'&', {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D}},
    {'\'', {0x04, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}}, {' ', {0, 0, 0, 0, 0, 0, 0}},
};

const Glyph* glyphFor(char c) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : FONT)
        if (g.c == c) return &g;
    return nullptr;
}

eng::Color mix(eng::Color a, eng::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void blend(eng::Texture& tex, int x, int y, eng::Color c, float alpha) {
    if (x < 0 || y < 0 || x >= tex.width() || y >= tex.height()) return;
    tex.setPixel(x, y, mix(tex.getPixel(x, y), {c.r, c.g, c.b, 1}, alpha));
}

// Draws text with its top-left corner at (x, top), rows counted from the top of the image.
void drawText(eng::Texture& tex, const std::string& text, int x, int top, int scale, eng::Color c) {
    const int h = tex.height();
    for (char ch : text) {
        if (const Glyph* g = glyphFor(ch)) {
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g->rows[row] & (0x10 >> col))
                        for (int sy = 0; sy < scale; ++sy)
                            for (int sx = 0; sx < scale; ++sx)
                                blend(tex, x + col * scale + sx, h - 1 - (top + row * scale + sy), c, 1.f);
        }
        x += 6 * scale;
    }
}

float motifValue(CreativeMotif motif, float u, float v, float aspect) {
    const float x = u * aspect * 6.f, y = v * 6.f;
    switch (motif) {
    case CreativeMotif::Chevrons: return std::fmod(std::abs(y - 3.f) + x, 1.f) < 0.35f ? 1.f : 0.f;
    case CreativeMotif::Stripes: return std::fmod(x + y, 1.f) < 0.3f ? 1.f : 0.f;
    case CreativeMotif::Rings: {
        float d = std::hypot(x - aspect * 5.f, y - 3.f);
        return std::fmod(d, 1.2f) < 0.3f ? 1.f : 0.f;
    }
    case CreativeMotif::Checker: return (static_cast<int>(std::floor(x)) + static_cast<int>(std::floor(y))) % 2 ? 1.f : 0.f;
    }
    return 0.f;
}

int fitScale(const std::string& text, int maxWidth, int maxHeight) {
    int s = 1;
    while (CreativeArt::textWidth(text, s + 1) <= maxWidth && 8 * (s + 1) <= maxHeight) ++s;
    return s;
}
} // namespace

CreativeMotif motifFromName(const std::string& name) {
    if (name == "stripes") return CreativeMotif::Stripes;
    if (name == "rings") return CreativeMotif::Rings;
    if (name == "checker") return CreativeMotif::Checker;
    return CreativeMotif::Chevrons;
}

void CreativeArt::pixelSize(int aspectW, int aspectH, int& width, int& height) {
    const float ratio = aspectH > 0 && aspectW > 0 ? static_cast<float>(aspectW) / aspectH : 1.f;
    height = ratio > 2.f ? 96 : 192;
    width = std::clamp(static_cast<int>(std::lround(height * ratio)), 16, 1024);
    if (width == 1024) height = std::max(16, static_cast<int>(std::lround(1024 / ratio)));
}

int CreativeArt::textWidth(const std::string& text, int scale) {
    return text.empty() ? 0 : static_cast<int>(text.size()) * 6 * scale - scale;
}

bool CreativeArt::parseColor(const std::string& hex, eng::Color& out) {
    if (hex.size() != 7 || hex[0] != '#') return false;
    unsigned v = 0;
    for (size_t i = 1; i < 7; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(hex[i]))) return false;
        v = v * 16 + static_cast<unsigned>(std::stoi(std::string(1, hex[i]), nullptr, 16));
    }
    out = eng::Color::fromBytes((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    return true;
}

eng::TexturePtr CreativeArt::paint(const CreativeStyle& style, int aspectW, int aspectH) {
    int w = 0, h = 0;
    pixelSize(aspectW, aspectH, w, h);
    auto tex = std::make_shared<eng::Texture>(w, h);
    tex->name = style.sponsor + " " + std::to_string(aspectW) + ":" + std::to_string(aspectH);
    tex->wrap = eng::TextureWrap::Clamp;
    tex->filter = eng::TextureFilter::Linear;
    const float aspect = static_cast<float>(w) / h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
            eng::Color c = mix(style.bottom, style.top, v);
            c = mix(c, style.accent, 0.18f * motifValue(style.motif, u, v, aspect));
            tex->setPixel(x, y, c);
        }
    // Frame.
    const int border = std::max(2, h / 40);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < border || y < border || x >= w - border || y >= h - border) tex->setPixel(x, y, style.accent);

    // Name above the line, both centred; the line is left out when there is no room for it.
    const int margin = border * 3;
    const int usableW = w - 2 * margin;
    const bool tall = h >= 96;
    const int nameH = tall && !style.headline.empty() ? h * 45 / 100 : h - 2 * margin;
    const int nameScale = fitScale(style.sponsor, usableW, nameH);
    const int lineScale = std::max(1, nameScale / 2);
    const bool withLine = !style.headline.empty() && CreativeArt::textWidth(style.headline, lineScale) <= usableW &&
                          8 * nameScale + 8 * lineScale + margin <= h - 2 * margin;
    const int blockH = 8 * nameScale + (withLine ? 8 * lineScale + border * 2 : 0);
    int top = (h - blockH) / 2;
    drawText(*tex, style.sponsor, (w - textWidth(style.sponsor, nameScale)) / 2, top, nameScale, style.text);
    if (withLine) {
        top += 8 * nameScale + border * 2;
        drawText(*tex, style.headline, (w - textWidth(style.headline, lineScale)) / 2, top, lineScale, style.accent);
    }
    tex->markChanged();
    return tex;
}

} // namespace mobileads
