/*
 * Builds a coloured text report on the ads and draws it in a debug panel. start registers Draw
 * with the debug GUI; while drawing is on, update rebuilds m_Lines on a timer through
 * RefreshLines, which calls InspectAd for the ads, and Draw only lays out the lines of the last
 * refresh. The inspection therefore runs at the poll rate, not each frame. It is not passive: with
 * auto-add on, InspectAd can replace an ad's inspector component.
 */
#include "game/immersiveads/ImmersiveInGameDisplayAdDebugOverlay.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/debuggui/DebugGui.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"
#include "game/immersiveads/ImmersiveInGameAdMgr.h"
#include "sdk/mobileads/ImmersiveInGameDisplayAd.h"
#include "sdk/mobileads/ViewabilityInspector.h"

#include <algorithm>
#include <fmt/format.h>
#include <imgui.h>
#include <string_view>

namespace {
const ImVec4 OK_COLOUR{0.45f, 1.f, 0.5f, 1.f};
const ImVec4 BAD_COLOUR{1.f, 0.38f, 0.38f, 1.f};
constexpr const char* PANEL = "immersive-ads";

// substr stops at the end of the name, so a name shorter than the prefix simply compares unequal.
bool hasPrefix(const std::string& name) {
    const std::string_view p = mobileads::ImmersiveDisplayAd::OBJECT_PREFIX;
    return std::string_view(name).substr(0, p.size()) == p;
}

// Tests all direct children before descending, so a match among them wins over a deeper one under
// an earlier sibling. The starting object's own name is not tested.
eng::Object* depthFirst(eng::Object& o) {
    for (eng::Transform* c : o.transform().children())
        if (hasPrefix(c->object().name())) return &c->object();
    for (eng::Transform* c : o.transform().children())
        if (eng::Object* f = depthFirst(c->object())) return f;
    return nullptr;
}

// Starts at the object itself and climbs to the top; one UIRoot or UIWidget on the way is enough.
bool underCanvas(eng::Object& o) {
    for (eng::Transform* t = &o.transform(); t; t = t->parent())
        if (t->object().getComponent<eng::UIRoot>() || t->object().getComponent<eng::UIWidget>()) return true;
    return false;
}

// An empty status prints as n/a and an empty message is left out, so a failed Angle check with
// neither reads "Angle: FAIL | n/a".
void addCheck(std::vector<ImmersiveInGameDisplayAdDebugOverlay::ColoredLine>& out, const char* label, const mobileads::ViewabilityCheck& c) {
    std::string text = fmt::format("{}: {} | {}", label, c.viewable ? "OK" : "FAIL", c.status.empty() ? "n/a" : c.status);
    if (!c.message.empty()) text += " | " + c.message;
    out.push_back({text, c.viewable});
}
} // namespace

eng::Object* ImmersiveInGameDisplayAdDebugOverlay::FindAdObject(eng::Object& root) {
    if (eng::Object* f = depthFirst(root)) return f;
    if (root.transform().childCount() == 1) return &root.transform().child(0)->object();
    return nullptr;
}

void ImmersiveInGameDisplayAdDebugOverlay::InspectAd(eng::Object* ad, bool autoAdd, std::vector<ColoredLine>& out) {
    if (!ad) {
        out.push_back({"Ad GO: not found (需为本节点子物体)", false});
        return;
    }
    out.push_back({"Ad GO: " + ad->name() + " active=" + (ad->activeInHierarchy() ? "True" : "False"), ad->activeInHierarchy()});
    const bool canvas = underCanvas(*ad);
    auto* inspector = ad->getComponent<mobileads::ViewabilityInspector>();
    // An inspector set for the other mode is treated as absent. With auto-add off, the report then
    // ends at the "No ViewabilityInspector" line.
    if (inspector && inspector->canvas != canvas) inspector = nullptr;
    if (!inspector && autoAdd) {
        // Old inspectors are cleared from the ad and everything below it before the new one is
        // added, so a change of mode does not leave two behind.
        for (auto* other : ad->getComponentsInChildren<mobileads::ViewabilityInspector>(true)) ad->engine().destroy(other);
        inspector = ad->addComponent<mobileads::ViewabilityInspector>();
        inspector->canvas = canvas;
    }
    const char* typeName = canvas ? "CanvasViewabilityInspector" : "ViewabilityInspector3D";
    out.push_back({std::string("Inspector: ") + typeName + (canvas ? " (Canvas)" : " (3D)"), true});
    if (!inspector) {
        out.push_back({"No ViewabilityInspector on ad.", false});
        return;
    }
    const mobileads::ViewabilityResult v = inspector->PerformViewabilityCheck();
    const mobileads::ClickabilityResult c = inspector->PerformClickabilityCheck();
    addCheck(out, "Visible", v.visible);
    addCheck(out, "Angle", v.angle);
    addCheck(out, "On Screen", v.onScreen);
    addCheck(out, "Area", v.area);
    addCheck(out, "Occlusion", v.occlusion);
    out.push_back({std::string("Viewability: ") + (v.viewable() ? "Viewable" : "Not Viewable"), v.viewable()});
    std::string click = "Clickability: " + std::string(c.status == "Clickable" ? "Clickable" : "Not Clickable") + " | " + c.status;
    if (!c.message.empty()) click += " | " + c.message;
    std::string lower = c.status;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    out.push_back({click, lower == "clickable"});
}

