#pragma once
// The on-screen steering stick of the race screen: a ring the finger (or mouse) presses and a knob
// that follows it inside the ring and springs home when let go. The stick's output is the
// UIJoyStick's joyStickPosX / joyStickPosY (-1..1).
#include "engine/core/Math.h"

namespace eng { class Object; }
class UIJoyStick;

namespace JoyStickWidget {

// Builds the stick under a UI parent at `position` (design units), with the knob's travel
// `radius`; its widgets stack from `depth` upwards.
UIJoyStick* create(eng::Object* parent, eng::Vec2 position, float radius = 70.f, int depth = 5);

} // namespace JoyStickWidget
