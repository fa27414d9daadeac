/*
 * Builds the ride's models, materials and textures from primitives and per-pixel loops, and adds
 * the tags, trigger boxes and moving components the ride works with. registerAssets() stores
 * textures and car models under resource names, and roadMaterial(), car() and sky() look them up,
 * so it has to run first; otherwise the road and cars come out plain. Static parts are appended
 * into merged meshes that carry their own colours, which lets one white material serve cars,
 * roadsides, drums and the handlebar.
 */
#include "game/vr/VrArt.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/ImageFile.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "game/vr/VRAiMoveControl.h"
#include "game/vr/VRCoinRotate.h"
#include "game/vr/VRTriggerBox.h"

#include <array>
#include <cmath>

namespace {
using eng::Color;
using eng::Vec3;

eng::Object* meshObject(eng::Object* parent, const std::string& name, eng::MeshPtr mesh, eng::MaterialPtr mat) {
    eng::Object* o = eng::createObject(name, parent);
    o->addComponent<eng::MeshFilter>()->mesh = std::move(mesh);
    o->addComponent<eng::MeshRenderer>()->setSharedMaterial(std::move(mat));
    return o;
}

eng::MaterialPtr lit(Color c) { return std::make_shared<eng::Material>(eng::ShaderKind::Lit, c); }

// Shared across every copy: the pools hold dozens of the same things.
const eng::MaterialPtr& vertexLit() {
    static const eng::MaterialPtr m = lit(Color::white());
    return m;
}

Color shade(Color c, float k) { return Color(c.r * k, c.g * k, c.b * k, c.a); }

// Scale applies first, then rotation, then the move, so p is in the parent's units whatever the
// scale; euler is in degrees.
eng::Mat4 at(Vec3 p, Vec3 euler = Vec3(0.f), Vec3 scale = Vec3(1.f)) {
    return glm::translate(eng::Mat4(1.f), p) * glm::mat4_cast(glm::quat(glm::radians(Vec3(euler.x, euler.y, euler.z)))) *
           glm::scale(eng::Mat4(1.f), scale);
}

eng::TexturePtr roadTexture() {
    // Asphalt with a little grain, dashed lane lines and solid edge lines; v runs along the road.
    const int W = 256, H = 256;
    auto t = std::make_shared<eng::Texture>(W, H);
    // The fixed seed gives the same grain each time the texture is generated; unsigned overflow
    // wraps by definition, which the generator relies on.
    std::uint32_t seed = 1234567u;
    auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, so bits 8 to 23 are used; the result
        // runs from 0 to 1 inclusive.
        return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.f;
    };
    const float roadWidth = VrArt::ROAD_RIGHT - VrArt::ROAD_LEFT;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // World x at the texel's centre: the road is 22 wide, so a texel covers about 0.086
            // and x = 0 lands near 22.54.
            const float wx = VrArt::ROAD_LEFT + (static_cast<float>(x) + 0.5f) / W * roadWidth;
            float g = 0.23f + 0.06f * noise();
            Color c(g, g, g * 1.04f, 1.f);
            // Distance to the nearer road edge, so one test paints both edge lines, each 0.3 wide.
            const float edge = std::min(wx - VrArt::ROAD_LEFT, VrArt::ROAD_RIGHT - wx);
            if (edge > 0.35f && edge < 0.65f) c = Color(0.92f, 0.92f, 0.88f, 1.f);
            // Lane lines lie 6 units in from either edge. Half of each 128 rows is painted, and
            // roadSegment() stretches the 256 rows over 25 units, so dashes and gaps are 6.25
            // long.
            for (float lx : {28.5f, 38.5f})
                if (std::abs(wx - lx) < 0.16f && (y % 128) < 64) c = Color(0.9f, 0.9f, 0.86f, 1.f);
            // The middle line splits the oncoming lanes from ours: double yellow.
            if (std::abs(std::abs(wx - 33.5f) - 0.22f) < 0.09f) c = Color(0.95f, 0.76f, 0.18f, 1.f);
            t->setPixel(x, y, c);
        }
    }
    t->wrap = eng::TextureWrap::Repeat;
    return t;
}

