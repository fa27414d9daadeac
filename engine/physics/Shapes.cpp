// The primitive colliders: box, sphere and capsule.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace eng {

namespace {
// Setters store a shape's dimensions and call shapeChanged() only when the value differs.
// buildShape() combines those dimensions with the scale it is given into a new Bullet shape that
// the caller owns. volume() applies the same scaling but not the MIN_EXTENT floor, so a zero-sized
// collider has volume 0 yet still gets a tiny shape.
constexpr float MIN_EXTENT = 1e-3f;
}

void BoxCollider::setSize(Vec3 size) {
    size = glm::abs(size);
    if (size == _size) return;
    _size = size;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::buildShape(Vec3 scale) {
    // Bullet takes half extents: size 2 at scale 3 gives 3.
    Vec3 half = glm::max(_size * scale * 0.5f, Vec3(MIN_EXTENT));
    auto shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    // Thin boxes (gates, guard rails) keep a margin that fits inside them.
    shape->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
    return shape;
}

float BoxCollider::volume(Vec3 scale) const {
    Vec3 s = _size * scale;
    return s.x * s.y * s.z;
}

void SphereCollider::setRadius(float r) {
    r = std::fabs(r);
    if (r == _radius) return;
    _radius = r;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::buildShape(Vec3 scale) {
    // A sphere has a single radius, so scale (1, 2, 1) turns radius 0.5 into 1 on every axis.
    float s = std::max({scale.x, scale.y, scale.z});
    return std::make_unique<btSphereShape>(std::max(_radius * s, MIN_EXTENT));
}

float SphereCollider::volume(Vec3 scale) const {
    float r = _radius * std::max({scale.x, scale.y, scale.z});
    return 4.f / 3.f * math::PI * r * r * r;
}

void CapsuleCollider::setRadius(float r) {
    r = std::fabs(r);
    if (r == _radius) return;
    _radius = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    h = std::fabs(h);
    if (h == _height) return;
    _height = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    // buildShape() and volume() index the scale with _direction, so a bad axis is refused and the
    // old one stays.
    if (axis < 0 || axis > 2) {
        Log::warningf("CapsuleCollider '{}': direction {} is not 0, 1 or 2", object().name(), axis);
        return;
    }
    if (axis == _direction) return;
    _direction = axis;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::buildShape(Vec3 scale) {
    float along = scale[_direction];
    float across = std::max(scale[(_direction + 1) % 3], scale[(_direction + 2) % 3]);
    float r = std::max(_radius * across, MIN_EXTENT);
    // _height includes both caps, while Bullet wants only the part between their centres: height 2
    // and radius 0.5 leave 1. A height below the diameter leaves 0, a plain sphere.
    float cylinder = std::max(0.f, _height * along - 2.f * r);
    switch (_direction) {
    case 0: return std::make_unique<btCapsuleShapeX>(r, cylinder);
    case 2: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    // Bullet's plain capsule stands along y, which is direction 1.
    default: return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

float CapsuleCollider::volume(Vec3 scale) const {
    float along = scale[_direction];
    float across = std::max(scale[(_direction + 1) % 3], scale[(_direction + 2) % 3]);
    float r = _radius * across;
    float cylinder = std::max(0.f, _height * along - 2.f * r);
    // The two half-sphere caps add up to one full sphere.
    return math::PI * r * r * cylinder + 4.f / 3.f * math::PI * r * r * r;
}

} // namespace eng
