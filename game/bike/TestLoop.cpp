/*
 * Builds the circuit from static boxes, two trigger gates and a coloured road ribbon laid along
 * the waypoint line. The ribbon is given no collider: the bikes' surface is the ground box beneath
 * it. `build` defines the layers before it looks "Road" up, and ensures the physics world before
 * it adds the first collider.
 */
#include "game/bike/TestLoop.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "game/bike/AIWayPointReader.h"
#include "game/bike/MeshKit.h"

#include <cmath>

using eng::Color;
using eng::Vec3;

void TestLoop::defineLayers() {
    eng::LayerMask::defineLayer("Road");
    eng::LayerMask::defineLayer("Moto");
    eng::LayerMask::defineLayer("PlayerMoto");
}

Vec3 TestLoop::startPosition(int slot) {
    // A two-wide grid behind the line, 6 m between rows.
    const float x = RADIUS + ((slot % 2) == 0 ? -2.f : 2.f);
    // Integer division pairs the slots: 0 and 1 stand at z = -110, 2 and 3 at z = -116. Even slots
    // take x = 48, odd ones x = 52.
    return {x, 0.32f, -STRAIGHT * 0.5f + 10.f - 6.f * static_cast<float>(slot / 2)};
}

eng::Quat TestLoop::startRotation() { return eng::Quat(1, 0, 0, 0); }

namespace {

// Collider and mesh are made from the same `size`, so what is seen matches what is hit. With
// `visible` false only the collider is added.
eng::Object* staticBox(eng::Engine& e, eng::Object* parent, const char* name, Vec3 pos, Vec3 size, int layer,
                       Color c, bool visible = true) {
    eng::Object* o = e.createObject(name, parent);
    o->setLayer(layer);
    o->transform().setPosition(pos);
    auto* col = o->addComponent<eng::BoxCollider>();
    col->setSize(size);
    if (visible) {
        o->addComponent<eng::MeshFilter>()->mesh = MeshKit::box(size, c);
        o->addComponent<eng::MeshRenderer>()->setSharedMaterial(std::make_shared<eng::Material>(eng::ShaderKind::Lit));
    }
    return o;
}

eng::Object* gate(eng::Engine& e, eng::Object* parent, const char* name, Vec3 pos) {
    eng::Object* o = e.createObject(name, parent);
    o->transform().setPosition(pos);
    auto* col = o->addComponent<eng::BoxCollider>();
    // 16 m wide, so the gate reaches 2 m past each road edge. Centred at y = 2 it spans heights 0
    // to 4.
    col->setSize({TestLoop::ROAD_WIDTH + 4.f, 4.f, 1.f});
    col->setIsTrigger(true);
    return o;
}

// The road ribbon along the centre line: asphalt with white edge lines and a dashed centre.
eng::MeshPtr roadMesh() {
    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = "testLoopRoad";
    const std::vector<Vec3> centre = AIWayPointReader::getWayPoints("MTestLoop");
    const int n = static_cast<int>(centre.size());
    // Each cross-section needs a neighbour on either side, so fewer than three points give an
    // empty mesh.
    if (n < 3) return mesh;
    const float half = TestLoop::ROAD_WIDTH * 0.5f;
    // Six offsets bound five bands: a 0.3 m edge line, asphalt, the 0.2 m centre line, asphalt and
    // the other edge line.
    const float bands[] = {-half, -half + 0.3f, -0.1f, 0.1f, half - 0.3f, half};
    const Color asphalt{0.22f, 0.22f, 0.24f}, white{0.92f, 0.92f, 0.9f};
    for (int i = 0; i < n; ++i) {
        const Vec3 a = centre[static_cast<size_t>(i)], b = centre[static_cast<size_t>((i + 1) % n)];
        const Vec3 pa = centre[static_cast<size_t>((i - 1 + n) % n)], nb = centre[static_cast<size_t>((i + 2) % n)];
        // The sideways direction at a waypoint comes from its two neighbours. Segment i computes
        // `rb` from the same pair of points as segment i + 1 computes `ra`, so consecutive quads
        // share their end edge and leave no gap in bends.
        const Vec3 ra = glm::normalize(glm::cross(Vec3(0, 1, 0), b - pa));
        const Vec3 rb = glm::normalize(glm::cross(Vec3(0, 1, 0), nb - a));
        for (int k = 0; k < 5; ++k) {
            Color c = (k == 0 || k == 4) ? white : asphalt;
            if (k == 2 && (i % 2) == 0) c = white;  // dashed centre line
            if (k == 1 || k == 3) c = asphalt;
            // Every band gets four vertices of its own; sharing them would blend the white into
            // the asphalt.
            const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
            const Vec3 lift(0, 0.01f, 0);
            mesh->vertices.push_back(a + ra * bands[k] + lift);
            mesh->vertices.push_back(a + ra * bands[k + 1] + lift);
            mesh->vertices.push_back(b + rb * bands[k + 1] + lift);
            mesh->vertices.push_back(b + rb * bands[k] + lift);
            for (int q = 0; q < 4; ++q) mesh->colors.push_back(c);
            // Both triangles wind so that the cross product of their edges points up, towards +Y.
            for (std::uint32_t idx : {0u, 3u, 2u, 0u, 2u, 1u}) mesh->indices.push_back(base + idx);
        }
    }
    mesh->recalculateNormals();
    return mesh;
}

} // namespace

TestLoop TestLoop::build(eng::Engine& e) {
    defineLayers();
    eng::PhysicsWorld::ensure(e);
    const int road = eng::LayerMask::nameToLayer("Road");
    TestLoop t;
    t.root = e.createObject("TestLoop");
    // The whole ground is drivable; its top face is y = 0.
    t.ground = staticBox(e, t.root, "ground", {0.f, -0.5f, 0.f}, {400.f, 1.f, 500.f}, road, {0.3f, 0.55f, 0.25f});
    eng::Object* ribbon = e.createObject("road", t.root);
    ribbon->setLayer(road);
    ribbon->addComponent<eng::MeshFilter>()->mesh = roadMesh();
    ribbon->addComponent<eng::MeshRenderer>()->setSharedMaterial(std::make_shared<eng::Material>(eng::ShaderKind::Lit));
    // The box is 1 m deep, so its centre lies half a metre behind `WALL_Z` to put the near face
    // exactly there.
    t.wall = staticBox(e, t.root, "wall", {0.f, 1.f, WALL_Z + 0.5f}, {30.f, 2.f, 1.f}, 0, {0.7f, 0.68f, 0.62f});
    // The slab's top is at y = 0.015, just above the ground's face at 0. It stays on the road
    // layer and is told apart by its tag.
    t.sand = staticBox(e, t.root, "sand", sandCentre() + Vec3(0.f, 0.005f, 0.f), {30.f, 0.02f, 30.f}, road,
                       {0.85f, 0.75f, 0.5f});
    t.sand->setTag("Sand");
    t.finishGate = gate(e, t.root, "colliderTerminal", {RADIUS, 2.f, -STRAIGHT * 0.5f + 30.f});
    t.halfGate = gate(e, t.root, "colliderHalf", {-RADIUS, 2.f, 0.f});
    return t;
}
