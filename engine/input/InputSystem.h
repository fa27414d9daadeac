#pragma once
// Latches the player's input once per frame, at the start of the frame (before any component
// reads it). Add it after the window system, whose event poll feeds Input::handleEvent, and
// destroy it before the engine.
#include "engine/core/Engine.h"

namespace eng {

class InputSystem : public EngineSystem {
public:
    explicit InputSystem(Engine& engine);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;
    void beginFrame() override;

private:
    Engine& _engine;
};

} // namespace eng
