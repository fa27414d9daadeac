/*
 * Creates the race's visual effects in code and registers them as prefabs under resource paths, so
 * registerRaceEffects() has to run before one of those paths is requested. The streak mesh and its
 * texture are computed here instead of being loaded. Once created, SpeedLines fades and scrolls
 * its streaks according to its own local scale, and WinConfetti keeps a fixed set of sprites
 * falling by sending each back to the top.
 */
#include "game/raceui/RaceEffects.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/UISprite.h"
#include "engine/render/Projector.h"
#include "engine/render/Texture.h"
#include "game/bike/BikeEffects.h"
#include "game/race/Shadow.h"

#include <cmath>

namespace {
using eng::Color;
using eng::Vec3;

// A soft streak: bright along its middle, fading at both sides and towards its ends.
eng::TexturePtr streakTexture() {
    auto tex = std::make_shared<eng::Texture>(64, 8);
    tex->name = "speedStreak";
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 64; ++x) {
            // Rows 3 and 4 are the brightest at 0.875, and rows 0 and 7 the faintest at 0.125.
            const float across = 1.f - std::fabs((static_cast<float>(y) + 0.5f) / 4.f - 1.f);
            // Half a sine wave, close to 0 at both ends, so the texture repeats without a visible
            // seam when it scrolls.
            const float along = std::sin(3.14159265f * (static_cast<float>(x) + 0.5f) / 64.f);
            const float v = across * along;
            tex->setPixel(x, y, {v, v, v, v});
        }
    return tex;
}

// Thin quads on a ring around the view axis, each running along it; seen from the camera they
// point at the middle of the screen like lines of rushing air.
eng::MeshPtr streakMesh() {
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = "speedStreaks";
    // The fixed seed gives the same streaks on every run. Each value depends on the calls before
    // it, so adding or moving a next() call changes all that follow.
    unsigned seed = 7u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.f;
    };
    for (int i = 0; i < SpeedLines::STREAKS; ++i) {
        // Each streak strays at most 0.6 of its slot from the slot's start, which keeps the ring
        // evenly filled and the streaks in order.
        const float a = 6.2831853f * (static_cast<float>(i) + next() * 0.6f) / SpeedLines::STREAKS;
        const float r = 1.35f + next() * 0.9f;
        const float z0 = -1.2f + next() * 1.2f, len = 1.6f + next() * 1.6f;
        const float w = 0.012f + next() * 0.014f;
        const Vec3 radial(std::cos(a), std::sin(a), 0.f), side(-std::sin(a), std::cos(a), 0.f);
        // The effect hangs 0.4 m above the camera's axis; the ring is centred on the axis itself.
        const Vec3 c = radial * r + Vec3(0.f, -0.4f, 0.f);
        const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
        mesh->vertices.push_back(c - side * w + Vec3(0, 0, z0));
        mesh->vertices.push_back(c + side * w + Vec3(0, 0, z0));
        mesh->vertices.push_back(c + side * w + Vec3(0, 0, z0 + len));
        mesh->vertices.push_back(c - side * w + Vec3(0, 0, z0 + len));
        // Streaks start at different points of the scrolling texture, so they never pulse together.
        const float u = next();
        mesh->uv.insert(mesh->uv.end(), {{u, 0.f}, {u, 1.f}, {u + 1.f, 1.f}, {u + 1.f, 0.f}});
        // Two triangles share the diagonal from the first to the third corner. SpeedLines draws
        // both sides, so the winding does not hide them.
        mesh->indices.insert(mesh->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh->recalculateNormals();
    mesh->recalculateBounds();
    return mesh;
}

eng::Object* buildShadow(eng::Object* parent) {
    eng::Object* o = eng::createObject("motoShadow", parent);
    auto* projector = o->addComponent<eng::Projector>();
    projector->orthographic = true;
    projector->orthographicSize = 1.25f;
    projector->aspectRatio = 0.6f;  // a bike is longer than wide
    projector->nearClipPlane = 0.5f;
    projector->farClipPlane = 6.f;
    projector->material = eng::Projector::blobShadowMaterial(0.65f);
    // The bike does not shadow itself, only the road below it.
    const int player = eng::LayerMask::defineLayer("PlayerMoto");
    // The mask holds one bit per layer: layer 9 would give 512.
    projector->ignoreLayers = 1u << static_cast<unsigned>(player);
    o->addComponent<Shadow>();
    return o;
}

eng::Object* buildSpeedLines(eng::Object* parent) {
    eng::Object* o = eng::createObject("Effect_Speed", parent);
    o->addComponent<eng::MeshFilter>()->mesh = streakMesh();
    // The renderer comes before SpeedLines, whose awake() looks it up to hand over the material.
    o->addComponent<eng::MeshRenderer>();
    o->addComponent<SpeedLines>();
    return o;
}

eng::Object* buildWinParticle(eng::Object* parent) {
    eng::Object* o = eng::createObject("Particle_win", parent);
    o->addComponent<WinConfetti>();
    return o;
}
} // namespace

