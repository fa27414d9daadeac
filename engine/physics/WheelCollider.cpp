#include "engine/physics/WheelCollider.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

constexpr float TWO_PI = 2.f * math::PI;
// Bump stop: overlap beyond full travel is eased out at this rate (per second, so the same at any
// step), at most this fast.
constexpr float BUMP_RECOVERY_RATE = 20.f;
constexpr float BUMP_MAX_PUSH = 2.f;
// How far beyond its ray a wheel gathers the ground: a metre around it, and where the wheel will
// be this long from now, so that the patch is a strip along the wheel's way that lasts a few
// dozen steps at racing speed, with few enough triangles that testing them all beats a walk of
// the world's trees.
constexpr float NEAR_MARGIN = 1.f;
constexpr float NEAR_AHEAD_SECONDS = 0.15f;

bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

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
        RigidBody* was = _body;
        _body = nullptr;
        for (Object* o = &object(); o && !_body; o = o->parent())
            for (RigidBody* b : o->getComponents<RigidBody>())
                if (b->_world == _world && b->_body) {
                    _body = b;
                    break;
                }
        if (_body != was) ++_world->_impl->wheelsVersion;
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
    } else {
        Quat inv = glm::conjugate(bt_.rotation());
        _localPosition = inv * (wt.position() - bt_.position());
        _localRotation = glm::normalize(inv * wt.rotation());
    }
    // A finite rotation turns a centre of +0s into +0s exactly: then the turn is left out.
    const bool noCenter = std::bit_cast<std::array<std::uint32_t, 3>>(center) == std::array<std::uint32_t, 3>{} &&
                          std::isfinite(_localRotation.w) && std::isfinite(_localRotation.x) &&
                          std::isfinite(_localRotation.y) && std::isfinite(_localRotation.z);
    _localMount = _localPosition + (noCenter ? Vec3(0.f) : _localRotation * center);
}

