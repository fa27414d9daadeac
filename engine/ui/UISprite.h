#pragma once
// A picture filling the widget's rectangle: a texture (or plain colour without one), drawn
//   Simple  — stretched over the rectangle;
//   Sliced  — nine-sliced: the `border` (texture pixels: left, bottom, right, top) keeps its size
//             while the middle stretches, so rounded panels scale without distortion;
//   Filled  — only `fillAmount` of it, horizontally, vertically or as a clockwise sweep from the
//             top (progress bars, glares, timers).
// An optional vertical gradient multiplies the colour from `gradientBottom` to `gradientTop`.
#include "engine/ui/UIWidget.h"

namespace eng {

class UISprite : public UIWidget {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillDirection { Horizontal, Vertical, Radial360 };

    TexturePtr texture;
    Rect uvRect{0.f, 0.f, 1.f, 1.f};
    Type type = Type::Simple;
    Vec4 border{0.f};             // left, bottom, right, top in texture pixels
    float borderScale = 1.f;      // design units per border pixel
    bool fillCenter = true;
    FillDirection fillDirection = FillDirection::Horizontal;
    float fillAmount = 1.f;
    bool invertFill = false;      // fill from the right / top / counter-clockwise
    bool gradient = false;
    Color gradientTop = Color::white();
    Color gradientBottom{0.7f, 0.7f, 0.7f, 1.f};

    void fill(UIGeometry& out) override;

private:
    void fillSimple(UIGeometry& out, Rect r, Rect uv);
    void fillSliced(UIGeometry& out, Rect r);
    void fillFilled(UIGeometry& out, Rect r);
    Color colorAt(float t) const;   // t: 0 bottom, 1 top of the rectangle
};

// A picture that shows one whole texture (photos, track previews, flags, ad creatives).
class UITexture : public UISprite {
public:
    const TexturePtr& mainTexture() const { return texture; }
    void setMainTexture(TexturePtr t) { texture = std::move(t); }
};

} // namespace eng
