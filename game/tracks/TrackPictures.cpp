#include "game/tracks/TrackPictures.h"

#include "engine/render/ImageFile.h"
#include "game/gamedata/TrackData.h"
#include "game/tracks/TrackCatalog.h"
#include "game/tracks/TrackTextures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {
using eng::Color;

struct Picture {
    const char* name;
    int w, h;
};
// Sizes match the loading screen's picture frames.
const std::array<Picture, 9> PICTURES = {{{"mountain", 426, 230}, {"holland", 417, 191}, {"agt", 333, 223}, {"indiana", 377, 211},
                                          {"br01", 371, 276}, {"br02", 307, 209}, {"japan", 214, 184}, {"malaysia", 287, 219},
                                          {"italy", 389, 179}}};

Color background(const std::string& palette, float v) {
    Color top{0.22f, 0.42f, 0.2f, 1}, bottom{0.14f, 0.3f, 0.13f, 1};
    if (palette == "alpine") top = {0.3f, 0.42f, 0.32f, 1}, bottom = {0.16f, 0.28f, 0.18f, 1};
    if (palette == "dry") top = {0.6f, 0.52f, 0.32f, 1}, bottom = {0.45f, 0.38f, 0.22f, 1};
    if (palette == "tropical") top = {0.16f, 0.5f, 0.22f, 1}, bottom = {0.08f, 0.34f, 0.16f, 1};
    return {bottom.r + (top.r - bottom.r) * v, bottom.g + (top.g - bottom.g) * v, bottom.b + (top.b - bottom.b) * v, 1};
}

void disc(eng::Texture& t, float cx, float cy, float r, Color c) {
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
        for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x) {
            if (x < 0 || y < 0 || x >= t.width() || y >= t.height()) continue;
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            if (d > r) continue;
            float a = std::min(1.f, r - d);
            Color o = t.getPixel(x, y);
            t.setPixel(x, y, {o.r + (c.r - o.r) * a, o.g + (c.g - o.g) * a, o.b + (c.b - o.b) * a, 1});
        }
}
} // namespace

namespace TrackPictures {

eng::TexturePtr picture(int trackID) {
    if (trackID < 0 || trackID >= 9) return nullptr;
    const Picture& p = PICTURES[static_cast<size_t>(trackID)];
    auto tex = std::make_shared<eng::Texture>(p.w, p.h);
    tex->name = std::string("UITexture/") + p.name;
    tex->wrap = eng::TextureWrap::Clamp;
    const BuiltTrack* t = TrackCatalog::get(trackID);
    const std::string palette = t ? t->definition.palette : "meadow";
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) tex->setPixel(x, y, background(palette, static_cast<float>(y) / p.h));
    if (!t) return tex;
    // Fit the outline into the frame with a margin, keeping its proportions.
    eng::Vec2 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < t->line.sampleCount(); i += 4) {
        eng::Vec2 q = eng::math::groundPlane(t->line.sample(i).position);
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    const float margin = 14.f;
    float scale = std::min((p.w - 2 * margin) / std::max(1.f, hi.x - lo.x), (p.h - 2 * margin) / std::max(1.f, hi.y - lo.y));
    eng::Vec2 offset((p.w - (hi.x - lo.x) * scale) * 0.5f, (p.h - (hi.y - lo.y) * scale) * 0.5f);
    auto toPixel = [&](eng::Vec3 w) { eng::Vec2 q = eng::math::groundPlane(w); return offset + (q - lo) * scale; };
    const float L = t->line.length();
    const int steps = 900;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < steps; ++i) {
            eng::Vec2 q = toPixel(t->line.at(L * i / steps).position);
            // A dark border under a light asphalt ribbon.
            if (pass == 0) disc(*tex, q.x, q.y, 5.f, Color(0.08f, 0.08f, 0.08f, 1));
            else disc(*tex, q.x, q.y, 3.f, Color(0.78f, 0.78f, 0.8f, 1));
        }
    eng::Vec2 start = toPixel(t->line.at(0.f).position);
    disc(*tex, start.x, start.y, 6.f, Color(0.95f, 0.15f, 0.1f, 1));
    disc(*tex, start.x, start.y, 3.f, Color(1, 1, 1, 1));
    return tex;
}

void registerAll() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::TextureAssets::install();
    for (int i = 0; i < 9; ++i)
        eng::TextureAssets::registerGenerated(std::string("UITexture/") + PICTURES[static_cast<size_t>(i)].name, [i] { return picture(i); });
    for (const char* sky : {"sky", "sky_hl", "skybox_yd"})
        eng::TextureAssets::registerGenerated(std::string("skyBox/") + sky, [s = std::string(sky)] { return TrackTextures::sky(s); });
}

} // namespace TrackPictures