namespace {

// The friction passes' arithmetic on a body's velocities, the same operations in the same order as
// btRigidBody's inline applyImpulse and getVelocityInLocalPoint make them. Where Bullet's vectors
// work component by component, each is a lane of one register (lane 3 is spare).
#if !defined(BT_USE_SSE_IN_API) && !defined(BT_USE_NEON)
using Vel = float __attribute__((vector_size(16)));
using VelBits = std::int32_t __attribute__((vector_size(16)));
Vel lanesOf(const btVector3& v) {
    Vel l;
    std::memcpy(&l, &v.x(), sizeof l);
    return l;
}
void store(btVector3& to, Vel v) {  // x, y and z: btVector3's own arithmetic leaves its fourth alone
    btScalar* p = to;
    p[0] = v[0];
    p[1] = v[1];
    p[2] = v[2];
}
Vel scale(Vel v, float s) { return v * Vel{s, s, s, s}; }
Vel cross(Vel a, Vel b) {  // btVector3::cross
    return __builtin_shufflevector(a, a, 1, 2, 0, 3) * __builtin_shufflevector(b, b, 2, 0, 1, 3) -
           __builtin_shufflevector(a, a, 2, 0, 1, 3) * __builtin_shufflevector(b, b, 1, 2, 0, 3);
}
float dot(Vel a, Vel b) {  // btVector3::dot
    Vel p = a * b;
    return p[0] + p[1] + p[2];
}
bool sameBits(Vel a, Vel b) {
    VelBits same = VelBits(a) == VelBits(b);
    return same[0] && same[1] && same[2];
}
// btMatrix3x3 * btVector3: each row's dot product, here down the columns.
struct Turn {
    Vel c0, c1, c2;
    explicit Turn(const btMatrix3x3& m)
        : c0{m[0].x(), m[1].x(), m[2].x(), 0.f}, c1{m[0].y(), m[1].y(), m[2].y(), 0.f},
          c2{m[0].z(), m[1].z(), m[2].z(), 0.f} {}
    Vel operator*(Vel v) const { return c0 * Vel{v[0], v[0], v[0], v[0]} + c1 * Vel{v[1], v[1], v[1], v[1]} + c2 * Vel{v[2], v[2], v[2], v[2]}; }
};
// btVector3 * btMatrix3x3: the transposed product, down the rows.
Vel timesMatrix(Vel v, const btMatrix3x3& m) {
    return lanesOf(m[0]) * Vel{v[0], v[0], v[0], v[0]} + lanesOf(m[1]) * Vel{v[1], v[1], v[1], v[1]} +
           lanesOf(m[2]) * Vel{v[2], v[2], v[2], v[2]};
}
// glm's quaternion turn of a vector, v + (uv·w + uuv)·2 with uv = q×v and uuv = q×uv (glm's cross
// is the same products as Bullet's).
Vec3 turned(const Quat& q, Vec3 v) {
    const Vel axis{q.x, q.y, q.z, 0.f}, u{v.x, v.y, v.z, 0.f};
    const Vel uv = cross(axis, u), uuv = cross(axis, uv);
    const Vel r = u + (uv * Vel{q.w, q.w, q.w, q.w} + uuv) * Vel{2.f, 2.f, 2.f, 2.f};
    return Vec3(r[0], r[1], r[2]);
}
// btRigidBody::getVelocityInLocalPoint.
Vel velocityAt(const btRigidBody& rb, Vel rel) { return lanesOf(rb.getLinearVelocity()) + cross(lanesOf(rb.getAngularVelocity()), rel); }
// btRigidBody::computeImpulseDenominator at `pos`, `rel` from the centre of mass.
float impulseDenominator(const btRigidBody& rb, const btVector3&, Vel rel, Vel dir) {
    return rb.getInvMass() + dot(dir, cross(timesMatrix(cross(rel, dir), rb.getInvInertiaTensorWorld()), rel));
}
// btRigidBody::applyImpulse.
void applyImpulse(btRigidBody& rb, Vel impulse, Vel rel) {
    if (rb.getInvMass() == 0.f) return;
    const Vel lf = lanesOf(rb.getLinearFactor());
    store(const_cast<btVector3&>(rb.getLinearVelocity()),
          lanesOf(rb.getLinearVelocity()) + scale(impulse * lf, rb.getInvMass()));
    store(const_cast<btVector3&>(rb.getAngularVelocity()),
          lanesOf(rb.getAngularVelocity()) + (Turn(rb.getInvInertiaTensorWorld()) * cross(rel, impulse * lf)) * lanesOf(rb.getAngularFactor()));
}
#else
using Vel = btVector3;
Vel lanesOf(const btVector3& v) { return v; }
void store(btVector3& to, const Vel& v) { to = v; }
Vel scale(const Vel& v, float s) { return v * s; }
Vel cross(const Vel& a, const Vel& b) { return a.cross(b); }
float dot(const Vel& a, const Vel& b) { return a.dot(b); }
bool sameBits(const Vel& a, const Vel& b) { return sameBits(a.x(), b.x()) && sameBits(a.y(), b.y()) && sameBits(a.z(), b.z()); }
struct Turn {
    const btMatrix3x3& m;
    explicit Turn(const btMatrix3x3& m) : m(m) {}
    Vel operator*(const Vel& v) const { return m * v; }
};
Vec3 turned(const Quat& q, Vec3 v) { return q * v; }
Vel velocityAt(const btRigidBody& rb, const Vel& rel) { return rb.getVelocityInLocalPoint(rel); }
float impulseDenominator(const btRigidBody& rb, const btVector3& pos, const Vel&, const Vel& dir) {
    return rb.computeImpulseDenominator(pos, dir);
}
void applyImpulse(btRigidBody& rb, const Vel& impulse, const Vel& rel) { rb.applyImpulse(impulse, rel); }
#endif

} // namespace

struct WheelCollider::BodyVelocity {
    Vel linear, angular;
    // What a pass reads of the body, the same throughout.
    Vel linearFactor, angularFactor;
    Turn invInertia;
    float invMass;
    explicit BodyVelocity(const btRigidBody& rb)
        : linear(lanesOf(rb.getLinearVelocity())), angular(lanesOf(rb.getAngularVelocity())),
          linearFactor(lanesOf(rb.getLinearFactor())), angularFactor(lanesOf(rb.getAngularFactor())),
          invInertia(rb.getInvInertiaTensorWorld()), invMass(rb.getInvMass()) {}
};

struct WheelCollider::Contact {
    bool active = false;       // stepping this time
    bool grounded = false;
    btRigidBody* body = nullptr;
    btRigidBody* ground = nullptr;     // a dynamic ground body: takes the opposite impulses
    const btRigidBody* moving = nullptr;  // any ground body: its velocity is the road's
    btVector3 rel, groundRel, n, f, s;
    float inertia = 1.f, r = 0.3f;
    float omega = 0.f;         // working spin
    float brakeLeft = 0.f;     // spin the brake can still soak up this step
    float limitF = 0.f, limitS = 0.f, limitAll = 0.f;   // impulse limits
    float px = 0.f, py = 0.f;  // accumulated friction impulses
    float denomF = 0.f, denomS = 0.f;
    // The friction solve's effective masses: a held wheel does not give, a free one shares the
    // impulse with its own spin.
    float kx = 0.f, ky = 0.f;
    btVector3 groundVel{0, 0, 0};  // the ground's velocity at the contact, the same in every pass
    bool pushes = true;
    bool solved = false;           // its body's passes are done
};

