/*
 * Builds the VR ride's hint dialog in code and handles its two answers. create makes the object,
 * wires both buttons to the component and shows it; Ride loads the VR level, while Not now closes
 * the window. Both answers give the home page its controls back when it exists.
 */
#include "game/vr/UIVRHintWindow.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/UIBuild.h"
#include "game/frontend/MainMenuGameControl.h"
#include "game/frontend/MenuLayout.h"
#include "game/frontend/UIControlInMainMenu.h"
#include "game/frontend/UIHomePage.h"
#include "game/vr/VRLoading.h"

UIVRHintWindow* UIVRHintWindow::instance = nullptr;

namespace UB = eng::UIBuild;

eng::Object* UIVRHintWindow::create(eng::Object* parent) {
    eng::Object* o = eng::createObject("UIVRHintWindow", parent);
    auto* w = o->addComponent<UIVRHintWindow>();
    const int d = MenuLayout::DEPTH_DIALOG;
    eng::UISprite* box = UB::dialog(o, "window", {520, 330}, "VR RIDE", d);
    eng::Object* b = &box->object();
    UB::label(b, "description",
              "Slip your phone into a VR viewer and ride an endless highway.\n"
              "Lean your head to steer, pick up coins for gold and green\n"
              "drums for a burst of speed. Touch a car and the ride is over.",
              17, UB::TEXT, {0, 38}, d + 3);
    UB::label(b, "desktopHint", "On a computer: A / D, the arrow keys, a stick or a mouse drag. Esc leaves.", 14, UB::TEXT_DIM,
              {0, -44}, d + 3);
    w->btCancle = UB::button(b, "btCancle", "Not now", {170, 56}, UB::SECONDARY, [w] { w->cancle(); }, {-100, -110}, d + 3);
    w->btOK = UB::button(b, "btOK", "Ride", {170, 56}, UB::ACCENT, [w] { w->ok(); }, {100, -110}, d + 3);
    w->show();
    return o;
}

void UIVRHintWindow::awake() { instance = this; }
void UIVRHintWindow::onDestroy() {
    // Leaves the pointer alone when a newer window has already registered itself.
    if (instance == this) instance = nullptr;
}

void UIVRHintWindow::show() {
    MenuLayout::attachToRoot(&object());
    object().setActive(true);
}

// Destroys the window instead of deactivating it, so showing it again takes a new create.
void UIVRHintWindow::hide() { eng::destroy(&object()); }

void UIVRHintWindow::ok() {
    MenuLayout::pressSound();
    if (UIHomePage::instance) UIHomePage::instance->enableControl();
    VRLoading::loadLevel("VRMode");
}

void UIVRHintWindow::cancle() {
    MenuLayout::pressSound();
    // With the main menu's control present the closing goes through MainMenuGameControl; otherwise
    // the window removes itself. What follows uses no member, since the object may already be on
    // its way out.
    if (UIControlInMainMenu::instance) MainMenuGameControl::hideVrHintWindow();
    else hide();
    if (UIHomePage::instance) UIHomePage::instance->enableControl();
}
