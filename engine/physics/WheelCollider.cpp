#include "engine/physics/WheelCollider.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr float TWO_PI = 2.f * math::PI;
// Bump stop: overlap beyond full travel is eased out at this fraction per step, at most this fast.
constexpr float BUMP_RECOVERY = 0.2f;
constexpr float BUMP_MAX_PUSH = 2.f;

float signOf(float v) { return v > 0.f ? 1.f : (v < 0.f ? -1.f : 0.f); }

btScalar denominator(const btRigidBody* rb, const btVector3& p, const btVector3& dir) {
    return rb ? rb->computeImpulseDenominator(p, dir) : btScalar(0);
}

} // namespace

WheelCollider::WheelCollider() = default;

WheelCollider::~WheelCollider() {
    if (_world) _world->removeWheel(this);
}

void WheelCollider::awake() { fitRadiusToMesh(); }

void WheelCollider::onEnable() { PhysicsWorld::ensure(object().engine()).addWheel(this); }

void WheelCollider::onDisable() {
    if (_world) _world->removeWheel(this);
    _grounded = false;
}

void WheelCollider::onDestroy() {
    if (_world) _world->removeWheel(this);
}

void WheelCollider::fitRadiusToMesh() {
    // A wheel turns about its local x axis, so its radius is the larger half-extent across y and z
    // of the visual wheel's mesh (this object's, else the first one below it).
    MeshFilter* f = object().getComponent<MeshFilter>();
    if (!f || !f->mesh) f = object().getComponentInChildren<MeshFilter>(true);
    if (!f || !f->mesh || f->mesh->vertices.empty()) return;
    const Mesh& m = *f->mesh;
    Bounds b;
    b.min = b.max = m.vertices.front();
    for (const Vec3& v : m.vertices) b.encapsulate(v);
    Vec3 s = glm::abs(f->transform().lossyScale());
    Vec3 half = b.size() * 0.5f * s;
    float r = std::max(half.y, half.z);
    if (r > 1e-3f) radius = r;
}

float WheelCollider::rpm() const { return _omega * 60.f / TWO_PI; }

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    if (!_grounded) return false;
    hit = _hit;
    return true;
}

void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
    Transform& t = transform();
    Vec3 up = t.up();
    float travel = std::max(0.f, suspensionDistance);
    Vec3 mount = t.transformPoint(center);
    position = mount - up * (travel - (_grounded ? _compression : 0.f));
    rotation = math::angleAxis(steerAngle, up) * t.rotation() * math::angleAxis(_spinAngle * math::RAD2DEG, math::RIGHT);
}

void WheelCollider::prepare() {
    if (!_world) return;
    if (!_body || !_body->_body || _body->_world != _world) {
        _body = nullptr;
        for (Object* o = &object(); o && !_body; o = o->parent())
            for (RigidBody* b : o->getComponents<RigidBody>())
                if (b->_world == _world && b->_body) {
                    _body = b;
                    break;
                }
    }
    if (!_body) {
        _grounded = false;
        return;
    }
    Transform& bt_ = _body->transform();
    Transform& wt = transform();
    if (&bt_ == &wt) {
        _localPosition = Vec3(0.f);
        _localRotation = Quat(1, 0, 0, 0);
        return;
    }
    Quat inv = glm::conjugate(bt_.rotation());
    _localPosition = inv * (wt.position() - bt_.position());
    _localRotation = glm::normalize(inv * wt.rotation());
}