bool WheelCollider::beginStep(float dt) {
    if (!_c) _c = std::make_unique<Contact>();
    Contact& c = *_c;
    c = Contact{};
    _hasRay = false;
    if (!_world || !_body || !_body->_body || isDestroyed() || !isActiveAndEnabled()) {
        _grounded = false;
        return false;
    }
    if (!std::isfinite(motorTorque) || !std::isfinite(brakeTorque) || !std::isfinite(steerAngle) ||
        !std::isfinite(_omega)) {
        if (!_warnedBadInput)
            Log::errorf("WheelCollider '{}': non-finite torque, steer angle or spin; treating them as 0",
                        object().name());
        _warnedBadInput = true;
        if (!std::isfinite(motorTorque)) motorTorque = 0.f;
        if (!std::isfinite(brakeTorque)) brakeTorque = 0.f;
        if (!std::isfinite(steerAngle)) steerAngle = 0.f;
        if (!std::isfinite(_omega)) _omega = 0.f;
    }
    PhysicsWorld::Impl& impl = *_world->_impl;
    btRigidBody* rb = _body->_body.get();
    c.active = true;
    c.body = rb;
    c.pushes = !_body->_isKinematic;

    // The body's object pose, once per body and step (the wheels before this one on the same body
    // only pushed it, which moves nothing).
    PhysicsWorld::Impl::WheelBodyFrame& frame = impl.wheelBodyFrame;
    if (frame.body != rb) {
        // The centre-of-mass frame times (identity, −com). The product's basis is the centre of
        // mass's own, bit for bit, unless an element is −0 (+0s from the identity's columns turn
        // it into +0) or not finite.
        const btTransform& at = rb->getCenterOfMassTransform();
        const btMatrix3x3& basis = at.getBasis();
        bool plain = true;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                plain = plain && std::isfinite(basis[i][j]) && std::bit_cast<std::uint32_t>(basis[i][j]) != 0x80000000u;
        btQuaternion rotation;
        if (plain) basis.getRotation(rotation);
        else (basis * btMatrix3x3(btQuaternion::getIdentity())).getRotation(rotation);
        frame.body = rb;
        frame.rotation = bt::quat(rotation);
        frame.origin = bt::vec(at(bt::vec(-_body->_com)));
    }
    const Quat objRot = frame.rotation;
    Quat wheelRot = objRot * _localRotation;
    Vec3 up = turned(wheelRot, math::UP);
    if (std::bit_cast<std::uint32_t>(steerAngle) != _steerTurn.bits) {
        // The turn's half-angle sine and cosine, kept while the steer angle stays (a rear wheel's
        // never changes); the same turn about up as math::angleAxis makes.
        const float a = steerAngle * math::DEG2RAD;
        _steerTurn = {std::bit_cast<std::uint32_t>(steerAngle), std::sin(a * 0.5f), std::cos(a * 0.5f)};
    }
    const Quat steer(_steerTurn.cosHalf, glm::normalize(up) * _steerTurn.sinHalf);
    Vec3 forward = turned(steer, turned(wheelRot, math::FORWARD));
    Vec3 mount = frame.origin + turned(objRot, _localMount);

    const float travel = std::max(0.f, suspensionDistance);
    c.r = std::max(radius, 0.01f);
    const float lift = castLift < 0.f ? c.r : castLift;
    c.inertia = std::max(0.5f * mass * c.r * c.r, 1e-3f);

    // Spin from the drive, then the brake (which can stop the wheel but never turn it back).
    float omega = _omega + dt / c.inertia * motorTorque;
    float brakeSpin = dt / c.inertia * std::max(0.f, brakeTorque);
    if (std::fabs(omega) <= brakeSpin) {
        c.brakeLeft = brakeSpin - std::fabs(omega);
        omega = 0.f;
    } else {
        omega -= signOf(omega) * brakeSpin;
    }
    c.omega = omega;

    btVector3 from = bt::vec(mount + up * lift);
    btVector3 to = bt::vec(mount - up * (travel + c.r));
    int layer = rb->getUserIndex3();
    std::uint32_t mask = (layer >= 0 && layer < 32) ? impl.matrix[size_t(layer)] : LayerMask::ALL;
    physics::RayCallback ray(from, to, mask, false, _body);
    // One strip of ground for the body's wheels: a new one takes in where the others were cast
    // last (about where they are cast next).
    WheelCollider* holder = _nearHolder ? _nearHolder : this;
    if (!holder->_near) holder->_near = std::make_unique<physics::NearbyTriangles>();
    btVector3 alsoMin = from, alsoMax = from;
    alsoMin.setMin(to);
    alsoMax.setMax(to);
    for (WheelCollider* w = holder; w; w = w->_nextOnBody)
        if (w != this && w->_hasRay) {
            alsoMin.setMin(bt::vec(w->_rayMin));
            alsoMax.setMax(bt::vec(w->_rayMax));
        }
    impl.castNear(*holder->_near, ray, NEAR_MARGIN, rb->getLinearVelocity() * NEAR_AHEAD_SECONDS, alsoMin, alsoMax);
    _rayMin = bt::vec(from);
    _rayMax = _rayMin;
    _rayMin = glm::min(_rayMin, bt::vec(to));
    _rayMax = glm::max(_rayMax, bt::vec(to));
    _hasRay = true;
    if (!ray.hasHit()) {
        _grounded = false;
        _compression = 0.f;
        _hit = WheelHit{};
        return false;
    }
    c.grounded = true;

    const float distance = float(ray.m_closestHitFraction) * ray.length - lift;  // from the mount
    const float x = travel + c.r - distance;
    btVector3 n = ray.hitNormal;
    Vec3 normal = bt::vec(n);
    btVector3 contact = ray.hitPoint;
    btVector3 applyAt = contact + bt::vec(up * forceAppPointDistance);
    btVector3 com = rb->getCenterOfMassPosition();
    c.rel = applyAt - com;
    c.n = n;

    btRigidBody* ground = const_cast<btRigidBody*>(btRigidBody::upcast(ray.m_collisionObject));
    c.moving = ground;
    if (ground && (ground->isStaticOrKinematicObject() || ground->getInvMass() == 0)) ground = nullptr;
    c.ground = ground;
    c.groundRel = c.moving ? applyAt - c.moving->getCenterOfMassPosition() : btVector3(0, 0, 0);
    btVector3 groundVel = c.moving ? c.moving->getVelocityInLocalPoint(c.groundRel) : btVector3(0, 0, 0);
    const Vel rel = lanesOf(c.rel);
    Vel relVel = velocityAt(*rb, rel);
    Vel mountVel = velocityAt(*rb, lanesOf(bt::vec(mount) - com));
    if (c.moving) {
        relVel = relVel - lanesOf(groundVel);
        mountVel = mountVel - lanesOf(groundVel);
    }

    // Suspension load with the sprung mass's weight as preload.
    const float g = impl.wheelBodyFrame.gravity;
    const float xs = std::clamp(x, 0.f, travel);
    const float closing = -float(dot(mountVel, lanesOf(bt::vec(up))));  // compressing > 0
    const float upness = std::max(0.f, glm::dot(normal, up));
    float load = _sprungMass * g * upness + suspensionSpring.spring * (xs - suspensionSpring.targetPosition * travel) +
                 suspensionSpring.damper * closing;
    load = std::max(0.f, load);
    btScalar denomN = impulseDenominator(*rb, applyAt, rel, lanesOf(n)) + denominator(ground, applyAt, n);
    float bump = 0.f;  // bump-stop impulse
    if (x > travel && denomN > 0) {
        float vn = float(dot(relVel, lanesOf(n))) + load * dt * float(denomN);
        float wanted = std::min((x - travel) * BUMP_RECOVERY_RATE, BUMP_MAX_PUSH);
        bump = std::max(0.f, (wanted - vn) / float(denomN));
    }
    const float N = load + bump / dt;
    if (c.pushes) {
        rb->activate();
        btVector3 impulse = n * (load * dt + bump);
        applyImpulse(*rb, lanesOf(impulse), rel);
        if (ground) ground->applyImpulse(-impulse, c.groundRel);
    }

    // Tyre frame on the contact plane.
    Vec3 f = forward - normal * glm::dot(forward, normal);
    if (glm::dot(f, f) < 1e-8f) f = glm::cross(wheelRot * math::RIGHT, normal);
    f = glm::normalize(f);
    Vec3 s = glm::cross(normal, f);
    c.f = bt::vec(f);
    c.s = bt::vec(s);
    const Vel fLanes = lanesOf(c.f), sLanes = lanesOf(c.s);
    const float vL = float(dot(relVel, fLanes));
    const float vS = float(dot(relVel, sLanes));

    // Grip limits from the slips at the start of the step (a holding tyre needs no slip; the
    // read-back's slips are those the tyre leaves, in endStep).
    float vW = omega * c.r;
    bool coefficients = grip.reading == WheelGrip::Reading::CoefficientOfLoad;
    auto peak = [](const WheelFrictionCurve& c) { return std::max(c.extremumValue, c.asymptoteValue) * c.stiffness; };
    float gripX = peak(forwardFriction);
    if (!(std::fabs(vW - vL) < grip.holdSlipSpeed))
        gripX = forwardFriction.evaluate((vW - vL) / std::max({std::fabs(vL), std::fabs(vW), grip.minSlipSpeed, 1e-3f}));
    float gripY = peak(sidewaysFriction);
    if (!(std::fabs(vS) < grip.holdSlipSpeed))
        gripY = sidewaysFriction.evaluate(std::atan2(vS, std::max(std::fabs(vL), grip.minSlipSpeed)));
    float fx = std::min(gripX * (coefficients ? N : 1.f), grip.maxForwardCoefficient * N);
    float fy = std::min(gripY * (coefficients ? N : 1.f), grip.maxSidewaysCoefficient * N);
    c.limitF = fx * dt;
    c.limitS = fy * dt;
    c.limitAll = grip.frictionCircle ? std::max(grip.maxForwardCoefficient, grip.maxSidewaysCoefficient) * N * dt : 1e30f;
    c.denomF = float(impulseDenominator(*rb, applyAt, rel, fLanes) + denominator(ground, applyAt, c.f));
    c.denomS = float(impulseDenominator(*rb, applyAt, rel, sLanes) + denominator(ground, applyAt, c.s));
    c.kx = (c.brakeLeft > 0.f ? 0.f : c.r * c.r / c.inertia) + c.denomF;
    c.ky = c.denomS;
    c.groundVel = groundVel;

    _grounded = true;
    _compression = xs;
    _hit.point = bt::vec(contact);
    _hit.normal = normal;
    _hit.forwardDir = f;
    _hit.sidewaysDir = s;
    _hit.force = N;
    _hit.collider = physics::colliderOf(ray.m_collisionObject, ray.part);
    return true;
}

