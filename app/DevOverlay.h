#pragma once
// The developer overlay of the windowed game (F3): frame rate, frame time, objects and the scene,
// drawn with the debug GUI.
#include "engine/core/Engine.h"
#include "engine/debuggui/DebugGui.h"

#include <memory>

class DevOverlay : public eng::EngineSystem {
public:
    explicit DevOverlay(eng::Engine& engine);
    ~DevOverlay() override;
    void beginFrame() override;

private:
    void draw();
    eng::Engine& _engine;
    std::unique_ptr<eng::DebugGui> _gui;
    float _smoothedFrame = 1.f / 60.f;
};