// The smaller the scale, the stronger the streaks: 0.96 and above gives 0, 0.76 gives 0.5, and
// 0.56 and below gives 1.
float SpeedLines::visibilityForScale(float scale) {
    // None below about a third of top speed, fully shown from about nine tenths.
    const float v = (1.2f - scale - 0.24f) / 0.4f;
    return v < 0.f ? 0.f : v > 1.f ? 1.f : v;
}

void SpeedLines::awake() {
    // Each effect has its own material, because update() changes its colour and offset. Alpha 0
    // keeps it unseen until then.
    _material = std::make_shared<eng::Material>(eng::ShaderKind::Additive, Color(1, 1, 1, 0));
    _material->name = "speedStreaks";
    _material->setMainTexture(streakTexture());
    _material->doubleSided = true;
    if (auto* r = object().getComponent<eng::MeshRenderer>()) r->setSharedMaterial(_material);
}

void SpeedLines::update() {
    _alpha = maxAlpha * visibilityForScale(transform().localScale().x);
    _material->setColor("_Color", Color(_alpha, _alpha, _alpha, _alpha));
    if (auto* r = object().getComponent<eng::MeshRenderer>()) r->setEnabled(_alpha > 0.001f);
    _material->mainTextureOffset.x -= scrollSpeed * eng::Time::deltaTime();
    // Keeps the offset small enough for float precision. A shift by a whole number leaves a
    // repeating texture looking the same.
    if (_material->mainTextureOffset.x < -1000.f) _material->mainTextureOffset.x += 1000.f;
}

void registerRaceEffects() {
    // The static's initialiser runs on the first call alone, so further calls register nothing
    // again.
    static const bool once = [] {
        eng::Resources::registerPrefab("gameResources/motoShadow", buildShadow);
        eng::Resources::registerPrefab("gameResources/FXManager", [](eng::Object* parent) {
            eng::Object* fx = BikeEffects::create(*eng::Engine::current());
            // BikeEffects::create() is given no parent, so the object is attached afterwards.
            if (parent) fx->transform().setParent(&parent->transform(), false);
            return fx;
        });
        eng::Resources::registerPrefab("gameResources/Effect_Speed", buildSpeedLines);
        eng::Resources::registerPrefab("gameResources/Particle_win", buildWinParticle);
        return true;
    }();
    (void)once;
}

float WinConfetti::next() {
    _seed = _seed * 1664525u + 1013904223u;
    return static_cast<float>((_seed >> 8) & 0xFFFF) / 65535.f;
}

void WinConfetti::respawn(Piece& p, bool anywhere) {
    p.x = (next() - 0.5f) * width;
    // At the start the pieces are spread over the full height, so the fall is already under way;
    // later each re-enters up to 40 units above the top.
    p.y = anywhere ? bottom + next() * (top - bottom) : top + next() * 40.f;
    p.fall = 70.f + next() * 90.f;
    p.sway = 10.f + next() * 25.f;
    p.phase = next() * 6.2831853f;
    p.spin = (next() - 0.5f) * 540.f;
}

void WinConfetti::start() {
    static const Color colours[] = {{1.f, 0.84f, 0.25f, 1}, {1.f, 0.97f, 0.85f, 1}, {1.f, 0.55f, 0.15f, 1}, {0.95f, 0.75f, 0.1f, 1}};
    _pieces.resize(PIECES);
    for (size_t i = 0; i < _pieces.size(); ++i) {
        Piece& p = _pieces[i];
        const bool strip = i % 3 == 0;
        // Depth 31 lies between the results panel at 30 and its texts at 33.
        p.sprite = &eng::UIBuild::sprite(&object(), "confetti", strip ? eng::Vec2(5, 16) : eng::Vec2(10, 10), colours[i % 4], {0, 0}, 31)->object();
        respawn(p, true);
    }
}

void WinConfetti::update() {
    // Unscaled time keeps the confetti falling when the game's time is slowed or stopped.
    const float dt = eng::Time::unscaledDeltaTime();
    for (Piece& p : _pieces) {
        p.y -= p.fall * dt;
        p.phase += 2.2f * dt;
        p.angle += p.spin * dt;
        if (p.y < bottom) respawn(p, false);
        // The sway is added for drawing only. p.x stays the line the piece swings around, so the
        // swing cannot build up into a drift.
        p.sprite->transform().setLocalPosition(Vec3(p.x + std::sin(p.phase) * p.sway, p.y, 0.f));
        p.sprite->transform().setLocalEulerAngles(Vec3(0.f, 0.f, p.angle));
    }
}
