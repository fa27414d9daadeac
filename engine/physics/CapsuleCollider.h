#pragma once
// A capsule around `center` along a local axis (0 = X, 1 = Y, 2 = Z); `height` is the full
// length, caps included (never less than twice the radius).
#include "engine/physics/Collider.h"

namespace eng {

class CapsuleCollider : public Collider {
public:
    float radius() const { return _radius; }
    void setRadius(float radius);
    float height() const { return _height; }
    void setHeight(float height);
    int direction() const { return _direction; }
    void setDirection(int axis);

protected:
    std::unique_ptr<btCollisionShape> buildShape(Vec3 scale) override;
    float volume(Vec3 scale) const override;

private:
    float _radius = 0.5f;
    float _height = 2.f;
    int _direction = 1;
};

} // namespace eng
