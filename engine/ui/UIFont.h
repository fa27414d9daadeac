#pragma once
// Fonts for labels: DejaVu Sans (regular and bold) read at run time with stb_truetype, glyphs
// rendered on demand at the pixel size they are shown at and packed into atlas pages (a new page
// opens when one is full, so a busy screen never evicts the glyphs it is showing). When the font files are missing a built-in block font takes over, with a log line.
// Metrics are in the caller's units: pass the font size in design units and get design units.
#include "engine/render/Texture.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class UIFont {
public:
    static UIFont& regular();
    static UIFont& bold();
    // A font from a file; null when it cannot be read.
    static std::unique_ptr<UIFont> fromFile(const std::string& path);
    // The built-in block font.
    static std::unique_ptr<UIFont> builtIn();
    ~UIFont();

    bool isBuiltIn() const { return _builtIn; }
    const std::string& name() const { return _name; }

    float ascent(float size) const;
    float descent(float size) const;      // below the baseline, positive
    float lineHeight(float size) const;
    float advance(char32_t c, float size) const;
    float kerning(char32_t a, char32_t b, float size) const;
    bool hasGlyph(char32_t c) const;

    struct Glyph {
        int page = 0;
        Vec2 uvMin{0.f}, uvMax{0.f};
        Vec2 offset{0.f};     // bottom-left of the bitmap from the pen on the baseline, pixels
        Vec2 size{0.f};       // pixels; zero for blanks
    };
    // The glyph rendered at `pixelSize` (clamped to 4–160), packed into the atlas.
    const Glyph& glyph(char32_t c, int pixelSize);
    // A glyph's coverage bitmap at `pixelSize` (rows from the top, one byte a pixel) and where it
    // sits from the pen on the baseline (as Glyph::offset), without touching the atlas: for art
    // painted once into a texture of its own. False for blanks and missing glyphs.
    bool glyphBitmap(char32_t c, int pixelSize, std::vector<std::uint8_t>& bitmap, int& w, int& h, Vec2& offset) {
        return rasterize(c, pixelSize, bitmap, w, h, offset);
    }
    // The atlas page a glyph lives on (page 0 when asked for one that does not exist).
    const TexturePtr& texture(int page = 0) const;
    int pageCount() const { return static_cast<int>(_pages.size()); }
    // Bumped when every page was full and the atlas started over; glyphs taken before are stale.
    int atlasGeneration() const { return _generation; }
    static constexpr int MAX_PAGES = 8;
    // How many 1024 × 1024 pages this font may use before it starts over: its memory budget.
    int maxPages = MAX_PAGES;

    static std::u32string decodeUtf8(std::string_view text);

private:
    UIFont() = default;
    struct Impl;
    bool rasterize(char32_t c, int pixelSize, std::vector<std::uint8_t>& bitmap, int& w, int& h, Vec2& offset);
    void resetAtlas();
    void addPage();

    std::string _name;
    bool _builtIn = false;
    std::unique_ptr<Impl> _impl;
    std::vector<TexturePtr> _pages;
    std::map<std::uint64_t, Glyph> _glyphs;
    int _shelfX = 1, _shelfY = 1, _shelfHeight = 0;
    int _generation = 0;
};

} // namespace eng
