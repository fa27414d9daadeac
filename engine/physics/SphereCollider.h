#pragma once
// A sphere of `radius` around `center`; the largest axis of the object's scale scales it.
#include "engine/physics/Collider.h"

namespace eng {

class SphereCollider : public Collider {
public:
    float radius() const { return _radius; }
    void setRadius(float radius);

protected:
    std::unique_ptr<btCollisionShape> buildShape(Vec3 scale) override;
    float volume(Vec3 scale) const override;

private:
    float _radius = 0.5f;
};

} // namespace eng
