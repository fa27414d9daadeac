/*
 * Turns a picture widget into textured, vertex-coloured quads in the widget's local units. fill()
 * takes the local rectangle and passes it to one of three builders chosen by type, and these
 * append to the caller's geometry. All three take their vertex colours from colorAt(), with
 * heights measured against the whole rectangle, so a gradient runs unbroken however many quads the
 * picture is cut into.
 */
#include "engine/ui/UISprite.h"

#include <algorithm>
#include <cmath>

namespace eng {

Color UISprite::colorAt(float t) const {
    if (!gradient) return color;
    return color * lerpColor(gradientBottom, gradientTop, t);
}

void UISprite::fill(UIGeometry& out) {
    Rect r = localRect();
    // The builders divide by the width and height, so an empty or negative rectangle has to stop
    // here.
    if (r.width <= 0 || r.height <= 0) return;
    switch (type) {
    case Type::Simple: fillSimple(out, r, uvRect); break;
    case Type::Sliced: fillSliced(out, r); break;
    case Type::Filled: fillFilled(out, r); break;
    }
}

void UISprite::fillSimple(UIGeometry& out, Rect r, Rect uv) {
    out.addRect({r.x, r.y}, {r.x + r.width, r.y + r.height}, {uv.x, uv.y}, {uv.x + uv.width, uv.y + uv.height}, colorAt(0), colorAt(1), texture);
}

void UISprite::fillSliced(UIGeometry& out, Rect r) {
    float tw = texture ? static_cast<float>(texture->width()) : 1.f, th = texture ? static_cast<float>(texture->height()) : 1.f;
    float l = border.x * borderScale, b = border.y * borderScale, rr = border.z * borderScale, t = border.w * borderScale;
    // A rectangle smaller than its borders shrinks them in proportion.
    if (l + rr > r.width && l + rr > 0) {
        // Borders of 20 and 40 in a width of 30 give k = 0.5 and become 10 and 20. The middle
        // column is then left with no width and the loop below skips it.
        float k = r.width / (l + rr);
        l *= k;
        rr *= k;
    }
    if (b + t > r.height && b + t > 0) {
        float k = r.height / (b + t);
        b *= k;
        t *= k;
    }
    const float xs[4] = {r.x, r.x + l, r.x + r.width - rr, r.x + r.width};
    const float ys[4] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};
    // Texture cuts come from the unscaled border, not from l and rr, so a shrunken or rescaled
    // corner still shows its whole artwork. A 16 pixel border on a 64 pixel wide texture with the
    // full uvRect cuts at 0.25 and 0.75.
    const float us[4] = {uvRect.x, uvRect.x + border.x / tw * uvRect.width, uvRect.x + uvRect.width - border.z / tw * uvRect.width, uvRect.x + uvRect.width};
    const float vs[4] = {uvRect.y, uvRect.y + border.y / th * uvRect.height, uvRect.y + uvRect.height - border.w / th * uvRect.height, uvRect.y + uvRect.height};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1 && !fillCenter) continue;
            if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
            out.addRect({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]},
                        colorAt((ys[y] - r.y) / r.height), colorAt((ys[y + 1] - r.y) / r.height), texture);
        }
}

void UISprite::fillFilled(UIGeometry& out, Rect r) {
    float f = math::clamp01(fillAmount);
    if (f <= 0) return;
    if (fillDirection == FillDirection::Horizontal || fillDirection == FillDirection::Vertical) {
        Rect part = r, uv = uvRect;
        if (fillDirection == FillDirection::Horizontal) {
            // The texture window is cut by the same fraction as the rectangle, so the picture is
            // uncovered rather than squeezed. At a width of 200 and f = 0.25, the inverted fill
            // draws the last 50 units with uv.x at 0.75.
            part.width = r.width * f;
            uv.width = uvRect.width * f;
            if (invertFill) {
                part.x = r.x + r.width - part.width;
                uv.x = uvRect.x + uvRect.width - uv.width;
            }
        } else {
            part.height = r.height * f;
            uv.height = uvRect.height * f;
            if (invertFill) {
                part.y = r.y + r.height - part.height;
                uv.y = uvRect.y + uvRect.height - uv.height;
            }
        }
        out.addRect({part.x, part.y}, {part.x + part.width, part.y + part.height}, {uv.x, uv.y}, {uv.x + uv.width, uv.y + uv.height},
                    colorAt((part.y - r.y) / r.height), colorAt((part.y + part.height - r.y) / r.height), texture);
        return;
    }
    // Radial: eight triangles from the centre, clockwise from the top, split at the edge middles
    // and the corners so each has one straight outer edge; the last is cut at the fill angle.
    // Each triangle is a quad with its last two corners equal.
    Vec2 c{r.x + r.width / 2, r.y + r.height / 2};
    // Finds where a ray from the centre meets the rectangle's edge, with 0 degrees at the top. The
    // nearer of the side and top or bottom distances wins; a ray parallel to an axis gets a huge
    // distance instead of a division by zero. In a 200 by 100 rectangle, 90 degrees lands 100
    // units right of the centre.
    auto edgePoint = [&](float degrees) {
        float a = degrees * math::DEG2RAD;
        Vec2 d{std::sin(a), std::cos(a)};
        if (invertFill) d.x = -d.x;
        float sx = std::fabs(d.x) > 1e-6f ? (r.width / 2) / std::fabs(d.x) : 1e30f;
        float sy = std::fabs(d.y) > 1e-6f ? (r.height / 2) / std::fabs(d.y) : 1e30f;
        return c + d * std::min(sx, sy);
    };
    auto uvOf = [&](Vec2 p) {
        return Vec2{uvRect.x + (p.x - r.x) / r.width * uvRect.width, uvRect.y + (p.y - r.y) / r.height * uvRect.height};
    };
    float end = f * 360.f;
    // The angle from the top to the top-right corner: 45 degrees for a square, about 63.4 for 200
    // by 100. It lies between 0 and 90, which keeps the bounds below in ascending order.
    float corner = std::atan2(r.width / 2, r.height / 2) * math::RAD2DEG;
    const float bounds[9] = {0.f, corner, 90.f, 180.f - corner, 180.f, 180.f + corner, 270.f, 360.f - corner, 360.f};
    for (int k = 0; k < 8; ++k) {
        float a0 = bounds[k];
        // With f = 0.3 the sweep ends at 108 degrees; in a 200 by 100 rectangle that draws 0 to
        // 63.4, 63.4 to 90 and 90 to 108, then stops.
        if (a0 >= end) break;
        float a1 = std::min(end, bounds[k + 1]);
        Vec2 p0 = edgePoint(a0), p1 = edgePoint(a1);
        UIQuad q;
        q.corners[0] = c;
        q.corners[1] = p0;
        q.corners[2] = p1;
        q.corners[3] = p1;
        for (int i = 0; i < 4; ++i) {
            q.uvs[i] = uvOf(q.corners[i]);
            q.colors[i] = colorAt((q.corners[i].y - r.y) / r.height);
        }
        q.texture = texture;
        out.quads.push_back(std::move(q));
    }
}

} // namespace eng
