/*
 * Paints textures pixel by pixel and registers a generator for each of their resource paths. A
 * track picture starts as a vertical gradient, then the centre line is scaled to fit the frame and
 * stamped on as overlapping discs. Later stamps cover earlier ones, so the drawing order decides
 * what stays visible. Pixel row 0 is the bottom of the image throughout, which is why the flags
 * flip y to count from the top. Nothing is cached here: a repeated call paints a new texture.
 */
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

// An entry's position in PICTURES is its track ID. The count 9 is written out again in picture and
// registerAll, so a new entry means changing those too.
struct Picture {
    const char* name;
    int w, h;
};
// Sizes match the loading screen's picture frames.
const std::array<Picture, 9> PICTURES = {{{"mountain", 426, 230}, {"holland", 417, 191}, {"agt", 333, 223}, {"indiana", 377, 211},
                                          {"br01", 371, 276}, {"br02", 307, 209}, {"japan", 214, 184}, {"malaysia", 287, 219},
                                          {"italy", 389, 179}}};

// Blends linearly from bottom at v = 0 to top at v = 1. A palette not named below, such as
// "meadow", keeps the green defaults.
Color background(const std::string& palette, float v) {
    Color top{0.22f, 0.42f, 0.2f, 1}, bottom{0.14f, 0.3f, 0.13f, 1};
    if (palette == "alpine") top = {0.3f, 0.42f, 0.32f, 1}, bottom = {0.16f, 0.28f, 0.18f, 1};
    if (palette == "dry") top = {0.6f, 0.52f, 0.32f, 1}, bottom = {0.45f, 0.38f, 0.22f, 1};
    if (palette == "tropical") top = {0.16f, 0.5f, 0.22f, 1}, bottom = {0.08f, 0.34f, 0.16f, 1};
    return {bottom.r + (top.r - bottom.r) * v, bottom.g + (top.g - bottom.g) * v, bottom.b + (top.b - bottom.b) * v, 1};
}

// Blends a filled circle over what is already there. Pixels outside the texture are skipped, so a
// disc may overlap the edge.
void disc(eng::Texture& t, float cx, float cy, float r, Color c) {
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
        for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x) {
            if (x < 0 || y < 0 || x >= t.width() || y >= t.height()) continue;
            // Measured from the pixel's centre, hence the half.
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            if (d > r) continue;
            // The outermost pixel of the radius fades out: with r = 5, a distance of 4.6 gives 0.4
            // of the new colour, and 4 or less gives all of it.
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
    // A track without a built layout still gets a picture, the plain default gradient.
    const std::string palette = t ? t->definition.palette : "meadow";
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) tex->setPixel(x, y, background(palette, static_cast<float>(y) / p.h));
    if (!t) return tex;
    // Fit the outline into the frame with a margin, keeping its proportions.
    eng::Vec2 lo(1e9f), hi(-1e9f);
    // Every fourth sample is enough for the bounds; the margin absorbs the small error.
    for (int i = 0; i < t->line.sampleCount(); i += 4) {
        eng::Vec2 q = eng::math::groundPlane(t->line.sample(i).position);
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    const float margin = 14.f;
    // The tighter axis sets the scale. In the 426 x 230 frame an outline of 800 x 300 gets min(398
    // / 800, 202 / 300) = 0.4975, and the offset below centres it with 14 pixels free at the sides
    // and about 40 above and below. The max with 1 prevents a division by zero for a flat outline.
    float scale = std::min((p.w - 2 * margin) / std::max(1.f, hi.x - lo.x), (p.h - 2 * margin) / std::max(1.f, hi.y - lo.y));
    eng::Vec2 offset((p.w - (hi.x - lo.x) * scale) * 0.5f, (p.h - (hi.y - lo.y) * scale) * 0.5f);
    auto toPixel = [&](eng::Vec3 w) { eng::Vec2 q = eng::math::groundPlane(w); return offset + (q - lo) * scale; };
    const float L = t->line.length();
    const int steps = 900;
    // The whole border goes down before any asphalt. In a single pass, the next step's dark disc
    // would cover the light one just drawn.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < steps; ++i) {
            eng::Vec2 q = toPixel(t->line.at(L * i / steps).position);
            // A dark border under a light asphalt ribbon.
            if (pass == 0) disc(*tex, q.x, q.y, 5.f, Color(0.08f, 0.08f, 0.08f, 1));
            else disc(*tex, q.x, q.y, 3.f, Color(0.78f, 0.78f, 0.8f, 1));
        }
    // Drawn last so that the ribbon can't hide the marker.
    eng::Vec2 start = toPixel(t->line.at(0.f).position);
    disc(*tex, start.x, start.y, 6.f, Color(0.95f, 0.15f, 0.1f, 1));
    disc(*tex, start.x, start.y, 3.f, Color(1, 1, 1, 1));
    return tex;
}