inline void WheelCollider::frictionImpulse(float vL, float vS, float& dx, float& dy) {
    Contact& c = *_c;
    float slip = c.omega * c.r - vL;
    float px = c.px + (c.kx > 0.f ? slip / c.kx : 0.f);
    float py = c.py + (c.ky > 0.f ? -vS / c.ky : 0.f);
    px = std::clamp(px, -c.limitF, c.limitF);
    py = std::clamp(py, -c.limitS, c.limitS);
    float mag = std::sqrt(px * px + py * py);
    if (mag > c.limitAll && mag > 0.f) {
        px *= c.limitAll / mag;
        py *= c.limitAll / mag;
    }
    dx = px - c.px;
    dy = py - c.py;
    c.px = px;
    c.py = py;
    if (c.brakeLeft <= 0.f) c.omega -= dx * c.r / c.inertia;
}

void WheelCollider::solveFriction(const std::vector<WheelCollider*>& grounded, int passes) {
    // A wheel on a dynamic ground body pushes that body too, so the wheels of different bodies
    // meet there and are solved in their common order.
    bool shared = false;
    for (WheelCollider* w : grounded) shared = shared || w->_c->ground;
    if (shared) {
        for (int pass = 0; pass < passes; ++pass)
            for (WheelCollider* w : grounded) w->solveFrictionPass();
        return;
    }
    // Otherwise each body's wheels touch nothing the others do: all passes of one body, then the
    // next, on its velocities held here, make the same operations on each body in the same order.
    // A body's wheels are its first grounded one's chain, in the same order as in `grounded`
    // (and unmarked: each step's contact starts afresh).
    for (WheelCollider* first : grounded) {
        if (first->_c->solved) continue;
        for (WheelCollider* w = first; w; w = w->_nextOnBody) w->_c->solved = true;
        btRigidBody& rb = *first->_c->body;
        BodyVelocity v(rb);
        for (int pass = 0; pass < passes; ++pass) {
            const Vel linear = v.linear, angular = v.angular;
            bool still = true;
            for (WheelCollider* w = first; w; w = w->_nextOnBody) {
                if (!w->_c->grounded) continue;
                const Contact& c = *w->_c;
                const float px = c.px, py = c.py, omega = c.omega;
                w->solveFrictionPass(v);
                still = still && sameBits(px, c.px) && sameBits(py, c.py) && sameBits(omega, c.omega);
            }
            // A pass is a function of the impulses, spins and velocities alone: one that changed
            // none of their bits leaves the next the same start, which would change none either
            // (the usual end while a tyre slides at its limit).
            if (still && sameBits(linear, v.linear) && sameBits(angular, v.angular)) break;
        }
        // The stores applyImpulse makes (setLinearVelocity would also count a revision).
        store(const_cast<btVector3&>(rb.getLinearVelocity()), v.linear);
        store(const_cast<btVector3&>(rb.getAngularVelocity()), v.angular);
    }
}

