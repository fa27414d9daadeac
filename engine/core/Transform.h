#pragma once
// Position, rotation and scale of an object, relative to its parent.
#include "engine/core/Math.h"

#include <string_view>
#include <vector>

namespace eng {

class Object;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(Object& owner) : _object(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& object() const { return _object; }

    // Local (relative to the parent).
    Vec3 localPosition() const { return _localPosition; }
    void setLocalPosition(Vec3 p) {
        _localPosition = p;
        moved();
    }
    Quat localRotation() const { return _localRotation; }
    void setLocalRotation(Quat q);
    Vec3 localEulerAngles() const;
    void setLocalEulerAngles(Vec3 degrees);
    // Puts back a local pose exactly as localPosition() and localRotation() gave it (the rotation
    // is taken as it is, not normalised again).
    void restoreLocalPose(Vec3 p, Quat q) {
        _localPosition = p;
        _localRotation = q;
        moved();
    }
    Vec3 localScale() const { return _localScale; }
    void setLocalScale(Vec3 s) {
        _localScale = s;
        moved();
    }

    // World.
    Vec3 position() const { return _parent ? Vec3(_parent->world() * Vec4(_localPosition, 1.f)) : _localPosition; }
    void setPosition(Vec3 p);
    Quat rotation() const { return _worldRotationKnown ? _worldRotation : workOutRotation(); }
    void setRotation(Quat q);
    Vec3 eulerAngles() const;
    void setEulerAngles(Vec3 degrees);
    Vec3 lossyScale() const;
    void setPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;
    void setForward(Vec3 f);

    Mat4 localToWorldMatrix() const { return world(); }
    Mat4 worldToLocalMatrix() const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const;        // rotation only
    Vec3 inverseTransformDirection(Vec3 world) const;
    Vec3 transformVector(Vec3 local) const;           // rotation and scale
    Vec3 inverseTransformVector(Vec3 world) const;

    void translate(Vec3 delta, Space space = Space::Self);
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    void lookAt(Vec3 worldTarget, Vec3 worldUp = math::UP);
    void lookAt(const Transform& target, Vec3 worldUp = math::UP) { lookAt(target.position(), worldUp); }

    // Hierarchy. With worldPositionStays the world pose is kept, otherwise the local one.
    Transform* parent() const { return _parent; }
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* child(int index) const;
    const std::vector<Transform*>& children() const { return _children; }
    // Finds a descendant by name, or by a path of names "a/b/c" below this transform.
    Transform* find(std::string_view path) const;
    // Depth-first search of every descendant by name.
    Transform* findDeep(std::string_view name) const;
    bool isChildOf(const Transform& other) const;   // true for itself too
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();

private:
    friend class Object;
    friend class Engine;
    void detachChild(Transform* child);
    // The local pose (or the parent) changed: the world pose kept for this transform and those
    // below it is stale. A transform whose world pose is not kept has none kept below it either
    // (one is only worked out from its parent's), so the walk stops there.
    void moved() {
        if (_worldKnown || _worldRotationKnown) forgetWorld();
    }
    void forgetWorld();
    const Mat4& world() const {
        if (!_worldKnown) workOutWorld();
        return _world;
    }
    void workOutWorld() const;
    Quat workOutRotation() const;

    Object& _object;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vec3 _localPosition{0.f};
    Quat _localRotation{1.f, 0.f, 0.f, 0.f};
    Vec3 _localScale{1.f};
    // The world matrix and rotation from the last time they were asked for, while nothing above
    // or at this transform has moved: several components and the physics step read the same
    // poses each step, and each read walked the whole chain of parents.
    mutable Mat4 _world{1.f};
    mutable Quat _worldRotation{1.f, 0.f, 0.f, 0.f};
    mutable bool _worldKnown = false;
    mutable bool _worldRotationKnown = false;
};

} // namespace eng
