#pragma once
// The race screen's steering joystick.
#include "game/bike/DragKnob.h"

class UIJoyStick : public DragKnob {};