void WheelCollider::solveFrictionPass() {
    Contact& c = *_c;
    btRigidBody* rb = c.body;
    btVector3 groundVel = c.moving ? c.moving->getVelocityInLocalPoint(c.groundRel) : btVector3(0, 0, 0);
    btVector3 relVel = rb->getVelocityInLocalPoint(c.rel) - groundVel;
    float dx, dy;
    frictionImpulse(float(relVel.dot(c.f)), float(relVel.dot(c.s)), dx, dy);
    if (c.pushes) {
        btVector3 impulse = c.f * dx + c.s * dy;
        rb->applyImpulse(impulse, c.rel);
        if (c.ground) c.ground->applyImpulse(-impulse, c.groundRel);
    }
}

void WheelCollider::solveFrictionPass(BodyVelocity& v) {
    Contact& c = *_c;
    const Vel rel = lanesOf(c.rel), f = lanesOf(c.f), s = lanesOf(c.s);
    // btRigidBody::getVelocityInLocalPoint; the ground, if any, does not move in the passes.
    Vel relVel = v.linear + cross(v.angular, rel);
    if (c.moving) relVel = relVel - lanesOf(c.groundVel);
    float dx, dy;
    frictionImpulse(dot(relVel, f), dot(relVel, s), dx, dy);
    if (c.pushes && v.invMass != 0.f) {
        // btRigidBody::applyImpulse, term for term.
        const Vel impulse = scale(f, dx) + scale(s, dy);
        v.linear += scale(impulse * v.linearFactor, v.invMass);
        v.angular += (v.invInertia * cross(rel, impulse * v.linearFactor)) * v.angularFactor;
    }
}

