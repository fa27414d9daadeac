#pragma once
// The immediate-mode debug GUI (Dear ImGui) beside the retained UI. It needs no graphics backend of
// its own: each frame's ImGui draw data is turned into the renderer's 2D draw list, so it draws
// wherever the UI draws and can be inspected headless.
//
// Panels are callbacks that issue ImGui calls; they run between the frame's NewFrame (at the start
// of the engine frame) and Render (when the renderer collects the 2D layer).
#include "engine/core/Engine.h"
#include "engine/render/UIDraw.h"

#include <functional>
#include <string>
#include <vector>

struct ImGuiContext;

namespace eng {

class DebugGui : public EngineSystem, public UIDrawSource {
public:
    // What the GUI needs from the input devices this frame (pixels from the bottom-left).
    struct Pointer {
        Vec2 position{-1.f, -1.f};
        bool down = false;
        float wheel = 0.f;
    };

    explicit DebugGui(Engine& engine);
    ~DebugGui() override;
    DebugGui(const DebugGui&) = delete;
    DebugGui& operator=(const DebugGui&) = delete;

    static DebugGui* instance();

    // Panels draw only while the GUI is visible.
    void addPanel(const std::string& name, std::function<void()> draw);
    void removePanel(const std::string& name);
    bool visible() const { return _visible; }
    void setVisible(bool v) { _visible = v; }

    void setPointerSource(std::function<Pointer()> source) { _pointer = std::move(source); }
    // True when the GUI wants the pointer this frame (the game should ignore the click).
    bool wantsPointer() const;

    int drawOrder() const override { return 1000; }  // above the game's UI
    void beginFrame() override;
    void buildDrawList(UIDrawList& out, Vec2 screenSize) override;

    // Runs the panels and builds the draw list now (what a render does); for tests and headless use.
    UIDrawList renderNow();

private:
    void endFrameIfOpen();

    Engine& _engine;
    ImGuiContext* _context = nullptr;
    TexturePtr _font;
    struct Panel {
        std::string name;
        std::function<void()> draw;
    };
    std::vector<Panel> _panels;
    std::function<Pointer()> _pointer;
    bool _visible = false;
    bool _frameOpen = false;
};

} // namespace eng