// A name that matches none of the branches gets the USA flag.
eng::TexturePtr flag(const std::string& name) {
    const int W = 96, H = 64;
    auto t = std::make_shared<eng::Texture>(W, H);
    t->name = "UITexture/" + name;
    t->wrap = eng::TextureWrap::Clamp;
    auto bands = [&](bool vertical, Color a, Color b, Color c) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Rows count from the bottom: the first colour is the top band.
                int k = vertical ? x * 3 / W : 2 - y * 3 / H;
                t->setPixel(x, y, k == 0 ? a : k == 1 ? b : c);
            }
    };
    const Color white{1, 1, 1, 1};
    if (name == "flag_holland") bands(false, {0.68f, 0.11f, 0.16f, 1}, white, {0.13f, 0.27f, 0.55f, 1});
    else if (name == "FRA") bands(true, {0.f, 0.14f, 0.58f, 1}, white, {0.93f, 0.16f, 0.22f, 1});
    else if (name == "GER") bands(false, {0.f, 0.f, 0.f, 1}, {0.87f, 0.f, 0.f, 1}, {1.f, 0.81f, 0.f, 1});
    else if (name == "ITA") bands(true, {0.f, 0.57f, 0.27f, 1}, white, {0.81f, 0.17f, 0.22f, 1});
    else if (name == "UK") {
        const Color blue{0.f, 0.14f, 0.49f, 1}, red{0.81f, 0.08f, 0.17f, 1};
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                float u = (x + 0.5f) / W - 0.5f, v = (y + 0.5f) / H - 0.5f;
                float diag = std::min(std::fabs(u * H - v * W), std::fabs(u * H + v * W)) / std::hypot(float(W), float(H));
                Color c = blue;
                // Later tests override earlier ones, so the upright cross lies over the diagonals
                // and each red bar keeps a white edge. The centre passes all four tests and ends
                // red.
                if (diag < 0.09f) c = white;
                if (diag < 0.035f) c = red;
                if (std::fabs(u) < 0.1f || std::fabs(v) < 0.16f) c = white;
                if (std::fabs(u) < 0.06f || std::fabs(v) < 0.09f) c = red;
                t->setPixel(x, y, c);
            }
    } else {  // USA
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Thirteen stripes counted from the top; the even ones are red, so both the first
                // and the last are.
                int stripe = (H - 1 - y) * 13 / H;
                Color c = stripe % 2 == 0 ? Color{0.7f, 0.13f, 0.2f, 1} : white;
                if (x < W * 2 / 5 && (H - 1 - y) < H * 7 / 13) {
                    c = {0.24f, 0.23f, 0.43f, 1};
                    // One white pixel in every second 4 x 4 cell, in a chequered pattern, stands
                    // for the stars.
                    if ((x / 4 + (H - 1 - y) / 4) % 2 == 0 && x % 4 == 1 && (H - 1 - y) % 4 == 1) c = white;
                }
                t->setPixel(x, y, c);
            }
    }
    return t;
}

void registerAll() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::TextureAssets::install();
    // The lambdas capture by value because they outlive the loop variables.
    for (int i = 0; i < 9; ++i)
        eng::TextureAssets::registerGenerated(std::string("UITexture/") + PICTURES[static_cast<size_t>(i)].name, [i] { return picture(i); });
    for (const char* f : {"flag_holland", "FRA", "GER", "ITA", "UK", "USA"})
        eng::TextureAssets::registerGenerated(std::string("UITexture/") + f, [n = std::string(f)] { return flag(n); });
    for (const char* sky : {"sky", "sky_hl", "skybox_yd"})
        eng::TextureAssets::registerGenerated(std::string("skyBox/") + sky, [s = std::string(sky)] { return TrackTextures::sky(s); });
}

} // namespace TrackPictures
