#pragma once
// What a widget draws, in its own local space (design units): quads with corner colours.
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <vector>

namespace eng {

struct UIQuad {
    Vec2 corners[4];   // bottom-left, bottom-right, top-right, top-left
    Vec2 uvs[4];
    Color colors[4];
    TexturePtr texture;
};

struct UIGeometry {
    std::vector<UIQuad> quads;
    void clear() { quads.clear(); }
    // An axis-aligned quad with a vertical gradient from `bottom` to `top`.
    void addRect(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color bottom, Color top, const TexturePtr& texture);
    void addRect(Vec2 min, Vec2 max, Color color, const TexturePtr& texture = nullptr) {
        addRect(min, max, {0, 0}, {1, 1}, color, color, texture);
    }
};

Color operator*(Color a, Color b);
Color lerpColor(Color a, Color b, float t);

} // namespace eng
