/*
 * Registers itself with the engine as a system and as the input service, and passes the unscaled
 * frame time to Input every frame.
 */
#include "engine/input/InputSystem.h"

#include "engine/input/Input.h"

namespace eng {

InputSystem::InputSystem(Engine& engine) : _engine(engine) {
    _engine.addSystem(this);
    _engine.setService<InputSystem>(this);
}

InputSystem::~InputSystem() {
    _engine.removeSystem(this);
    if (_engine.service<InputSystem>() == this) _engine.setService<InputSystem>(nullptr);
}

void InputSystem::beginFrame() { Input::beginFrame(_engine.time().unscaledDeltaTime()); }

} // namespace eng
