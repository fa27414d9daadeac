/*
 * Turns stored local position, rotation and scale into world values and back, and keeps the tree
 * of parents and children. World setters convert their argument into the parent's space and store
 * only the local result, so the local pose is the one source of truth. Matrix and rotation reads
 * fill two caches on demand, asking the parent first, which fills the parent's too. Code that
 * changes a local value or the parent link must call moved() afterwards, or those caches go on
 * serving the old pose.
 */
#include "engine/core/Transform.h"

#include "engine/core/Object.h"

#include <algorithm>

namespace eng {

void Transform::setLocalRotation(Quat q) {
    _localRotation = glm::normalize(q);
    moved();
}
Vec3 Transform::localEulerAngles() const { return math::eulerAngles(_localRotation); }
void Transform::setLocalEulerAngles(Vec3 d) {
    _localRotation = math::euler(d);
    moved();
}

void Transform::forgetWorld() {
    _worldKnown = _worldRotationKnown = false;
    for (Transform* c : _children) c->moved();
}

void Transform::workOutWorld() const {
    const Mat4 local = math::trs(_localPosition, _localRotation, _localScale);
    _world = _parent ? _parent->world() * local : local;
    _worldKnown = true;
}
Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(world()); }

void Transform::setPosition(Vec3 p) {
    // A world point becomes local by undoing the parent's whole matrix, scale included: under an
    // unrotated parent at x=10 with scale 2, world x=14 is stored as 2.
    _localPosition = _parent ? _parent->inverseTransformPoint(p) : p;
    moved();
}
Quat Transform::workOutRotation() const {
    // A root's rotation is its local one, but it is marked as known all the same: a child's kept
    // rotation is only dropped through its parent's.
    _worldRotation = _parent ? glm::normalize(_parent->rotation() * _localRotation) : _localRotation;
    _worldRotationKnown = true;
    return _worldRotation;
}
void Transform::setRotation(Quat q) {
    q = glm::normalize(q);
    // World rotation is parent * local, so the local part is inverse(parent) * q; the order
    // matters because quaternion products don't commute.
    _localRotation = _parent ? glm::normalize(glm::inverse(_parent->rotation()) * q) : q;
    moved();
}
void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}
Vec3 Transform::eulerAngles() const { return math::eulerAngles(rotation()); }
void Transform::setEulerAngles(Vec3 d) { setRotation(math::euler(d)); }
// Multiplies scales axis by axis up the chain and ignores rotation, so under a rotated parent with
// uneven scale it only approximates the true world scale.
Vec3 Transform::lossyScale() const {
    return _parent ? _parent->lossyScale() * _localScale : _localScale;
}

Vec3 Transform::forward() const { return rotation() * math::FORWARD; }
Vec3 Transform::right() const { return rotation() * math::RIGHT; }
Vec3 Transform::up() const { return rotation() * math::UP; }
void Transform::setForward(Vec3 f) { setRotation(math::lookRotation(f, math::UP)); }

Vec3 Transform::transformPoint(Vec3 local) const { return Vec3(world() * Vec4(local, 1.f)); }
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    return Vec3(worldToLocalMatrix() * Vec4(world, 1.f));
}
Vec3 Transform::transformDirection(Vec3 local) const { return rotation() * local; }
Vec3 Transform::inverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }
Vec3 Transform::transformVector(Vec3 local) const { return Vec3(localToWorldMatrix() * Vec4(local, 0.f)); }
Vec3 Transform::inverseTransformVector(Vec3 world) const {
    return Vec3(worldToLocalMatrix() * Vec4(world, 0.f));
}

void Transform::translate(Vec3 delta, Space space) {
    // Only rotation is applied to a Self delta, so its length stays in world units whatever the
    // scale.
    if (space == Space::Self) delta = transformDirection(delta);
    setPosition(position() + delta);
}
void Transform::rotate(Vec3 eulerDegrees, Space space) {
    Quat q = math::euler(eulerDegrees);
    // Multiplying on the right turns about the transform's own axes; the World branch multiplies
    // on the left, which turns about the world's axes.
    if (space == Space::Self) setLocalRotation(_localRotation * q);
    else setRotation(q * rotation());
}
void Transform::rotate(Vec3 axis, float degrees, Space space) {
    Quat q = math::angleAxis(degrees, axis);
    if (space == Space::Self) setLocalRotation(_localRotation * q);
    else setRotation(q * rotation());
}
void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = math::angleAxis(degrees, axis);
    // Swings the offset from the pivot, then turns the transform by the same q, so it keeps the
    // same side towards the pivot.
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}
void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 d = target - position();
    // A target at the transform's own position gives no direction, so the rotation is left alone.
    if (glm::length(d) < 1e-9f) return;
    setRotation(math::lookRotation(d, worldUp));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // Refuse cycles: a transform cannot become a child of its own descendant.
    for (Transform* p = parent; p; p = p->_parent)
        if (p == this) return;
    // The world pose has to be read before the links change, since it is worked out through the
    // old parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (_parent) _parent->detachChild(this);
    _parent = parent;
    if (_parent) _parent->_children.push_back(this);
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = _parent ? _parent->lossyScale() : Vec3(1.f);
        // Divides out the new parent's scale: world scale 6 under a parent of 2 gives local 3. On
        // an axis where the parent's scale is 0 no local value can restore it, so the world scale
        // is stored undivided.
        _localScale = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    // Needed above all when the local pose is kept: no setter has run then, yet the new parent
    // changes the world pose.
    moved();
    _object.onParentChanged();
}
void Transform::detachChild(Transform* child) {
    _children.erase(std::remove(_children.begin(), _children.end(), child), _children.end());
}
Transform& Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}
Transform* Transform::child(int index) const {
    return index >= 0 && index < childCount() ? _children[static_cast<size_t>(index)] : nullptr;
}
// Each name is matched against direct children only, and the first match is final: if the first
// "a" has no "b", "a/b" gives null even when a later "a" has one. An empty path gives null, and a
// trailing slash is ignored.
Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->_children)
            if (c->_object.name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}
// A child is tested before its own descendants, and its whole branch before the next sibling.
Transform* Transform::findDeep(std::string_view name) const {
    for (Transform* c : _children) {
        if (c->_object.name() == name) return c;
        if (Transform* t = c->findDeep(name)) return t;
    }
    return nullptr;
}
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &other) return true;
    return false;
}
int Transform::siblingIndex() const {
    if (!_parent) return 0;
    auto& v = _parent->_children;
    return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}
void Transform::setSiblingIndex(int index) {
    if (!_parent) return;
    auto& v = _parent->_children;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // The index counts positions after removal: in [a, b, c], moving a to 1 gives [b, a, c].
    // Clamping lets setAsLastSibling() pass a huge number.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
}
void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }

} // namespace eng