void WheelCollider::step(float dt) {
    if (!_world || !_body || !_body->_body || isDestroyed() || !isActiveAndEnabled()) {
        _grounded = false;
        return;
    }
    PhysicsWorld::Impl& impl = *_world->_impl;
    btRigidBody* rb = _body->_body.get();
    const bool pushes = !_body->_isKinematic;

    btTransform obj = rb->getCenterOfMassTransform() * btTransform(btQuaternion::getIdentity(), bt::vec(-_body->_com));
    Quat objRot = bt::quat(obj.getRotation());
    Quat wheelRot = objRot * _localRotation;
    Vec3 up = wheelRot * math::UP;
    Vec3 forward = math::angleAxis(steerAngle, up) * (wheelRot * math::FORWARD);
    Vec3 mount = bt::vec(obj.getOrigin()) + objRot * (_localPosition + _localRotation * center);

    const float travel = std::max(0.f, suspensionDistance);
    const float r = std::max(radius, 0.01f);
    const float lift = castLift < 0.f ? r : castLift;
    const float inertia = std::max(0.5f * mass * r * r, 1e-3f);

    // Spin from the drive, then the brake (which can stop the wheel but never turn it back).
    float omega = _omega + dt / inertia * motorTorque;
    float brakeSpin = dt / inertia * std::max(0.f, brakeTorque);
    float brakeLeft = 0.f;
    if (std::fabs(omega) <= brakeSpin) {
        brakeLeft = brakeSpin - std::fabs(omega);
        omega = 0.f;
    } else {
        omega -= signOf(omega) * brakeSpin;
    }

    btVector3 from = bt::vec(mount + up * lift);
    btVector3 to = bt::vec(mount - up * (travel + r));
    int layer = rb->getUserIndex3();
    std::uint32_t mask = (layer >= 0 && layer < 32) ? impl.matrix[size_t(layer)] : LayerMask::ALL;
    physics::RayCallback ray(from, to, mask, false, _body);
    impl.world->rayTest(from, to, ray);

    auto finish = [&](float w) {
        w /= 1.f + std::max(0.f, wheelDampingRate) * dt / inertia;
        _omega = std::clamp(w, -maxAngularSpeed, maxAngularSpeed);
        _spinAngle = std::fmod(_spinAngle + _omega * dt, TWO_PI);
    };

    if (!ray.hasHit()) {
        _grounded = false;
        _compression = 0.f;
        _hit = WheelHit{};
        finish(omega);
        return;
    }

    const float distance = float(ray.m_closestHitFraction) * ray.length - lift;  // from the mount
    const float x = travel + r - distance;
    btVector3 n = ray.hitNormal;
    Vec3 normal = bt::vec(n);
    btVector3 contact = ray.hitPoint;
    btVector3 applyAt = contact + bt::vec(up * forceAppPointDistance);
    btVector3 com = rb->getCenterOfMassPosition();
    btVector3 rel = applyAt - com;

    btRigidBody* ground = const_cast<btRigidBody*>(btRigidBody::upcast(ray.m_collisionObject));
    if (ground && (ground->isStaticOrKinematicObject() || ground->getInvMass() == 0)) ground = nullptr;
    btVector3 groundRel = ground ? applyAt - ground->getCenterOfMassPosition() : btVector3(0, 0, 0);
    btVector3 groundVel = ground ? ground->getVelocityInLocalPoint(groundRel) : btVector3(0, 0, 0);
    btVector3 relVel = rb->getVelocityInLocalPoint(rel) - groundVel;
    btVector3 mountVel = rb->getVelocityInLocalPoint(bt::vec(mount) - com) - groundVel;

    // Suspension load with the sprung mass's weight as preload.
    const float g = glm::length(impl.gravity);
    const float xs = std::clamp(x, 0.f, travel);
    const float closing = -float(mountVel.dot(bt::vec(up)));  // compressing > 0
    const float upness = std::max(0.f, glm::dot(normal, up));
    float load = _sprungMass * g * upness + suspensionSpring.spring * (xs - suspensionSpring.targetPosition * travel) +
                 suspensionSpring.damper * closing;
    load = std::max(0.f, load);
    btScalar denomN = denominator(rb, applyAt, n) + denominator(ground, applyAt, n);
    float bump = 0.f;  // bump-stop impulse
    if (x > travel && denomN > 0) {
        float vn = float(relVel.dot(n)) + load * dt * float(denomN);
        float wanted = std::min((x - travel) * BUMP_RECOVERY / dt, BUMP_MAX_PUSH);
        bump = std::max(0.f, (wanted - vn) / float(denomN));
    }
    const float N = load + bump / dt;

    // Tyre frame on the contact plane.
    Vec3 f = forward - normal * glm::dot(forward, normal);
    if (glm::dot(f, f) < 1e-8f) f = glm::cross(wheelRot * math::RIGHT, normal);
    f = glm::normalize(f);
    Vec3 s = glm::cross(normal, f);
    btVector3 bf = bt::vec(f), bs = bt::vec(s);
    const float vL = float(relVel.dot(bf));
    const float vS = float(relVel.dot(bs));

    // Longitudinal force from the slip ratio, never enough to reverse the slip in one step.
    float vW = omega * r;
    float slipVel = vW - vL;
    float kappa = slipVel / std::max({std::fabs(vL), std::fabs(vW), grip.minSlipSpeed, 1e-3f});
    bool coefficients = grip.reading == WheelGrip::Reading::CoefficientOfLoad;
    float fx = forwardFriction.evaluate(kappa) * (coefficients ? N : 1.f);
    fx = std::min(fx, grip.maxForwardCoefficient * N);
    float denomF = float(denominator(rb, applyAt, bf) + denominator(ground, applyAt, bf));
    float wheelInv = brakeLeft > 0.f ? 0.f : r * r / inertia;  // a held wheel does not give
    float fxStop = (wheelInv + denomF) > 0.f ? std::fabs(slipVel) / (dt * (wheelInv + denomF)) : 0.f;
    float Fx = signOf(slipVel) * std::min(fx, fxStop);

    // Lateral force from the slip angle, likewise.
    float alpha = std::atan2(vS, std::max(std::fabs(vL), grip.minSlipSpeed));
    float fy = sidewaysFriction.evaluate(alpha) * (coefficients ? N : 1.f);
    fy = std::min(fy, grip.maxSidewaysCoefficient * N);
    float denomS = float(denominator(rb, applyAt, bs) + denominator(ground, applyAt, bs));
    float fyStop = denomS > 0.f ? std::fabs(vS) / (dt * denomS) : 0.f;
    float Fy = -signOf(vS) * std::min(fy, fyStop);

    if (grip.frictionCircle) {
        float limit = std::max(grip.maxForwardCoefficient, grip.maxSidewaysCoefficient) * N;
        float mag = std::sqrt(Fx * Fx + Fy * Fy);
        if (mag > limit && mag > 0.f) {
            Fx *= limit / mag;
            Fy *= limit / mag;
        }
    }

    // The road's pull on the wheel; a held brake soaks it up.
    omega -= Fx * r * dt / inertia;
    if (brakeLeft > 0.f) omega = std::fabs(omega) <= brakeLeft ? 0.f : omega - signOf(omega) * brakeLeft;

    if (pushes) {
        btVector3 impulse = n * (load * dt + bump) + bf * (Fx * dt) + bs * (Fy * dt);
        rb->applyImpulse(impulse, rel);
        if (ground) ground->applyImpulse(-impulse, groundRel);
    }

    _grounded = true;
    _compression = xs;
    _hit.point = bt::vec(contact);
    _hit.normal = normal;
    _hit.forwardDir = f;
    _hit.sidewaysDir = s;
    _hit.force = N;
    _hit.forwardSlip = kappa;
    _hit.sidewaysSlip = alpha;
    _hit.collider = physics::colliderOf(ray.m_collisionObject, ray.part);
    finish(omega);
}

} // namespace eng
