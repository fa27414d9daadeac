#pragma once
// A box of `size` (full edge lengths in the object's local space) around `center`.
#include "engine/physics/Collider.h"

namespace eng {

class BoxCollider : public Collider {
public:
    Vec3 size() const { return _size; }
    void setSize(Vec3 size);

protected:
    std::unique_ptr<btCollisionShape> buildShape(Vec3 scale) override;
    float volume(Vec3 scale) const override;

private:
    Vec3 _size{1.f};
};

} // namespace eng