eng::TexturePtr skyTexture() {
    const int H = 128;
    auto t = std::make_shared<eng::Texture>(4, H);
    for (int y = 0; y < H; ++y) {
        const float v = static_cast<float>(y) / (H - 1);
        // k is 0 up to v = 0.45 and 1 at the top. Its square root makes the colour leave the
        // horizon tint quickly: v = 0.5875 gives k = 0.25, already half way to the top colour.
        const float k = std::clamp((v - 0.45f) / 0.55f, 0.f, 1.f);
        Color horizon(0.98f, 0.72f, 0.5f, 1.f), top(0.16f, 0.3f, 0.62f, 1.f), ground(0.35f, 0.3f, 0.3f, 1.f);
        Color c = v < 0.45f ? ground : Color(horizon.r + (top.r - horizon.r) * std::sqrt(k), horizon.g + (top.g - horizon.g) * std::sqrt(k),
                                             horizon.b + (top.b - horizon.b) * std::sqrt(k), 1.f);
        for (int x = 0; x < 4; ++x) t->setPixel(x, y, c);
    }
    t->wrap = eng::TextureWrap::Clamp;
    return t;
}

const std::array<Color, VrArt::CAR_MODELS> CAR_COLOURS{Color(0.78f, 0.12f, 0.1f, 1.f), Color(0.14f, 0.36f, 0.78f, 1.f),
                                                       Color(0.93f, 0.93f, 0.9f, 1.f), Color(0.95f, 0.72f, 0.12f, 1.f)};

// A saloon about 4.4 long: body, cabin with dark glass, four wheels, lights; one merged mesh.
eng::MeshPtr carMesh(Color body, bool van) {
    auto m = std::make_shared<eng::Mesh>();
    const float len = van ? 4.8f : 4.4f;
    m->append(*eng::Primitives::cube({1.9f, 0.7f, len}), at({0.f, 0.65f, 0.f}), body);
    const Vec3 cabin = van ? Vec3(1.8f, 0.9f, 3.2f) : Vec3(1.66f, 0.62f, 2.2f);
    // The body's top is at 0.65 + 0.35 = 1.0, so a cabin centred half its height above 1.0 rests
    // on it.
    m->append(*eng::Primitives::cube(cabin), at({0.f, 1.0f + cabin.y * 0.5f, van ? -0.5f : -0.2f}), shade(body, 0.92f));
    // Glass bands round the cabin.
    m->append(*eng::Primitives::cube({cabin.x + 0.02f, cabin.y * 0.55f, cabin.z + 0.02f}),
              at({0.f, 1.0f + cabin.y * 0.55f, van ? -0.5f : -0.2f}), Color(0.08f, 0.1f, 0.14f, 1.f));
    // Wheel centres are as high as the 0.36 radius, so the tyres rest on y = 0; axle positions
    // follow the length, about 1.41 either side of the middle for the 4.4 car.
    for (float sx : {-0.85f, 0.85f})
        for (float sz : {-len * 0.32f, len * 0.32f})
            m->append(*eng::Primitives::cylinder(0.36f, 0.28f, 12), at({sx + (sx < 0 ? -0.14f : 0.14f), 0.36f, sz}, {0, 0, 90}),
                      Color(0.06f, 0.06f, 0.06f, 1.f));
    // Pale lamps at +z and red ones at -z make +z the front of the model.
    for (float sx : {-0.65f, 0.65f}) {
        m->append(*eng::Primitives::cube({0.36f, 0.16f, 0.05f}), at({sx, 0.75f, len * 0.5f}), Color(1.f, 0.97f, 0.8f, 1.f));
        m->append(*eng::Primitives::cube({0.36f, 0.16f, 0.05f}), at({sx, 0.75f, -len * 0.5f}), Color(0.85f, 0.06f, 0.05f, 1.f));
    }
    m->name = van ? "vrVan" : "vrCar";
    return m;
}

eng::Object* carModel(eng::Object* parent, int index) {
    eng::Object* o = eng::createObject("model", parent);
    // Index 2, the off-white entry, gets the van body. The index is not checked, so it has to be
    // from 0 to CAR_MODELS - 1.
    meshObject(o, "body", carMesh(CAR_COLOURS[static_cast<size_t>(index)], index == 2), vertexLit());
    return o;
}

} // namespace

