/*
 * Registers itself with the engine as a system and hands its draw function to a debug GUI as a
 * panel. Its beginFrame handles the F3 toggle and updates a smoothed frame time, which draw turns
 * into the fps and ms figures. The engine must outlive the overlay, since the destructor calls
 * back into it.
 */
#include "app/DevOverlay.h"

#include "engine/input/Input.h"

#include <imgui.h>

DevOverlay::DevOverlay(eng::Engine& engine) : _engine(engine), _gui(std::make_unique<eng::DebugGui>(engine)) {
    _gui->setPointerSource([] {
        eng::DebugGui::Pointer p;
        p.position = eng::Input::mousePosition();
        p.down = eng::Input::getMouseButton(0);
        p.wheel = eng::Input::mouseScrollDelta();
        return p;
    });
    _gui->addPanel("stats", [this] { draw(); });
    _engine.addSystem(this);
}

DevOverlay::~DevOverlay() { _engine.removeSystem(this); }

void DevOverlay::beginFrame() {
    if (eng::Input::getKeyDown(eng::Key::F3)) _gui->setVisible(!_gui->visible());
    float dt = _engine.time().unscaledDeltaTime();
    // Moves 5% of the way to the new value, so one 50 ms frame lifts 16.7 ms to about 18.3 ms. A
    // zero delta is skipped.
    if (dt > 0.f) _smoothedFrame += (dt - _smoothedFrame) * 0.05f;
}

void DevOverlay::draw() {
    // Top middle, under the race clock, clear of the HUD's corner plates and controls.
    const float w = static_cast<float>(_engine.systemInfo().screenWidth);
    ImGui::SetNextWindowPos(ImVec2(w * 0.5f, 80.f), ImGuiCond_FirstUseEver, ImVec2(0.5f, 0.f));
    ImGui::SetNextWindowBgAlpha(0.7f);
    if (!ImGui::Begin("Veldrane", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing)) {
        // ImGui needs End even when Begin returns false.
        ImGui::End();
        return;
    }
    ImGui::Text("%.0f fps  (%.2f ms)", _smoothedFrame > 0 ? 1.f / _smoothedFrame : 0.f, _smoothedFrame * 1000.f);
    ImGui::Text("scene   %s", _engine.activeSceneName().c_str());
    ImGui::Text("objects %zu", _engine.allObjects().size());
    ImGui::Text("time    %.1f s  (scale %.2f)", _engine.time().time(), _engine.time().timeScale());
    ImGui::Text("screen  %d x %d", _engine.systemInfo().screenWidth, _engine.systemInfo().screenHeight);
    ImGui::TextDisabled("F3 hides this panel");
    ImGui::End();
}
