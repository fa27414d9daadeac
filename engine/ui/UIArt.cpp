#include "engine/ui/UIArt.h"

#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace eng::UIArt {
namespace {

// Coverage of a shape given by a signed distance (negative inside, in pixels), sampled at the
// pixel centre: one pixel of smooth edge.
float coverage(float distance) { return math::clamp01(0.5f - distance); }

float roundedRectDistance(float x, float y, float w, float h, float radius) {
    float qx = std::fabs(x - w / 2) - (w / 2 - radius);
    float qy = std::fabs(y - h / 2) - (h / 2 - radius);
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - radius;
}

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 pa = p - a, ba = b - a;
    float h = math::clamp01(glm::dot(pa, ba) / std::max(1e-6f, glm::dot(ba, ba)));
    return glm::length(pa - ba * h);
}

TexturePtr make(const std::string& key, int w, int h, const std::function<float(float, float)>& alphaAt) {
    static std::mutex mutex;
    static std::map<std::string, TexturePtr> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto t = std::make_shared<Texture>(w, h, Color(1, 1, 1, 0));
    t->name = "ui " + key;
    t->wrap = TextureWrap::Clamp;
    t->filter = TextureFilter::Linear;
    auto& px = t->pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float a = math::clamp01(alphaAt(x + 0.5f, y + 0.5f));
            px[static_cast<size_t>((y * w + x) * 4 + 3)] = static_cast<std::uint8_t>(std::lround(a * 255.f));
        }
    cache[key] = t;
    return t;
}

} // namespace

TexturePtr white() {
    return make("white", 4, 4, [](float, float) { return 1.f; });
}

TexturePtr roundedRect(int radius) {
    radius = std::clamp(radius, 1, 256);
    int size = radius * 2 + 4;
    float r = static_cast<float>(radius);
    return make("rounded" + std::to_string(radius), size, size, [=](float x, float y) {
        return coverage(roundedRectDistance(x, y, static_cast<float>(size), static_cast<float>(size), r + 1.f));
    });
}

TexturePtr roundedOutline(int radius, int thickness) {
    radius = std::clamp(radius, 1, 256);
    thickness = std::clamp(thickness, 1, radius + 1);
    int size = radius * 2 + 4;
    float r = static_cast<float>(radius), t = static_cast<float>(thickness);
    return make("outline" + std::to_string(radius) + "_" + std::to_string(thickness), size, size, [=](float x, float y) {
        float d = roundedRectDistance(x, y, static_cast<float>(size), static_cast<float>(size), r + 1.f);
        return coverage(d) * coverage(-(d + t));
    });
}

TexturePtr softShadow(int radius, int blur) {
    radius = std::clamp(radius, 1, 128);
    blur = std::clamp(blur, 1, 128);
    int size = (radius + blur) * 2 + 4;
    float r = static_cast<float>(radius), b = static_cast<float>(blur);
    return make("shadow" + std::to_string(radius) + "_" + std::to_string(blur), size, size, [=](float x, float y) {
        float inset = b + 1.f;
        float d = roundedRectDistance(x - inset, y - inset, size - 2 * inset, size - 2 * inset, r);
        // A smooth fall-off over the blur distance, close to a Gaussian edge.
        float t = math::clamp01(1.f - (d + b * 0.5f) / b);
        return t * t * (3.f - 2.f * t);
    });
}

TexturePtr circle(int diameter) {
    diameter = std::clamp(diameter, 2, 512);
    float r = diameter / 2.f;
    return make("circle" + std::to_string(diameter), diameter, diameter, [=](float x, float y) {
        return coverage(std::hypot(x - r, y - r) - (r - 0.5f));
    });
}

TexturePtr ring(int diameter, int thickness) {
    diameter = std::clamp(diameter, 4, 512);
    float r = diameter / 2.f, t = static_cast<float>(std::clamp(thickness, 1, diameter / 2));
    return make("ring" + std::to_string(diameter) + "_" + std::to_string(thickness), diameter, diameter, [=](float x, float y) {
        float d = std::hypot(x - r, y - r) - (r - 0.5f);
        return coverage(d) * coverage(-(d + t));
    });
}

TexturePtr radialGlow(int diameter) {
    diameter = std::clamp(diameter, 4, 512);
    float r = diameter / 2.f;
    return make("glow" + std::to_string(diameter), diameter, diameter, [=](float x, float y) {
        float t = math::clamp01(1.f - std::hypot(x - r, y - r) / r);
        return t * t;
    });
}

TexturePtr chevron(int size) {
    size = std::clamp(size, 8, 512);
    float s = static_cast<float>(size), w = s * 0.12f;
    return make("chevron" + std::to_string(size), size, size, [=](float x, float y) {
        Vec2 p{x, y};
        float d = std::min(segmentDistance(p, {s * 0.35f, s * 0.18f}, {s * 0.68f, s * 0.5f}),
                           segmentDistance(p, {s * 0.68f, s * 0.5f}, {s * 0.35f, s * 0.82f}));
        return coverage(d - w);
    });
}

TexturePtr checkmark(int size) {
    size = std::clamp(size, 8, 512);
    float s = static_cast<float>(size), w = s * 0.09f;
    return make("check" + std::to_string(size), size, size, [=](float x, float y) {
        Vec2 p{x, y};
        float d = std::min(segmentDistance(p, {s * 0.2f, s * 0.52f}, {s * 0.42f, s * 0.28f}),
                           segmentDistance(p, {s * 0.42f, s * 0.28f}, {s * 0.82f, s * 0.76f}));
        return coverage(d - w);
    });
}

TexturePtr cross(int size) {
    size = std::clamp(size, 8, 512);
    float s = static_cast<float>(size), w = s * 0.08f;
    return make("cross" + std::to_string(size), size, size, [=](float x, float y) {
        Vec2 p{x, y};
        float d = std::min(segmentDistance(p, {s * 0.25f, s * 0.25f}, {s * 0.75f, s * 0.75f}),
                           segmentDistance(p, {s * 0.25f, s * 0.75f}, {s * 0.75f, s * 0.25f}));
        return coverage(d - w);
    });
}

TexturePtr padlock(int size) {
    size = std::clamp(size, 12, 512);
    float s = static_cast<float>(size);
    return make("padlock" + std::to_string(size), size, size, [=](float x, float y) {
        // The body: a rounded block in the lower part; the shackle: an arch above it.
        float body = roundedRectDistance(x - s * 0.18f, y - s * 0.08f, s * 0.64f, s * 0.5f, s * 0.08f);
        Vec2 c{s * 0.5f, s * 0.58f};
        float arch = y >= c.y ? std::fabs(std::hypot(x - c.x, y - c.y) - s * 0.2f) - s * 0.06f
                              : std::min(std::fabs(x - (c.x - s * 0.2f)), std::fabs(x - (c.x + s * 0.2f))) - s * 0.06f;
        float keyhole = std::hypot(x - s * 0.5f, y - s * 0.36f) - s * 0.06f;
        float shape = std::min(body, arch);
        return coverage(shape) * (1.f - coverage(keyhole));
    });
}

} // namespace eng::UIArt