namespace VrArt {

void registerAssets() {
    // A static's initialiser runs once, so repeated calls register nothing twice.
    static const bool done = [] {
        eng::TextureAssets::install();
        eng::TextureAssets::registerGenerated("vrTexture/road", roadTexture);
        eng::TextureAssets::registerGenerated("vrTexture/sky", skyTexture);
        // Each factory holds its own copy of i, since it can run after the loop has ended.
        for (int i = 0; i < CAR_MODELS; ++i)
            eng::Resources::registerPrefab("vrCar/car" + std::to_string(i),
                                           [i](eng::Object* parent) { return carModel(parent, i); });
        return true;
    }();
    (void)done;
}

// Makes a new material per call, so the fallback tint cannot reach the shared white one.
eng::MaterialPtr roadMaterial(const std::string& texturePath) {
    auto m = lit(Color::white());
    if (eng::TexturePtr t = eng::Resources::load<eng::Texture>(texturePath)) {
        m->setMainTexture(t);
    } else {
        eng::Log::warningf("VR road: texture '{}' is missing; the road is drawn plain", texturePath);
        m->setColor(Color(0.26f, 0.26f, 0.28f, 1.f));
    }
    return m;
}

eng::Object* roadSegment(eng::Object* parent, const std::string& name, float length, const eng::MaterialPtr& road) {
    eng::Object* seg = eng::createObject(name, parent);
    const float width = ROAD_RIGHT - ROAD_LEFT, mid = (ROAD_LEFT + ROAD_RIGHT) * 0.5f;
    // The plane is centred on its origin, so it moves by half the length to run from 0 to length.
    meshObject(seg, "asphalt", eng::Primitives::plane(width, length, 1, 4, {1.f, length / 25.f}), road)
        ->transform()
        .setLocalPosition({mid, 0.f, length * 0.5f});

    // Verges, crash barriers and roadside trees and posts, merged into one mesh per segment.
    auto side = std::make_shared<eng::Mesh>();
    const Color grass(0.28f, 0.52f, 0.22f, 1.f), dirt(0.5f, 0.42f, 0.3f, 1.f);
    // Grass lies at -0.02 and dirt at -0.01 under the asphalt at 0, which keeps overlapping faces
    // from flickering. Offsets are half the widths, so the strips start at the road's edge.
    side->append(*eng::Primitives::plane(120.f, length), at({ROAD_LEFT - 60.f, -0.02f, length * 0.5f}), grass);
    side->append(*eng::Primitives::plane(120.f, length), at({ROAD_RIGHT + 60.f, -0.02f, length * 0.5f}), grass);
    side->append(*eng::Primitives::plane(1.6f, length), at({ROAD_LEFT - 0.8f, -0.01f, length * 0.5f}), dirt);
    side->append(*eng::Primitives::plane(1.6f, length), at({ROAD_RIGHT + 0.8f, -0.01f, length * 0.5f}), dirt);
    for (float x : {ROAD_LEFT - 0.6f, ROAD_RIGHT + 0.6f}) {
        side->append(*eng::Primitives::cube({0.12f, 0.3f, length}), at({x, 0.7f, length * 0.5f}), Color(0.78f, 0.8f, 0.82f, 1.f));
        // Starting half a gap in keeps posts evenly 4 apart across segment joins when the length
        // is a multiple of 4.
        for (float z = 2.f; z < length; z += 4.f)
            side->append(*eng::Primitives::cube({0.12f, 0.7f, 0.12f}), at({x, 0.35f, z}), Color(0.5f, 0.52f, 0.55f, 1.f));
    }
    // Trees at a fixed scatter per segment: every segment looks the same, so recycling never jumps.
    std::uint32_t s = 99u;
    auto rnd = [&s] {
        s = s * 1103515245u + 12345u;
        return static_cast<float>((s >> 9) & 0x7FFF) / 32767.f;
    };
    for (int i = 0; i < 14; ++i) {
        const bool left = i % 2 == 0;
        // Trees share one number sequence, so an added or removed rnd() call changes the rest of
        // the layout.
        const float x = left ? ROAD_LEFT - 5.f - rnd() * 30.f : ROAD_RIGHT + 5.f + rnd() * 30.f;
        const float z = rnd() * length, h = 3.f + rnd() * 3.f;
        side->append(*eng::Primitives::cylinder(0.22f, h * 0.4f, 6), at({x, 0.f, z}), Color(0.36f, 0.25f, 0.16f, 1.f));
        const Color leaf(0.12f + rnd() * 0.1f, 0.36f + rnd() * 0.14f, 0.14f, 1.f);
        side->append(*eng::Primitives::cone(1.2f + rnd() * 0.6f, h * 0.8f, 8), at({x, h * 0.3f, z}), leaf);
    }
    // A distance board every segment, so speed reads at a glance.
    side->append(*eng::Primitives::cube({0.15f, 2.2f, 0.15f}), at({ROAD_RIGHT + 2.2f, 1.1f, 0.f}), Color(0.4f, 0.4f, 0.42f, 1.f));
    side->append(*eng::Primitives::cube({1.4f, 0.8f, 0.08f}), at({ROAD_RIGHT + 2.2f, 2.4f, 0.f}), Color(0.1f, 0.45f, 0.25f, 1.f));
    side->name = "vrRoadside";
    meshObject(seg, "roadside", side, vertexLit());

    // Riding past the segment's end sends it to the front of the line.
    eng::Object* end = eng::createObject("RoadEnd", seg);
    end->setTag("RoadEnd");
    end->transform().setLocalPosition({mid, 1.f, length});
    auto* box = end->addComponent<VRTriggerBox>();
    // Half width is 22 / 2 + 4 = 15, so the box reaches 4 past both road edges and a rider
    // anywhere on the road meets it.
    box->halfExtents = Vec3(width * 0.5f + 4.f, 3.f, 3.f);
    return seg;
}

eng::Object* car(eng::Object* parent, const std::string& name, const std::string& modelPath) {
    eng::Object* o = eng::createObject(name, parent);
    o->setTag("AICar");
    if (!eng::Resources::instantiate(modelPath, o)) {
        eng::Log::warningf("VR traffic: car model '{}' is missing; a plain car stands in", modelPath);
        meshObject(o, "model", eng::Primitives::cube({1.9f, 1.5f, 4.4f}), lit(Color(0.5f, 0.5f, 0.55f, 1.f)))
            ->transform()
            .setLocalPosition({0.f, 0.75f, 0.f});
    }
    // Box and mover go on the parent, so they are the same for a loaded model and the plain box.
    auto* box = o->addComponent<VRTriggerBox>();
    box->center = Vec3(0.f, 0.8f, 0.f);
    box->halfExtents = Vec3(0.95f, 0.8f, 2.3f);
    o->addComponent<VRAiMoveControl>();
    return o;
}

eng::Object* coin(eng::Object* parent, const std::string& name) {
    static const eng::MaterialPtr gold = [] {
        auto m = lit(Color(1.f, 0.8f, 0.2f, 1.f));
        return m;
    }();
    static const eng::MeshPtr mesh = [] {
        auto m = std::make_shared<eng::Mesh>();
        // The quarter turn about x lays the disc's axis along z, and -0.06 centres the 0.12
        // thickness, so the coin turns about its middle. The inner disc is 0.14 thick and stands
        // out 0.01 on both faces.
        m->append(*eng::Primitives::cylinder(0.55f, 0.12f, 20), at({0.f, 0.f, -0.06f}, {90.f, 0.f, 0.f}));
        m->append(*eng::Primitives::cylinder(0.38f, 0.14f, 20), at({0.f, 0.f, -0.07f}, {90.f, 0.f, 0.f}), Color(0.85f, 0.6f, 0.1f, 1.f));
        m->name = "vrCoin";
        return m;
    }();
    eng::Object* o = eng::createObject(name, parent);
    o->setTag("Coin");
    // The spinning part is a child, apart from the tagged object that holds the box.
    eng::Object* spin = meshObject(o, "spin", mesh, gold);
    spin->transform().setLocalPosition({0.f, 1.1f, 0.f});
    spin->addComponent<VRCoinRotate>();
    auto* box = o->addComponent<VRTriggerBox>();
    box->center = Vec3(0.f, 1.1f, 0.f);
    box->halfExtents = Vec3(0.8f, 0.8f, 0.8f);
    return o;
}

eng::Object* boost(eng::Object* parent, const std::string& name) {
    static const eng::MeshPtr drum = [] {
        auto m = std::make_shared<eng::Mesh>();
        m->append(*eng::Primitives::cylinder(0.45f, 1.1f, 16), at({0.f, 0.f, 0.f}), Color(0.1f, 0.62f, 0.3f, 1.f));
        // The bands' radius is 0.02 more than the drum's, so they show outside it.
        for (float y : {0.25f, 0.8f})
            m->append(*eng::Primitives::cylinder(0.47f, 0.08f, 16), at({0.f, y, 0.f}), Color(0.95f, 0.95f, 0.95f, 1.f));
        m->name = "vrOil";
        return m;
    }();
    static const eng::MaterialPtr glow = std::make_shared<eng::Material>(eng::ShaderKind::Additive, Color(0.3f, 1.f, 0.5f, 0.6f));
    eng::Object* o = eng::createObject(name, parent);
    o->setTag("Oil");
    meshObject(o, "drum", drum, vertexLit());
    // Lifted 0.02 to avoid lying in the same plane as the asphalt.
    meshObject(o, "glow", eng::Primitives::plane(2.4f, 2.4f), glow)->transform().setLocalPosition({0.f, 0.02f, 0.f});
    auto* box = o->addComponent<VRTriggerBox>();
    box->center = Vec3(0.f, 0.8f, 0.f);
    box->halfExtents = Vec3(0.9f, 0.8f, 0.9f);
    return o;
}

eng::Object* bikeFront(eng::Object* parent) {
    // Built in metres and scaled into the frame's units (1000 to the metre) by the caller's frame.
    auto m = std::make_shared<eng::Mesh>();
    const Color chrome(0.7f, 0.72f, 0.76f, 1.f), black(0.05f, 0.05f, 0.06f, 1.f), paint(0.85f, 0.2f, 0.1f, 1.f);
    // Turning -90 about z points the cylinder's length along +x, so the bar runs from -0.35 to
    // 0.35.
    m->append(*eng::Primitives::cylinder(0.018f, 0.7f, 10), at({-0.35f, 0.f, 0.f}, {0.f, 0.f, -90.f}), chrome);
    for (float x : {-0.36f, 0.36f})
        m->append(*eng::Primitives::cylinder(0.024f, 0.13f, 10), at({x + (x < 0 ? 0.f : -0.13f), 0.f, 0.f}, {0.f, 0.f, -90.f}), black);
    m->append(*eng::Primitives::cube({0.34f, 0.16f, 0.3f}), at({0.f, -0.08f, 0.05f}), paint);
    // Both discs tilt towards -z, where the eyes are; the smaller one is 0.002 thicker, so its
    // lighter face shows.
    m->append(*eng::Primitives::cylinder(0.07f, 0.05f, 18), at({0.f, 0.05f, 0.02f}, {-60.f, 0.f, 0.f}), black);
    m->append(*eng::Primitives::cylinder(0.06f, 0.052f, 18), at({0.f, 0.052f, 0.02f}, {-60.f, 0.f, 0.f}), Color(0.12f, 0.14f, 0.18f, 1.f));
    m->append(*eng::Primitives::cube({0.008f, 0.05f, 0.004f}), at({0.01f, 0.085f, 0.045f}, {-60.f, 0.f, -35.f}), Color(1.f, 0.45f, 0.1f, 1.f));
    m->append(*eng::Primitives::cube({0.42f, 0.22f, 0.5f}), at({0.f, -0.25f, -0.25f}), shade(paint, 0.8f));
    m->name = "vrBikeFront";
    eng::Object* o = meshObject(parent, "handlebar", m, vertexLit());
    return o;
}

eng::Object* speedLines(eng::Object* parent) {
    auto m = std::make_shared<eng::Mesh>();
    std::uint32_t s = 7u;
    auto rnd = [&s] {
        s = s * 1103515245u + 12345u;
        return static_cast<float>((s >> 9) & 0x7FFF) / 32767.f;
    };
    for (int i = 0; i < 40; ++i) {
        // A radius of 0.9 to 2.5, flattened to 70 percent in height, leaves the middle of the view
        // open.
        const float a = rnd() * 6.2831853f, r = 0.9f + rnd() * 1.6f;
        m->append(*eng::Primitives::cube({0.02f, 0.02f, 2.5f + rnd() * 3.f}), at({std::cos(a) * r, std::sin(a) * r * 0.7f, 4.f + rnd() * 6.f}));
    }
    m->name = "vrSpeedLines";
    static const eng::MaterialPtr add = std::make_shared<eng::Material>(eng::ShaderKind::Additive, Color(0.8f, 0.9f, 1.f, 0.5f));
    return meshObject(parent, "speedEffect", m, add);
}

eng::Object* sky(eng::Object* parent) {
    auto mat = std::make_shared<eng::Material>(eng::ShaderKind::Sky);
    // A missing texture leaves the material without one; unlike the road, nothing is logged here.
    if (eng::TexturePtr t = eng::Resources::load<eng::Texture>("vrTexture/sky")) mat->setMainTexture(t);
    // The 400 radius stays inside the 420 far plane of the ride's cameras.
    eng::Object* o = meshObject(parent, "Sky", eng::Primitives::skyDome(400.f), mat);
    o->setLayer(SKY_LAYER);
    o->addComponent<VRSkyRotate>();
    return o;
}

} // namespace VrArt
