/*
 * Makes materials and suit textures in memory instead of reading them from files. The materials
 * live in a table that is built on the first request and kept, so two requests for one path share
 * a single object and a change made through one shows in the other. The textures are registered as
 * functions that draw them, once per process however often registration is asked for.
 */
#include "game/bike/BikeAssets.h"

#include "engine/core/Resources.h"
#include "engine/render/ImageFile.h"

#include <map>
#include <mutex>
#include <string>

namespace {

// A racing suit: the colour of the paint with a white chest band and dark side panels.
eng::TexturePtr suitTexture(eng::Color base) {
    auto tex = std::make_shared<eng::Texture>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The steps overwrite in order: at x = 3, y = 40 the side panel replaces the chest
            // band. The diagonal lines come last and darken whatever is there, so on the band 0.95
            // becomes about 0.81.
            eng::Color c = base;
            if (y > 36 && y < 44) c = {0.95f, 0.95f, 0.95f};
            if (x < 8 || x > 55) c = {base.r * 0.3f, base.g * 0.3f, base.b * 0.3f};
            if ((x + y) % 16 == 0) c = {c.r * 0.85f, c.g * 0.85f, c.b * 0.85f};
            tex->setPixel(x, y, c);
        }
    return tex;
}

std::map<std::string, eng::MaterialPtr, std::less<>> makeMaterials() {
    // std::less<> lets material() search with a string_view without building a string.
    std::map<std::string, eng::MaterialPtr, std::less<>> m;
    for (int n = 1; n <= 10; ++n) {
        auto body = std::make_shared<eng::Material>(eng::ShaderKind::Lit, eng::Color::white());
        body->name = "motoNormalShader" + std::to_string(n);
        // Higher numbers are shinier: gloss runs from 0.59 to 0.95 and metallic from 0.25 to 0.70.
        body->setFloat("_Glossiness", 0.55f + 0.04f * static_cast<float>(n));
        body->setFloat("_Metallic", 0.2f + 0.05f * static_cast<float>(n));
        m["materials/" + body->name] = body;
        auto wheel = std::make_shared<eng::Material>(eng::ShaderKind::Lit, eng::Color(0.9f, 0.9f, 0.92f));
        wheel->name = "motoWheelShader" + std::to_string(n);
        wheel->setFloat("_Glossiness", 0.25f);
        m["materials/" + wheel->name] = wheel;
    }
    auto glass = std::make_shared<eng::Material>(eng::ShaderKind::Transparent, eng::Color(0.7f, 0.85f, 0.95f, 0.45f));
    glass->name = "boli";
    glass->doubleSided = true;
    m["materials/boli"] = glass;
    auto suit = std::make_shared<eng::Material>(eng::ShaderKind::Lit, eng::Color::white());
    suit->name = "playerTex";
    m["materials/playerTex"] = suit;
    return m;
}

} // namespace

void BikeAssets::registerAll() {
    static std::once_flag once;
    std::call_once(once, [] {
        const eng::Color suits[5] = {{0.9f, 0.45f, 0.05f}, {0.1f, 0.3f, 0.85f}, {0.15f, 0.15f, 0.15f},
                                     {0.8f, 0.1f, 0.1f},   {0.1f, 0.6f, 0.25f}};
        for (int i = 0; i < 5; ++i) {
            const eng::Color c = suits[i];
            // The colour is captured by value, as the loop's own copy is gone once the loop moves
            // on.
            eng::TextureAssets::registerGenerated("playerTexture/player_0" + std::to_string(i + 1),
                                                  [c] { return suitTexture(c); });
        }
        eng::TextureAssets::install();
    });
}

eng::MaterialPtr BikeAssets::material(std::string_view path) {
    static const auto ours = makeMaterials();
    if (auto it = ours.find(path); it != ours.end()) return it->second;
    return eng::Resources::load<eng::Material>(path);
}
