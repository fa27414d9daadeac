#pragma once
// A developer's panel beside the ads: why each one is or is not counted as seen and clickable.
// It lists the manager's state, the device support, and the SDK's own viewability and
// clickability inspection of every ad it is given, in green (fine) and red (the reason). Off
// unless switched on: F4 in the window, or --ads-debug.
#include "engine/core/Component.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Object;
}

class ImmersiveInGameDisplayAdDebugOverlay : public eng::Component {
public:
    struct ColoredLine {
        std::string Text;
        std::optional<bool> Ok;
    };
    struct GuiRect {
        float x = 8.f, y = 8.f, width = 720.f, height = 0.f;
    };
    // The value every new panel starts with (the command line's --ads-debug sets it).
    static inline bool defaultForceShow = false;

    eng::Object* adRoot = nullptr;
    bool showOverlay = true;
    bool forceShowInRelease = defaultForceShow;
    float pollInterval = 1.f;
    GuiRect guiRect;
    float maxScreenHeightFraction = 0.92f;
    int fontSize = 26;
    bool autoAddViewabilityInspector = true;
    // Further ads to report (the game lists every slot's ad), each under its slot's name.
    std::function<std::vector<std::pair<std::string, eng::Object*>>()> moreAds;
    // Buttons above the lines, each with what it does (the game opens its ad test scene here).
    std::vector<std::pair<std::string, std::function<void()>>> actions;

    bool IsDrawing() const { return showOverlay && forceShowInRelease; }
    const std::vector<ColoredLine>& Lines() const { return m_Lines; }
    // The manager and SDK lines plus every ad's inspection, as the panel shows them.
    void RefreshLines();
    // The inspection of one ad object (the lines after the manager's).
    static void InspectAd(eng::Object* ad, bool autoAddInspector, std::vector<ColoredLine>& out);
    // The first "IMMERSIVEINGAMEDISPLAY" object under `root` (depth first), else its only child.
    static eng::Object* FindAdObject(eng::Object& root);

    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void Draw();
    std::vector<ColoredLine> m_Lines;
    float m_PollTimer = 0.f;
    bool _panelAdded = false;
};
