#pragma once
// A knob dragged under the finger inside a circle (or along one axis) that springs home when
// released: the logic behind the race screen's joystick. The UI layer delivers press and drag
// events and, for each, the touch ray in world space (`touchRay`), the point the UI camera hit at
// the press (`pressHitPoint`) and the panel's rotation (`panelRotation`).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <functional>

namespace eng { class Transform; }

class DragKnob : public eng::Component {
public:
    enum class AxisType { OnlyX = 0, OnlyY = 1, Normal = 2 };
    struct Ray {
        eng::Vec3 origin{0.f};
        eng::Vec3 direction{0.f, 0.f, 1.f};
    };

    AxisType currentAxis = AxisType::Normal;
    eng::Transform* target = nullptr;
    float ClampRadius = 100.f;
    float joyStickPosX = 0.f, joyStickPosY = 0.f;
    float strength = 10.f;
    eng::Vec3 targetPosition{0.f};
    float posDivision = 0.01f;
    eng::Vec3 mLastPos{0.f};
    bool mPressed = false;
    float mThreshold = 0.f;

    // Supplied by the UI wiring.
    std::function<Ray()> touchRay;
    eng::Vec3 pressHitPoint{0.f};
    eng::Quat panelRotation{1, 0, 0, 0};

    void OnPress(bool pressed);
    void OnDrag(eng::Vec2 delta);
    void resetPos();
    bool isReturning() const { return _returning; }

    void start() override;

protected:
    // The finger has let go (the knob is still where it was left).
    virtual void onReleased() {}

private:
    bool accepts() const;
    void placeAtTouch();
    void clampAndOutput();
    eng::Routine springBack();

    eng::Vec3 _planeNormal{0, 0, -1};
    eng::Vec3 _planePoint{0.f};
    bool _returning = false;
    eng::RoutineHandle _spring;
};
