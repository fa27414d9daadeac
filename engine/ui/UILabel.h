#pragma once
// Text. The label lays its text out in design units inside its rectangle and draws it with glyphs
// rendered at the pixel size it is shown at, so it stays sharp on any screen.
//
// Overflow decides how text and rectangle meet: ResizeFreely (the default) sizes the rectangle to
// the text on one line per '\n'; ResizeHeight wraps at `width` and grows the height; ShrinkContent
// wraps at `width` and lowers the font size until the text fits `height`; ClampContent wraps and
// drops the lines that do not fit.
#include "engine/ui/UIWidget.h"

#include <string>

namespace eng {

class UIFont;

class UILabel : public UIWidget {
public:
    enum class Overflow { ResizeFreely, ResizeHeight, ShrinkContent, ClampContent };
    enum class Alignment { Automatic, Left, Center, Right };
    enum class Effect { None, Shadow, Outline };

    UILabel();

    const std::string& text() const { return _text; }
    void setText(std::string text);
    int fontSize = 24;
    bool bold = false;
    Overflow overflow = Overflow::ResizeFreely;
    Alignment alignment = Alignment::Automatic;   // automatic: from the pivot
    float spacingX = 0.f;
    float spacingY = 0.f;
    int maxLines = 0;                             // 0: no limit
    Effect effect = Effect::None;
    Color effectColor{0.f, 0.f, 0.f, 0.6f};
    Vec2 effectDistance{1.5f, 1.5f};
    bool gradient = false;
    Color gradientTop = Color::white();
    Color gradientBottom{0.75f, 0.75f, 0.75f, 1.f};

    UIFont& font() const;
    // The size the text takes in design units, after wrapping and shrinking.
    Vec2 printedSize();
    // The font size used after shrinking (equal to fontSize unless ShrinkContent had to shrink).
    int finalFontSize();
    // The lines after wrapping and clamping.
    const std::vector<std::u32string>& lines();

    void prepare() override { layout(); }
    void fill(UIGeometry& out) override;

private:
    void layout();
    std::vector<std::u32string> wrap(const std::u32string& text, float size, float maxWidth) const;
    float lineWidth(const std::u32string& line, float size) const;

    std::string _text;
    std::u32string _decoded;
    std::vector<std::u32string> _lines;
    int _finalSize = 24;
    Vec2 _printed{0.f};
    // What the last layout was made for.
    struct Key {
        std::string text;
        int fontSize = -1;
        bool bold = false;
        Overflow overflow = Overflow::ResizeFreely;
        float width = -1, height = -1, spacingX = 0, spacingY = 0;
        int maxLines = 0;
        bool operator==(const Key&) const = default;
    } _key;
};

} // namespace eng
