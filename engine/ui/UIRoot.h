#pragma once
// The top of a UI: it maps its design size onto the screen and draws every widget below it.
//
// The root scales its design height (480) to the screen height, keeping proportions, so one design
// unit is screen height / 480 pixels and the visible width grows with wider screens (853 units on
// 16:9). The root sits at the screen's centre: a child at local (0, 0) is centred, (−400, −240)
// is the bottom-left corner of the 800 × 480 design. World positions of UI objects are therefore
// screen pixels from the bottom-left.
//
// A root is best a top-level object; under a parent (one that survives scene loads, say) it
// still places itself on the screen through the parent, which should then be neither rotated
// nor moved during the frame.
//
// Several roots may exist (menus, overlays); drawOrder orders them, and the pointer goes to the
// topmost widget over all of them.
#include "engine/core/Component.h"
#include "engine/render/UIDraw.h"

#include <vector>

namespace eng {

class UIWidget;

class UIRoot : public Component, public UIDrawSource {
public:
    float designWidth = 800.f;
    float designHeight = 480.f;
    // Fit the design height to the screen (the default) or, with fitWidth, the design width.
    bool fitWidth = false;
    int order = 0;
    // False: the root still draws but the pointer passes through it (a screen behind a dialog).
    bool interactable = true;

    // Pixels per design unit on the current screen.
    float pixelScale() const;
    // The design units visible on the screen.
    float activeWidth() const;
    float activeHeight() const;
    // Screen pixels to the root's local units, and back.
    Vec2 screenToLocal(Vec2 screen) const;
    Vec2 localToScreen(Vec2 local) const;
    // Places the root for the current screen (done every frame; call after changing fields).
    void applyLayout();

    // Widgets in drawing order (bottom first), active and enabled only.
    std::vector<UIWidget*> widgetsInDrawOrder() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void update() override;
    void lateUpdate() override;

    int drawOrder() const override { return order; }
    void buildDrawList(UIDrawList& out, Vec2 screenSize) override;

    // The enabled roots of an engine, in drawing order (bottom first).
    static std::vector<UIRoot*> rootsOf(const Engine& engine);
};

} // namespace eng
