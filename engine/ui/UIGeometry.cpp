/*
 * Appends coloured, textured quads to a list and supplies the per-channel colour product and blend
 * used to shade them.
 */
#include "engine/ui/UIGeometry.h"

namespace eng {

void UIGeometry::addRect(Vec2 mn, Vec2 mx, Vec2 uvMin, Vec2 uvMax, Color bottom, Color top, const TexturePtr& texture) {
    UIQuad q;
    q.corners[0] = {mn.x, mn.y};
    q.corners[1] = {mx.x, mn.y};
    q.corners[2] = {mx.x, mx.y};
    q.corners[3] = {mn.x, mx.y};
    q.uvs[0] = {uvMin.x, uvMin.y};
    q.uvs[1] = {uvMax.x, uvMin.y};
    q.uvs[2] = {uvMax.x, uvMax.y};
    q.uvs[3] = {uvMin.x, uvMax.y};
    // Corners run anticlockwise from the bottom left, so 0 and 1 are the bottom edge and 2 and 3
    // the top.
    q.colors[0] = q.colors[1] = bottom;
    q.colors[2] = q.colors[3] = top;
    q.texture = texture;
    quads.push_back(std::move(q));
}

Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Color lerpColor(Color a, Color b, float t) {
    t = math::clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace eng
