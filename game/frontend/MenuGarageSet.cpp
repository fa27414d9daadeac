/*
 * Builds the menu's garage in code from primitives, with two small textures painted pixel by
 * pixel. The set and its reflection share one room builder, so a prop added there appears in both;
 * the floor is made apart, and only for the real set. The builder hands back a Garage whose
 * platform transform marks where the show bike stands. The reflection is reached by resource name
 * instead, so registration has to happen before anything asks for it.
 */
#include "game/frontend/MenuGarageSet.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Texture.h"
#include "game/gamedata/Garage.h"

#include <cmath>
#include <memory>

namespace {
using eng::Color;
using eng::Vec3;

// Floor tiles: dark epoxy squares with lighter grout, a little noise so it does not look flat.
eng::TexturePtr floorTexture() {
    // Painted on the first call and kept for the life of the process, so entering the menu again
    // reuses the same texture.
    static eng::TexturePtr t = [] {
        auto tex = std::make_shared<eng::Texture>(256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                // Grout is the first 3 of every 128 pixels, which puts 2 x 2 floor tiles in one
                // 256-pixel texture.
                const bool grout = (x % 128) < 3 || (y % 128) < 3;
                // Position hash reduced to its low four bits, 0 to 15, so the noise adds at most
                // 0.059 and is the same on every run. Pixel (5, 5) gives 10, so v = 0.16 + 10/255,
                // about 0.20. The unsigned casts matter: the products exceed 32 bits, and signed
                // overflow would be undefined.
                const float n = static_cast<float>(((static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u)) & 15u) / 255.f;
                const float v = grout ? 0.32f : 0.16f + n;
                tex->setPixel(x, y, Color(v, v * 1.02f, v * 1.08f, 1.f));
            }
        tex->name = "garageFloor";
        return tex;
    }();
    return t;
}

// Wall panels: vertical ribbed sheet metal with a darker skirting band.
eng::TexturePtr wallTexture() {
    static eng::TexturePtr t = [] {
        auto tex = std::make_shared<eng::Texture>(128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                // One rib takes 2 pi / 0.39, about 16 pixels, so nearly eight whole ribs fit the
                // 128 pixels and the seam between repeats hardly shows.
                const float rib = 0.5f + 0.5f * std::cos(static_cast<float>(x) * 0.39f);
                float v = 0.22f + 0.06f * rib;
                if (y < 20) v *= 0.55f;
                // Runs after the darkening above and replaces the value outright, leaving a
                // two-pixel bright line at the band's edge.
                if (y == 20 || y == 21) v = 0.62f;
                tex->setPixel(x, y, Color(v * 0.95f, v, v * 1.12f, 1.f));
            }
        tex->name = "garageWall";
        return tex;
    }();
    return t;
}

// Mirroring reverses the winding of triangles, so back-face culling would drop the faces meant to
// be seen; materials of the mirrored copy are therefore double-sided. The tiling is used only
// together with a texture.
eng::MaterialPtr material(Color c, bool mirrored, eng::ShaderKind kind = eng::ShaderKind::Lit, eng::TexturePtr tex = nullptr,
                          eng::Vec2 tiling = {1, 1}) {
    auto m = std::make_shared<eng::Material>(kind, c);
    m->doubleSided = mirrored;
    if (tex) {
        m->setMainTexture(std::move(tex));
        m->mainTextureScale = tiling;
    }
    return m;
}

// Position and angles are local to the parent, so the whole room follows its root. Parts given the
// same material pointer share it, and changing it on one changes all of them.
eng::Object* part(eng::Object* parent, const char* name, eng::MeshPtr mesh, eng::MaterialPtr mat, Vec3 pos, Vec3 euler = Vec3(0.f)) {
    eng::Object* o = eng::createObject(name, parent);
    o->addComponent<eng::MeshFilter>()->mesh = std::move(mesh);
    o->addComponent<eng::MeshRenderer>()->setSharedMaterial(std::move(mat));
    o->transform().setLocalPosition(pos);
    o->transform().setLocalEulerAngles(euler);
    return o;
}

// Everything but the floor: shared by the set and its reflection.
void buildRoom(eng::Object* root, bool mirrored) {
    // Heights below are written as f plus the height above the floor. A wall 4.4 high is centred
    // at f + 2.2, so it runs from -0.7 to 3.7.
    const float f = MenuGarageSet::FLOOR_Y;
    auto wall = material(Color(0.85f, 0.88f, 0.95f, 1.f), mirrored, eng::ShaderKind::Lit, wallTexture(), {6.f, 1.f});
    part(root, "backWall", eng::Primitives::cube({16.f, 4.4f, 0.2f}), wall, {0.f, f + 2.2f, 6.f});
    part(root, "leftWall", eng::Primitives::cube({0.2f, 4.4f, 14.f}), wall, {-7.f, f + 2.2f, 0.f});
    part(root, "rightWall", eng::Primitives::cube({0.2f, 4.4f, 14.f}), wall, {7.f, f + 2.2f, 0.f});
    auto ceiling = material(Color(0.12f, 0.13f, 0.16f, 1.f), mirrored);
    part(root, "ceiling", eng::Primitives::cube({16.f, 0.2f, 14.f}), ceiling, {0.f, f + 4.4f, 0.f});

    // Strip lights overhead and an accent stripe along the back wall.
    auto lamp = material(Color(1.f, 0.97f, 0.9f, 1.f), mirrored, eng::ShaderKind::Unlit);
    // Lamps at x = -2.5, 0 and 2.5. The ceiling's underside is at f + 4.3 and a lamp reaches down
    // to f + 4.25, so it shows 0.05 below.
    for (int i = 0; i < 3; ++i)
        part(root, "stripLight", eng::Primitives::cube({0.25f, 0.06f, 5.f}), lamp, {-2.5f + 2.5f * static_cast<float>(i), f + 4.28f, 1.f});
    auto accent = material(Color(0.98f, 0.56f, 0.16f, 1.f), mirrored, eng::ShaderKind::Unlit);
    // The back wall's front face is at z = 5.9; the stripe reaches 5.855 and so stands clear of
    // it.
    part(root, "accentStripe", eng::Primitives::cube({16.f, 0.08f, 0.05f}), accent, {0.f, f + 1.4f, 5.88f});

    // Tyre stacks in the corners.
    auto rubber = material(Color(0.07f, 0.07f, 0.08f, 1.f), mirrored);
    auto rim = material(Color(0.6f, 0.62f, 0.66f, 1.f), mirrored);
    const Vec3 stacks[] = {{-5.6f, 0.f, 4.6f}, {-4.7f, 0.f, 4.9f}, {5.5f, 0.f, 4.4f}};
    // Tyres per stack, matched to the positions above by index; a new stack needs an entry in both
    // arrays and a higher loop limit.
    const int heights[] = {4, 3, 5};
    for (int s = 0; s < 3; ++s)
        for (int k = 0; k < heights[s]; ++k) {
            // Tyres are 0.24 thick at a pitch of 0.26, which leaves a 0.02 gap between them. The
            // fifth tyre of the tallest stack is centred at f + 0.13 + 1.04 = f + 1.17.
            const Vec3 at = stacks[s] + Vec3(0.f, f + 0.13f + 0.26f * static_cast<float>(k), 0.f);
            part(root, "tyre", eng::Primitives::cylinder(0.42f, 0.24f, 20), rubber, at);
            // Slightly thicker than the tyre (0.25 against 0.24), so the end faces do not coincide
            // and flicker.
            part(root, "tyreRim", eng::Primitives::cylinder(0.22f, 0.25f, 16), rim, at);
        }

    // Tool chests along the left wall, shelves with boxes along the right.
    auto chest = material(Color(0.72f, 0.1f, 0.1f, 1.f), mirrored);
    auto handle = material(Color(0.8f, 0.8f, 0.82f, 1.f), mirrored);
    for (int i = 0; i < 2; ++i) {
        // Chests are 1.3 deep and centred at z = 1.2 and 2.7, leaving 0.2 between them.
        const float z = 1.2f + 1.5f * static_cast<float>(i);
        part(root, "toolChest", eng::Primitives::cube({0.7f, 1.1f, 1.3f}), chest, {-6.5f, f + 0.55f, z});
        for (int d = 0; d < 3; ++d)
            part(root, "drawer", eng::Primitives::cube({0.04f, 0.03f, 0.7f}), handle, {-6.13f, f + 0.3f + 0.3f * static_cast<float>(d), z});
    }
    auto steel = material(Color(0.36f, 0.38f, 0.42f, 1.f), mirrored);
    auto box = material(Color(0.55f, 0.42f, 0.26f, 1.f), mirrored);
    for (int shelf = 0; shelf < 3; ++shelf) {
        // Shelves at 0.5, 1.3 and 2.1 above the floor. A box centred 0.2 higher has its underside
        // at y + 0.025, exactly the shelf's top face; the middle shelf's boxes are shifted by 0.1
        // to break up the rows.
        const float y = f + 0.5f + 0.8f * static_cast<float>(shelf);
        part(root, "shelf", eng::Primitives::cube({0.6f, 0.05f, 3.2f}), steel, {6.6f, y, 1.6f});
        for (int b = 0; b < 3; ++b)
            part(root, "box", eng::Primitives::cube({0.45f, 0.35f, 0.5f}), box,
                 {6.6f, y + 0.2f, 0.6f + 0.9f * static_cast<float>(b) + 0.1f * static_cast<float>(shelf % 2)});
    }
    for (float z : {0.f, 3.2f})
        part(root, "shelfPost", eng::Primitives::cube({0.06f, 2.4f, 0.06f}), steel, {6.35f, f + 1.2f, z});

    // The turntable: a dark disc with a glowing orange rim.
    auto disc = material(Color(0.2f, 0.21f, 0.24f, 1.f), mirrored);
    // The disc's top ends at f + 0.12, the same height build() gives the bike's platform; change
    // both together or the bike floats or sinks.
    part(root, "turntableBase", eng::Primitives::cylinder(1.7f, 0.12f, 48), disc, {0.f, f + 0.06f, 0.f});
    part(root, "turntableRim", eng::Primitives::cylinder(1.76f, 0.06f, 48), accent, {0.f, f + 0.04f, 0.f});
}
} // namespace