void ImmersiveInGameDisplayAdDebugOverlay::RefreshLines() {
    m_Lines.clear();
    m_Lines.reserve(24);
    ImmersiveInGameAdMgr* mgr = ImmersiveInGameAdMgr::Instance();
    eng::Camera* cam = mgr ? mgr->measureCamera : nullptr;
    // Green needs all three: a manager, finished initialization and a recorded camera. The text
    // tests mgr again so that the line can still be written without one.
    const bool mgrOk = mgr && mgr->IsInitialized() && cam;
    m_Lines.push_back({fmt::format("Mgr: {} | Init: {} | MeasureCam: {}", mgr ? "OK" : "missing", mgr && mgr->IsInitialized() ? "yes" : "no",
                                   cam ? cam->object().name() : "null"),
                       mgrOk});
    bool supported = false;
    // A query that throws counts as unsupported here, so the remaining lines are still produced.
    try {
        supported = mobileads::ImmersiveInGameDisplayAd::IsImmersiveInGameDisplayAdsSupported();
    } catch (const std::exception&) {
        supported = false;
    }
    // Our renderer is OpenGL 3.3 core, which has no compute shaders.
    const bool compute = false;
    m_Lines.push_back({fmt::format("SDK Supported: {} | compute: {}", supported ? "True" : "False", compute ? "True" : "False"),
                       supported && compute});
    // An explicit adRoot is inspected as it is; otherwise the ad is searched for below this
    // object. If nothing is found, its section is left out, whereas a null ad from moreAds still
    // gets its heading and the "not found" line.
    eng::Object* own = adRoot ? adRoot : FindAdObject(object());
    if (adRoot || own) InspectAd(own, autoAddViewabilityInspector, m_Lines);
    if (moreAds)
        for (auto& [name, ad] : moreAds()) {
            // No verdict, so Draw prints this heading in the default text colour.
            m_Lines.push_back({"--- " + name, std::nullopt});
            InspectAd(ad, autoAddViewabilityInspector, m_Lines);
        }
}

void ImmersiveInGameDisplayAdDebugOverlay::start() {
    if (eng::DebugGui* gui = eng::DebugGui::instance()) {
        gui->addPanel(PANEL, [this] { Draw(); });
        _panelAdded = true;
    }
}

// The panel's callback holds a raw this, so it must be removed before the component goes away. If
// start found no debug GUI, there is nothing to remove.
void ImmersiveInGameDisplayAdDebugOverlay::onDestroy() {
    if (_panelAdded)
        if (eng::DebugGui* gui = eng::DebugGui::instance()) gui->removePanel(PANEL);
}

void ImmersiveInGameDisplayAdDebugOverlay::update() {
    // Read before the IsDrawing test: behind it, F4 could hide the panel but not bring it back.
    // showOverlay must also be true for the panel to appear.
    if (eng::Input::getKeyDown(eng::Key::F4)) forceShowInRelease = !forceShowInRelease;
    if (!IsDrawing()) return;
    // The debug GUI draws its panels only while it is visible.
    if (eng::DebugGui* gui = eng::DebugGui::instance()) gui->setVisible(true);
    // Unscaled time keeps the report fresh while game time is slowed or stopped. The timer starts
    // at 0, so the first update that draws also refreshes.
    m_PollTimer -= eng::Time::unscaledDeltaTime();
    if (m_PollTimer <= 0.f) {
        // The floor limits the cost of the inspection: a pollInterval of 0 still gives at most
        // about four refreshes a second.
        m_PollTimer = std::max(pollInterval, 0.25f);
        RefreshLines();
    }
}

void ImmersiveInGameDisplayAdDebugOverlay::Draw() {
    if (!IsDrawing()) return;
    const float width = std::max(guiRect.width, 320.f);
    const float screenH = static_cast<float>(object().engine().systemInfo().screenHeight);
    // Lines are measured with the same width they are wrapped at below; otherwise the computed
    // height would not match the text. The default panel gives 720 - 24 - 22 = 674, the narrowest
    // 274.
    const float textWidth = width - 24.f - 22.f;
    float content = 0.f;
    for (const ColoredLine& l : m_Lines) content += ImGui::CalcTextSize(l.Text.c_str(), nullptr, false, textWidth).y + 8.f;
    content += ImGui::GetFrameHeightWithSpacing() * static_cast<float>(actions.size());
    // The panel grows with its content up to a share of the screen. On a screen 1080 high, the
    // default fraction of 0.92 caps it at 993.6, and the rest is reached by scrolling.
    const float height = std::min(content + 3.f * fontSize + 10.f * m_Lines.size() + 24.f, maxScreenHeightFraction * screenH);
    ImGui::SetNextWindowPos(ImVec2(guiRect.x, guiRect.y), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.72f);
    if (!ImGui::Begin("=== Immersive Ad Debug ===", nullptr, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoFocusOnAppearing)) {
        // Dear ImGui requires End after Begin even when Begin returns false.
        ImGui::End();
        return;
    }
    // Run after the panel is drawn: an action may load another scene.
    std::function<void()> chosen;
    // A click only stores a copy of the action. An entry with an empty action still gets a button,
    // but pressing it does nothing.
    for (const auto& [label, action] : actions)
        if (ImGui::Button(label.c_str()) && action) chosen = action;
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + textWidth);
    // Texts pass through "%s" or the unformatted call, so a percent sign in an ad's message is not
    // taken for a format.
    for (const ColoredLine& l : m_Lines) {
        if (l.Ok.has_value())
            ImGui::TextColored(*l.Ok ? OK_COLOUR : BAD_COLOUR, "%s", l.Text.c_str());
        else
            ImGui::TextUnformatted(l.Text.c_str());
    }
    ImGui::PopTextWrapPos();
    ImGui::End();
    if (chosen) chosen();
}
