/*
 * Creates the circuits' materials on demand and shares one instance per name. A table maps each
 * name to a function that builds its material; get runs that function on the first request and
 * afterwards returns the cached result. arrows bypasses the table and keeps a cache of its own,
 * keyed by layout. Since callers receive the shared object itself, changing a material changes it
 * for everyone who holds it.
 */
#include "game/tracks/TrackMaterials.h"

#include "game/tracks/TrackTextures.h"

#include <functional>
#include <map>

namespace {
using eng::Color;
using eng::Material;
using eng::MaterialPtr;
using eng::ShaderKind;

// Without a texture, setMainTexture is not called at all; the scale is set either way. Further
// settings, such as doubleSided, are left to the caller.
MaterialPtr make(const std::string& name, ShaderKind kind, Color c, eng::TexturePtr tex = nullptr, eng::Vec2 scale = eng::Vec2(1.f)) {
    auto m = std::make_shared<Material>(kind, c);
    m->name = name;
    if (tex) m->setMainTexture(std::move(tex));
    m->mainTextureScale = scale;
    return m;
}

// Holds functions rather than finished materials, so a texture is requested only once its material
// is. The key is what get looks up, while the string given to make is just the material's name:
// the sea entries have a "materials/" prefix in the key but not in the name.
std::map<std::string, std::function<MaterialPtr()>>& builders() {
    static std::map<std::string, std::function<MaterialPtr()>> b = {
        {"road", [] { return make("road", ShaderKind::Lit, Color::white(), TrackTextures::asphalt()); }},
        {"kerb", [] { return make("kerb", ShaderKind::Lit, Color::white(), TrackTextures::kerb()); }},
        {"sand", [] { return make("sand", ShaderKind::Lit, Color::white(), TrackTextures::sand(), {3.f, 1.f}); }},
        {"grass", [] { return make("grass", ShaderKind::Lit, Color::white(), TrackTextures::grass(), {3.f, 1.f}); }},
        {"wall", [] {
             auto m = make("wall", ShaderKind::Lit, Color::white(), TrackTextures::concrete());
             m->doubleSided = true;
             return m;
         }},
        {"terrain", [] { return make("terrain", ShaderKind::Lit, Color::white(), TrackTextures::grass()); }},
        {"trees", [] { return make("trees", ShaderKind::Lit, Color::white()); }},
        {"stands", [] { return make("stands", ShaderKind::Lit, Color::white(), TrackTextures::crowd()); }},
        {"roofs", [] { return make("roofs", ShaderKind::Lit, Color::white()); }},
        {"buildings", [] { return make("buildings", ShaderKind::Lit, Color::white(), TrackTextures::windows()); }},
        {"startLine", [] { return make("startLine", ShaderKind::Lit, Color::white(), TrackTextures::checker()); }},
        {"gantry", [] { return make("gantry", ShaderKind::Lit, Color::white()); }},
        {"boards", [] { return make("boards", ShaderKind::Lit, Color::white()); }},
        {"flags", [] {
             auto m = make("flags", ShaderKind::Lit, Color::white());
             m->doubleSided = true;
             return m;
         }},
        {"treeCard", [] {
             auto m = make("treeCard", ShaderKind::Transparent, Color::white(), TrackTextures::treeCard());
             m->doubleSided = true;
             return m;
         }},
        {"glare", [] { return make("glare", ShaderKind::Additive, Color(1.f, 0.85f, 0.4f, 0.8f)); }},
        {"checkpoint", [] {
             // Uses the same checker texture call as startLine but is a material of its own, so
             // making it double-sided leaves the start line unchanged.
             auto m = make("checkpoint", ShaderKind::Lit, Color::white(), TrackTextures::checker());
             m->doubleSided = true;
             return m;
         }},
        {"minimap", [] { return make("minimap", ShaderKind::Unlit, Color(0.95f, 0.95f, 0.95f, 1)); }},
        {"minimapMarker", [] { return make("minimapMarker", ShaderKind::Unlit, Color(1.f, 0.8f, 0.1f, 1)); }},
        {"sky", [] { return make("sky", ShaderKind::Sky, Color::white()); }},
        {"materials/sea_agt", [] { return make("sea_agt", ShaderKind::Lit, Color::white(), TrackTextures::water(1), {30.f, 30.f}); }},
        {"materials/seaMala", [] { return make("seaMala", ShaderKind::Lit, Color::white(), TrackTextures::water(2), {30.f, 30.f}); }},
        {"materials/water_agt", [] { return make("water_agt", ShaderKind::Lit, Color::white(), TrackTextures::water(0), {30.f, 30.f}); }},
        // Low-end devices: one flat colour, no texture to sample.
        {"materials/commonSea", [] { return make("commonSea", ShaderKind::Lit, Color(0.1f, 0.3f, 0.5f, 1)); }},
    };
    return b;
}
} // namespace

namespace TrackMaterials {

// The name must match a table key exactly: "materials/sea_agt" is found, "sea_agt" gives null.
// Unknown names are neither logged nor cached. The cache holds its own reference, so a material
// outlives the callers that drop it.
MaterialPtr get(const std::string& name) {
    static std::map<std::string, MaterialPtr> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto b = builders().find(name);
    if (b == builders().end()) return nullptr;
    // The builder runs before cache[name] inserts its entry, so a builder that throws leaves no
    // null material behind for later calls to find.
    return cache[name] = b->second();
}

// Accepts any string, unlike get: a new layout name gets a new material, so "japan" yields one
// named "arrows_japan", and the same name returns that one again.
MaterialPtr arrows(const std::string& layout) {
    static std::map<std::string, MaterialPtr> cache;
    // operator[] adds a null entry for a new layout, and the reference lets the next line fill
    // that entry in place.
    auto& m = cache[layout];
    if (!m) m = make("arrows_" + layout, ShaderKind::Unlit, Color::white(), TrackTextures::arrows(), {2.f, 1.f});
    return m;
}

} // namespace TrackMaterials