namespace MenuGarageSet {

Garage* build(bool polishedFloor) {
    eng::Object* root = eng::createObject("Garage");
    auto* garage = root->addComponent<Garage>();
    // A polished floor lets the mirrored room beneath show through; a plain one hides it.
    const Color floorColor = polishedFloor ? Color(0.8f, 0.82f, 0.88f, 0.82f) : Color(0.8f, 0.82f, 0.88f, 1.f);
    auto floor = material(floorColor, false, polishedFloor ? eng::ShaderKind::Transparent : eng::ShaderKind::Lit, floorTexture(),
                          {7.f, 7.f});
    part(root, "floor", eng::Primitives::plane(14.f, 14.f), floor, {0.f, FLOOR_Y, 0.f});
    buildRoom(root, false);
    eng::Object* platform = eng::createObject("motoShowPlatform", root);
    // An empty node at the turntable's top. MotoShowManager parents the bike to it, so a local
    // height of 0 stands on the disc.
    platform->transform().setLocalPosition({0.f, FLOOR_Y + 0.12f, 0.f});
    garage->motoShowPlatform = &platform->transform();
    return garage;
}

// Built upright, at the same coordinates as the real room; the caller has to flip it about
// FLOOR_Y. The floor is left out because its mirror image would lie in the floor's own plane.
eng::Object* buildReflection(eng::Object* parent) {
    eng::Object* root = eng::createObject("Reflect", parent);
    buildRoom(root, true);
    return root;
}

void registerResources() {
    // The menu scene calls this each time it is built; the static initialiser makes registration
    // happen once. The name must match MainMenuGameControl::REFLECT_RESOURCE.
    static const bool done = [] {
        eng::Resources::registerPrefab("gameResources/Reflect", buildReflection);
        return true;
    }();
    (void)done;
}

} // namespace MenuGarageSet
