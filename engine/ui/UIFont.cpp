/*
 * Loads a TrueType font, or falls back to a built-in block font, and renders glyphs on demand into
 * shared atlas textures. glyph() is the centre: it looks in the cache, otherwise calls
 * rasterize(), packs the bitmap into the last page and stores where it went. When the pages run
 * out, resetAtlas() empties the cache and raises _generation. The built-in font has no Impl, so
 * each method that needs font data tests _builtIn first. The metric methods work from the
 * requested size and never touch the atlas.
 */
#include "engine/ui/UIFont.h"

#include "engine/core/Log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#include <stb/stb_easy_font.h>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace eng {

namespace {
constexpr int ATLAS_SIZE = 1024;
constexpr int MIN_PIXELS = 4;
// Sizes are packed into the low 16 bits of the cache key in glyph(), so this limit has to stay
// below 65536.
constexpr int MAX_PIXELS = 160;

// The built-in font's cell: glyphs are drawn on a grid where capitals are 7 units tall.
constexpr float BUILTIN_ASCENT = 8.f, BUILTIN_DESCENT = 3.f, BUILTIN_EM = 11.f;

// Asks fontconfig for the family, as every desktop program does, so the font is found wherever
// the system keeps it; empty when fontconfig has nothing that fits.
std::string fontconfigMatch(const char* family, bool bold) {
    if (!FcInit()) return "";
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // Both substitutions have to run before the match: they apply the system's rules and fill in
    // the defaults fontconfig needs to compare fonts.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    if (match) {
        FcChar8* path = nullptr;
        FcChar8* got = nullptr;
        // fontconfig always answers with something; only the family asked for keeps the look.
        if (FcPatternGetString(match, FC_FAMILY, 0, &got) == FcResultMatch && got &&
            std::string(reinterpret_cast<const char*>(got)) == family &&
            FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
        // The path belongs to the match, so it was copied into the string before this.
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    // The game asks twice at start and never again: fontconfig's caches are let go at once.
    FcFini();
    return file;
}

// Tries the directory named by the environment, then fontconfig, then the listed paths, and ends
// with the built-in font, so the result is never null.
std::unique_ptr<UIFont> loadFirst(const std::vector<std::string>& candidates, const char* family, bool bold, const char* what) {
    if (const char* dir = std::getenv("VELDRANE_FONT_DIR")) {
        for (const std::string& c : candidates) {
            // Only the file name of the candidate is kept, so /usr/share/fonts/TTF/DejaVuSans.ttf
            // is looked for as DejaVuSans.ttf in that directory. A candidate without a slash is
            // used whole, as npos + 1 is 0.
            std::string file = std::string(dir) + "/" + c.substr(c.find_last_of('/') + 1);
            if (auto f = UIFont::fromFile(file)) return f;
        }
    }
    if (const std::string found = fontconfigMatch(family, bold); !found.empty())
        if (auto f = UIFont::fromFile(found)) {
            Log::infof("UI: using the font {} (fontconfig)", found);
            return f;
        }
    // The usual places, for a system whose fontconfig does not know the font.
    for (const std::string& c : candidates)
        if (auto f = UIFont::fromFile(c)) {
            Log::infof("UI: using the font {}", c);
            return f;
        }
    Log::warningf("UI: {} not found (the fonts-dejavu-core package provides it); labels use the built-in block font", what);
    return UIFont::builtIn();
}
} // namespace

// stb_truetype keeps pointers into the data it was given, so the buffer must stay unchanged for as
// long as info is used.
struct UIFont::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

// Defined here because destroying the owned Impl needs its full type.
UIFont::~UIFont() = default;

// The search runs on the first call, and the font is then kept until the program ends.
UIFont& UIFont::regular() {
    static std::unique_ptr<UIFont> f = loadFirst({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf"}, "DejaVu Sans", false, "DejaVu Sans");
    return *f;
}

UIFont& UIFont::bold() {
    static std::unique_ptr<UIFont> f = loadFirst({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf"}, "DejaVu Sans", true, "DejaVu Sans Bold");
    return *f;
}

std::unique_ptr<UIFont> UIFont::fromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file is passed over without a message, since loadFirst() probes several paths. A
    // file that exists but cannot be parsed is logged.
    if (!in) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (impl->data.size() < 12) return nullptr;
    int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
        Log::warningf("UI: {} is not a font that can be read", path);
        return nullptr;
    }
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    std::unique_ptr<UIFont> f(new UIFont());
    f->_name = path;
    f->_impl = std::move(impl);
    // Creates the first page, which texture() and glyph() rely on.
    f->resetAtlas();
    return f;
}

std::unique_ptr<UIFont> UIFont::builtIn() {
    std::unique_ptr<UIFont> f(new UIFont());
    f->_name = "built-in";
    f->_builtIn = true;
    f->resetAtlas();
    return f;
}

void UIFont::addPage() {
    // Pages start white and fully transparent. Glyphs write only the alpha channel, so the colour
    // stays white right up to their edges.
    auto page = std::make_shared<Texture>(ATLAS_SIZE, ATLAS_SIZE, Color(1, 1, 1, 0));
    page->name = "font atlas " + _name + " " + std::to_string(_pages.size());
    page->wrap = TextureWrap::Clamp;
    page->filter = TextureFilter::Linear;
    _pages.push_back(std::move(page));
    // Packing starts at 1 and leaves a pixel between glyphs, so linear filtering does not pick up
    // a neighbour.
    _shelfX = _shelfY = 1;
    _shelfHeight = 0;
}

// Serves both for first use, when there are no pages, and for starting over when they are full.
// Clearing the cache ends every reference glyph() has returned.
void UIFont::resetAtlas() {
    if (!_pages.empty()) {
        // Every page is full: keep the first page's texture (labels hold it) and start over.
        TexturePtr first = _pages.front();
        auto& px = first->pixels();
        for (size_t i = 3; i < px.size(); i += 4) px[i] = 0;
        first->markChanged();
        _pages.assign(1, first);
        // Texture coordinates taken before this point no longer match the atlas, and the new
        // number lets their holders notice.
        ++_generation;
        Log::warningf("UI: the glyph atlas of {} is full; rendering glyphs again", _name);
    } else {
        addPage();
    }
    _glyphs.clear();
    _shelfX = _shelfY = 1;
    _shelfHeight = 0;
}

const TexturePtr& UIFont::texture(int page) const {
    // A page number from before a reset may no longer exist, so it falls back to the first page.
    return page >= 0 && page < static_cast<int>(_pages.size()) ? _pages[static_cast<size_t>(page)] : _pages.front();
}

// Distance from the baseline up to the line top. At size 22 the built-in font gives 22 * 8 / 11 =
// 16, and descent() gives 6, which together make the size again.
float UIFont::ascent(float size) const {
    if (_builtIn) return size * BUILTIN_ASCENT / BUILTIN_EM;
    return _impl->ascent * stbtt_ScaleForPixelHeight(&_impl->info, size);
}

float UIFont::descent(float size) const {
    if (_builtIn) return size * BUILTIN_DESCENT / BUILTIN_EM;
    // stb_truetype reports the descent as negative below the baseline; the sign is turned so
    // callers get a positive distance.
    return -_impl->descent * stbtt_ScaleForPixelHeight(&_impl->info, size);
}

float UIFont::lineHeight(float size) const {
    if (_builtIn) return size * 12.f / BUILTIN_EM;
    float s = stbtt_ScaleForPixelHeight(&_impl->info, size);
    return (_impl->ascent - _impl->descent + _impl->lineGap) * s;
}

bool UIFont::hasGlyph(char32_t c) const {
    if (_builtIn) return c >= 32 && c < 127;
    // Index 0 is the font's missing-glyph entry, so it counts as not having the character.
    return stbtt_FindGlyphIndex(&_impl->info, static_cast<int>(c)) != 0;
}

float UIFont::advance(char32_t c, float size) const {
    // The same replacement as in glyph(), so the measured width belongs to the character that is
    // drawn.
    if (!hasGlyph(c)) c = U'?';
    if (_builtIn) {
        char s[2] = {static_cast<char>(c), 0};
        return stb_easy_font_width(s) * size / BUILTIN_EM;
    }
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&_impl->info, static_cast<int>(c), &adv, &lsb);
    return adv * stbtt_ScaleForPixelHeight(&_impl->info, size);
}

float UIFont::kerning(char32_t a, char32_t b, float size) const {
    if (_builtIn) return 0.f;
    return stbtt_GetCodepointKernAdvance(&_impl->info, static_cast<int>(a), static_cast<int>(b)) *
           stbtt_ScaleForPixelHeight(&_impl->info, size);
}

// Fills bitmap with 8-bit coverage, top row first, and sets offset from the pen position on the
// baseline to the bitmap's lower left corner, with y up. Returns false when there is nothing to
// draw, as for a space.
bool UIFont::rasterize(char32_t c, int px, std::vector<std::uint8_t>& bitmap, int& w, int& h, Vec2& offset) {
    if (!_builtIn) {
        float s = stbtt_ScaleForPixelHeight(&_impl->info, static_cast<float>(px));
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBox(&_impl->info, static_cast<int>(c), s, s, &x0, &y0, &x1, &y1);
        w = x1 - x0;
        h = y1 - y0;
        if (w <= 0 || h <= 0) return false;
        bitmap.assign(static_cast<size_t>(w * h), 0);
        stbtt_MakeCodepointBitmap(&_impl->info, bitmap.data(), w, h, w, s, s, static_cast<int>(c));
        // stb_truetype's box has y down, so a bottom edge at y1 = 3 lies 3 pixels below the
        // baseline and becomes -3.
        offset = {static_cast<float>(x0), static_cast<float>(-y1)};
        return true;
    }
    // The block font gives rectangles in its grid (y down from the line top); draw them with
    // 4×4 supersampling so edges stay smooth at any size.
    char text[2] = {static_cast<char>(c), 0};
    // Static, so calls share it and must not overlap. Each quad takes 64 bytes, four vertices of
    // 16, which gives room for 64 quads.
    static char buffer[16 * 4 * 64];
    unsigned char colour[4] = {255, 255, 255, 255};
    int quads = stb_easy_font_print(0, 0, text, colour, buffer, sizeof(buffer));
    if (quads <= 0) return false;
    float unit = px / BUILTIN_EM;
    // The extra 2 pixels leave a margin of one on each side, matching the + 1 added to the quad
    // corners below.
    w = static_cast<int>(std::ceil(stb_easy_font_width(text) * unit)) + 2;
    h = static_cast<int>(std::ceil(12.f * unit)) + 2;
    bitmap.assign(static_cast<size_t>(w * h), 0);
    for (int q = 0; q < quads; ++q) {
        const float* v = reinterpret_cast<const float*>(buffer + q * 64);
        // With four floats to a vertex, v[0] and v[1] are the first corner, and v[8] and v[9] the
        // opposite one.
        float qx0 = v[0] * unit + 1, qy0 = v[1] * unit + 1, qx1 = v[8] * unit + 1, qy1 = v[9] * unit + 1;
        for (int y = std::max(0, static_cast<int>(qy0)); y < std::min(h, static_cast<int>(std::ceil(qy1))); ++y)
            for (int x = std::max(0, static_cast<int>(qx0)); x < std::min(w, static_cast<int>(std::ceil(qx1))); ++x) {
                int covered = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) {
                        float fx = x + (sx + 0.5f) / 4, fy = y + (sy + 0.5f) / 4;
                        covered += fx >= qx0 && fx < qx1 && fy >= qy0 && fy < qy1;
                    }
                auto& b = bitmap[static_cast<size_t>(y * w + x)];
                // Each of the 16 samples adds 16, so half cover gives 128 and full cover 256,
                // which is held to 255.
                b = static_cast<std::uint8_t>(std::min(255, b + covered * 16));
            }
    }
    // Undoes the margin and measures from the baseline. At 22 pixels unit is 2 and h is 26, so the
    // offset is -(26 - 1 - 16) = -9.
    offset = {-1.f, -(h - 1 - BUILTIN_ASCENT * unit)};
    return true;
}

const UIFont::Glyph& UIFont::glyph(char32_t c, int pixelSize) {
    if (!hasGlyph(c)) c = U'?';
    int px = std::clamp(pixelSize, MIN_PIXELS, MAX_PIXELS);
    // The character sits above the 16 size bits: 'A' (65) at 20 pixels gives 65 * 65536 + 20 =
    // 4259860. The clamped size is used, so all larger requests share one entry.
    std::uint64_t key = (static_cast<std::uint64_t>(c) << 16) | static_cast<std::uint64_t>(px);
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;

    Glyph g;
    std::vector<std::uint8_t> bitmap;
    int w = 0, h = 0;
    Vec2 offset{0.f};
    if (rasterize(c, px, bitmap, w, h, offset)) {
        // A glyph too big for a page is cached without an image, as is one with nothing to draw,
        // so neither is rasterized again on the next call.
        if (w + 2 > ATLAS_SIZE || h + 2 > ATLAS_SIZE) return _glyphs[key] = g;
        // Glyphs fill rows from left to right. At x = 1000 a glyph 30 wide would need 1031, so it
        // starts a new row above the tallest glyph of this one.
        if (_shelfX + w + 1 > ATLAS_SIZE) {
            _shelfX = 1;
            _shelfY += _shelfHeight + 1;
            _shelfHeight = 0;
        }
        if (_shelfY + h + 1 > ATLAS_SIZE) {
            if (static_cast<int>(_pages.size()) < std::max(1, maxPages)) addPage();
            else resetAtlas();   // the labels ask again next frame
        }
        // Taken only after the page handling above, which may add or replace entries in _pages.
        TexturePtr& page = _pages.back();
        auto& pixels = page->pixels();
        // Atlas rows run from the bottom; bitmap rows from the top.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Flips the rows: in a bitmap 3 high, row 0 goes to _shelfY + 2 and row 2 to
                // _shelfY.
                int ax = _shelfX + x, ay = _shelfY + (h - 1 - y);
                pixels[static_cast<size_t>((ay * ATLAS_SIZE + ax) * 4 + 3)] = bitmap[static_cast<size_t>(y * w + x)];
            }
        g.page = static_cast<int>(_pages.size()) - 1;
        g.uvMin = {static_cast<float>(_shelfX) / ATLAS_SIZE, static_cast<float>(_shelfY) / ATLAS_SIZE};
        g.uvMax = {static_cast<float>(_shelfX + w) / ATLAS_SIZE, static_cast<float>(_shelfY + h) / ATLAS_SIZE};
        g.offset = offset;
        g.size = {static_cast<float>(w), static_cast<float>(h)};
        _shelfX += w + 1;
        _shelfHeight = std::max(_shelfHeight, h);
        page->markChanged();
    }
    // Stored last, because a reset on the way here would have cleared the entry.
    return _glyphs[key] = g;
}

std::u32string UIFont::decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits tell how many bytes follow; -1 marks one that cannot start a
        // character.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
            // A stray or cut-off byte shows as a replacement, never reads past the end.
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for 1, 2 or 3 following
        // bytes. For C3 A9 that is 3, and (3 << 6) | 0x29 gives 233, the letter é.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Skips only the lead byte, so a valid character right after a broken sequence is
            // still decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

} // namespace eng
