#pragma once
// Paints a house-ad creative into a texture at any aspect ratio, as a sponsor's own artwork
// looks: a ground in the sponsor's colours with its motif, the logo mark on a roundel, the name
// and tag line in the UI's bold face, and a call-to-action button, laid out for the shape — one
// row for banners, the logo beside the words for wide cards, a centred stack for squares and
// tall formats.
#include "engine/render/Texture.h"

#include <string>
#include <vector>

namespace mobileads {

enum class CreativeMotif { Chevrons, Stripes, Rings, Checker };
CreativeMotif motifFromName(const std::string& name);

enum class CreativeLogo { Tyre, Bolt, Helmet, Drop, Shield, Speed };
CreativeLogo logoFromName(const std::string& name);

struct CreativeStyle {
    std::string sponsor;
    std::string headline;
    std::string cta;  // the button's words ("SHOP NOW"); none: no button
    eng::Color top{0.1f, 0.1f, 0.2f, 1};
    eng::Color bottom{0.3f, 0.1f, 0.4f, 1};
    eng::Color accent{1, 0.8f, 0.1f, 1};
    eng::Color text{1, 1, 1, 1};
    CreativeMotif motif = CreativeMotif::Chevrons;
    CreativeLogo logo = CreativeLogo::Tyre;
};

// Where everything goes, in pixels from the top-left corner of the picture.
struct CreativeLayout {
    struct Box {
        float x = 0, y = 0, w = 0, h = 0;
        float right() const { return x + w; }
        float bottom() const { return y + h; }
    };
    struct Line {
        std::string text;
        Box box;  // the line's advance width by its ascent plus descent
        int px = 0;
    };
    enum class Form { Banner, Wide, Stack };
    Form form = Form::Stack;
    int width = 0, height = 0;
    Box inner;  // inside the margin: everything stays in here
    Box logo;   // the roundel's square
    std::vector<Line> name, tagline;
    bool hasCta = false;
    Box cta;
    Line ctaText;
    // Every element with a name ("logo", "name", "tagline", "cta"), for checks and tools.
    std::vector<std::pair<std::string, Box>> elements() const;
};

class CreativeArt {
public:
    // Pixel size for an aspect: banners 128 rows, cards 256 rows, tall formats 256 columns, never
    // more than 1024 either way.
    static void pixelSize(int aspectW, int aspectH, int& width, int& height);
    static CreativeLayout layout(const CreativeStyle& style, int width, int height);
    static eng::TexturePtr paint(const CreativeStyle& style, int aspectW, int aspectH);
    // Parses "#rrggbb"; false on anything else.
    static bool parseColor(const std::string& hex, eng::Color& out);
    // Pixel width of a line of text in the creatives' face at a pixel size.
    static float textWidth(const std::string& text, int px);
    // Every style at every aspect on one picture, a block of two rows per style (the long
    // banners, then the rest), each creative `rowHeight` pixels tall: for checking the art by eye.
    static eng::TexturePtr contactSheet(const std::vector<CreativeStyle>& styles, const std::vector<std::pair<int, int>>& aspects,
                                        int rowHeight = 84);
};

} // namespace mobileads
