#pragma once
// Paints a house-ad creative into a texture at any aspect ratio: a gradient ground in the
// sponsor's colours, a motif, a frame, and the sponsor's name and line in block letters.
#include "engine/render/Texture.h"

#include <string>

namespace mobileads {

enum class CreativeMotif { Chevrons, Stripes, Rings, Checker };
CreativeMotif motifFromName(const std::string& name);

struct CreativeStyle {
    std::string sponsor;
    std::string headline;
    eng::Color top{0.1f, 0.1f, 0.2f, 1};
    eng::Color bottom{0.3f, 0.1f, 0.4f, 1};
    eng::Color accent{1, 0.8f, 0.1f, 1};
    eng::Color text{1, 1, 1, 1};
    CreativeMotif motif = CreativeMotif::Chevrons;
};

class CreativeArt {
public:
    // Pixel size for an aspect: wide formats get fewer rows so textures stay small.
    static void pixelSize(int aspectW, int aspectH, int& width, int& height);
    static eng::TexturePtr paint(const CreativeStyle& style, int aspectW, int aspectH);
    // Parses "#rrggbb"; false on anything else.
    static bool parseColor(const std::string& hex, eng::Color& out);
    // Pixel width of a text line in the block font at a scale (glyph cell 6 × 8).
    static int textWidth(const std::string& text, int scale);
};

} // namespace mobileads