void WheelCollider::endStep(float dt) {
    if (!_c || !_c->active) return;
    Contact& c = *_c;
    float omega = c.omega;
    if (c.brakeLeft > 0.f) {
        // The road's pull on a braked wheel, soaked up by what is left of the brake.
        omega -= c.px * c.r / c.inertia;
        omega = std::fabs(omega) <= c.brakeLeft ? 0.f : omega - signOf(omega) * c.brakeLeft;
    }
    omega /= 1.f + std::max(0.f, wheelDampingRate) * dt / c.inertia;
    _omega = std::clamp(omega, -maxAngularSpeed, maxAngularSpeed);
    if (c.grounded) {
        // Slips as the tyre leaves them, after the friction solve.
        btVector3 groundVel = c.moving ? c.moving->getVelocityInLocalPoint(c.groundRel) : btVector3(0, 0, 0);
        btVector3 relVel = c.body->getVelocityInLocalPoint(c.rel) - groundVel;
        float vL = float(relVel.dot(c.f)), vS = float(relVel.dot(c.s)), vW = _omega * c.r;
        _hit.forwardSlip = (vW - vL) / std::max({std::fabs(vL), std::fabs(vW), grip.minSlipSpeed, 1e-3f});
        _hit.sidewaysSlip = std::atan2(vS, std::max(std::fabs(vL), grip.minSlipSpeed));
    }
    // fmod's remainder, exact either way, without its call while the angle is within two turns.
    const float spun = _spinAngle + _omega * dt;
    const float turn = std::fabs(spun);
    if (turn < TWO_PI) _spinAngle = spun;
    else if (turn < 2.f * TWO_PI) _spinAngle = spun > 0.f ? turn - TWO_PI : -(turn - TWO_PI);
    else _spinAngle = std::fmod(spun, TWO_PI);
}

} // namespace eng
