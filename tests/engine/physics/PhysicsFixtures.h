#pragma once
// Small scenes the physics tests share: a manual-clock engine, a flat track mesh, a two-wheeled
// box "bike" with the game's suspension and tyre settings.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

#include <cmath>
#include <memory>

namespace physics_test {

using namespace eng;

inline std::unique_ptr<Engine> makeEngine(double frame = PHYSICS_STEP) {
    return std::make_unique<Engine>(EngineConfig{std::make_shared<ManualClock>(frame), eng::PHYSICS_STEP});
}

// A square of flat ground made of cells (a track surface is many small triangles, not one).
inline MeshPtr gridMesh(float half, int cells, float y = 0.f) {
    auto m = std::make_shared<Mesh>();
    float step = 2.f * half / float(cells);
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) m->vertices.push_back(Vec3(-half + x * step, y, -half + z * step));
    auto at = [cells](int x, int z) { return std::uint32_t(z * (cells + 1) + x); };
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            m->indices.insert(m->indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z)});
            m->indices.insert(m->indices.end(), {at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
        }
    m->recalculateBounds();
    return m;
}

inline MeshCollider* addGround(Engine& e, float half = 1000.f, int cells = 100) {
    Object* g = e.createObject("ground");
    auto* mc = g->addComponent<MeshCollider>();
    mc->setMesh(gridMesh(half, cells));
    return mc;
}

// Keeps a two-wheeled body upright the way a rider does: by steering its roll rate, never by
// overwriting its orientation.
struct Upright : Component {
    RigidBody* body = nullptr;
    float tau = 0.1f;
    void fixedUpdate() override {
        Vec3 fwd = transform().forward();
        float roll = std::asin(std::clamp(transform().right().y, -1.f, 1.f));
        Vec3 w = body->angularVelocity();
        w += fwd * (-roll / tau - glm::dot(w, fwd));
        body->setAngularVelocity(w);
    }
};

struct Bike {
    Object* root = nullptr;
    RigidBody* body = nullptr;
    WheelCollider* front = nullptr;
    WheelCollider* rear = nullptr;
    float speed() const { return glm::length(body->velocity()); }
    float forwardSpeed() const { return glm::dot(body->velocity(), root->transform().forward()); }
};

inline WheelCollider* addWheel(Engine& e, Object* bike, Vec3 local) {
    Object* w = e.createObject("WheelCollider", bike);
    w->transform().setLocalPosition(local);
    auto* wc = w->addComponent<WheelCollider>();
    wc->radius = 0.3f;
    wc->mass = 20.f;
    wc->suspensionDistance = 0.05f;
    wc->suspensionSpring = {7000.f, 100.f, 0.5f};
    wc->forwardFriction = {2.f, 3.f, 20.f, 500.f, 2.f};
    wc->sidewaysFriction = {0.2f, 2.f, 2.f, 750.f, 2.f};
    return wc;
}

// 150 kg on two 20 kg wheels 1.4 m apart; at the target compression the mount points ride 0.325 m
// above the road and the box clears it.
inline Bike addBike(Engine& e, Vec3 at, float yawDegrees = 0.f) {
    Bike b;
    b.root = e.createObject("bike");
    b.root->transform().setPositionAndRotation(at, math::euler(0.f, yawDegrees, 0.f));
    auto* box = b.root->addComponent<BoxCollider>();
    box->setSize({0.4f, 0.4f, 1.6f});
    box->setCenter({0.f, 0.25f, 0.f});
    b.body = b.root->addComponent<RigidBody>();
    b.body->setMass(150.f);
    b.body->setAngularDrag(9.f);
    b.body->setCenterOfMass({0.f, -0.25f, 0.f});
    b.front = addWheel(e, b.root, {0.f, 0.f, 0.7f});
    b.rear = addWheel(e, b.root, {0.f, 0.f, -0.7f});
    b.root->addComponent<Upright>()->body = b.body;
    return b;
}

// Spins both wheels to match a rolling speed, so a bike can start at speed.
inline void setRolling(Bike& b, float speed) {
    b.body->setVelocity(b.root->transform().forward() * speed);
    b.front->setAngularVelocity(speed / b.front->radius);
    b.rear->setAngularVelocity(speed / b.rear->radius);
}

} // namespace physics_test
