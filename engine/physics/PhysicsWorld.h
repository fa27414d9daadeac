#pragma once
// One Bullet world per engine: an engine system (it steps once per engine physics step, after
// every fixedUpdate) and an engine service (engine.service<PhysicsWorld>()). Components make it on
// demand through ensure(); a program may also own one itself.
//
// Each step, in this order: pending colliders, bodies, joints and shape changes are brought in;
// transforms changed by game code since the last step teleport their bodies, kinematic bodies take
// their new pose; drag and gravity change the velocities; wheels apply their impulses; the world
// advances exactly one internal step of the engine's fixed step; dynamic bodies write their
// objects' poses (parents before children); then contact and trigger exits, then enters, are
// delivered in the order of their pairs' serial numbers, to the components of both colliders'
// objects and of their rigid bodies' objects. A rigid body counts as one side with all its parts
// (see ContactEvents.cpp). Events reach every live component of those objects, disabled ones
// included, so that a switched-off controller can still be woken by a contact.
//
// Step length: the engine's fixed step, eng::PHYSICS_STEP (1/50 s) by default
// (RECOMMENDED_FIXED_STEP). The bike's suspension (150 kg, 7000 N/m over 0.05 m travel) wants
// sqrt(m/k)/dt > 5, i.e. dt ≤ 20 ms: 50 Hz keeps it and the wheel spin under the drive torque
// inside their stable range and moves a 300 km/h bike 1.7 m per step. Longer steps than 0.02 s
// are logged once.
//
// Same inputs give the same results within one build: one internal step per call, objects enter
// Bullet in a fixed order, the solver's order is not randomised and pairs are sorted.
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

#include <cstdint>
#include <memory>
#include <vector>

class btDiscreteDynamicsWorld;

namespace eng {

class Collider;
class RigidBody;
class WheelCollider;
class Joint;
class RayCache;

namespace physics {
struct RayCallback;
}

class PhysicsWorld : public EngineSystem {
public:
    static constexpr float RECOMMENDED_FIXED_STEP = PHYSICS_STEP;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current engine's world; null when there is no engine or no world yet.
    static PhysicsWorld* current();
    // The engine's world, made (and owned by a hidden object that survives scene changes) when
    // it has none.
    static PhysicsWorld& ensure(Engine& engine);

    Engine& engine() const { return _engine; }
    void physicsStep(float dt) override;
    // Where a device draws the world, each moving body is shown between its last two steps after
    // the frame's steps, and its step pose put back at the start of the next frame.
    void afterFixedSteps(float alpha) override;
    void beginFrame() override;

    Vec3 gravity() const;
    void setGravity(Vec3 g);

    // The layer collision matrix; symmetric, everything collides by default. Changes take effect
    // at once: touching pairs of newly ignored layers lose their contacts, and their exits follow
    // after the next step.
    void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool getIgnoreLayerCollision(int layerA, int layerB) const;
    // Layers that collide with this one.
    std::uint32_t layerCollisionMask(int layer) const;

    // Whether queries report triggers when they do not say (off: gates are invisible to rays).
    bool queriesHitTriggers = false;

    // Closest hit along a ray. `direction` need not be normalised; a zero direction hits nothing.
    // `exclude`: a body whose parts the ray passes through (the caster's own).
    bool raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance = 1e30f,
                 std::uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                 const RigidBody* exclude = nullptr) const;
    // The same closest hit, for a ray cast again and again from a moving object: the static
    // triangles near it come from `cache`, which the caller keeps for that one ray.
    bool raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, std::uint32_t layerMask,
                 RayCache& cache, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                 const RigidBody* exclude = nullptr) const;
    // Every hit, nearest first; returns their number.
    int raycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& hits, float maxDistance = 1e30f,
                   std::uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
    // A sphere swept from origin; the hit distance is how far its centre travelled.
    bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit* hit, float maxDistance = 1e30f,
                    std::uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
    bool linecast(Vec3 start, Vec3 end, RaycastHit* hit = nullptr,
                  std::uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;
    // Colliders whose shape overlaps the sphere, in serial-number order; returns their number.
    int overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out,
                      std::uint32_t layerMask = LayerMask::ALL,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;

    long long stepCount() const;
    int bodyCount() const;
    int colliderCount() const;
    int wheelCount() const;
    btDiscreteDynamicsWorld* bulletWorld() const;

    // The Bullet side, opaque outside the physics module.
    struct Impl;

private:
    friend class Collider;
    friend class RigidBody;
    friend class WheelCollider;
    friend class Joint;

    void addCollider(Collider* c);
    void removeCollider(Collider* c);
    void addBody(RigidBody* b);
    void removeBody(RigidBody* b);
    void addWheel(WheelCollider* w);
    void removeWheel(WheelCollider* w);
    void addJoint(Joint* j);
    void removeJoint(Joint* j);
    // A collider's shape or trigger flag changed.
    void colliderChanged(Collider* c);

    Engine& _engine;
    std::unique_ptr<Impl> _impl;
    std::vector<RigidBody*> _shownOrder;  // the bodies shown between steps, parents first
};

} // namespace eng
