/*
 * Builds the dialog that turns the VR ride down and handles its single OK button. create wires the
 * button and shows the window; ok closes it and then re-enables the home page's controls. The
 * static instance is set in awake and cleared in onDestroy.
 */
#include "game/vr/UIVRPopWindow.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/UIBuild.h"
#include "game/frontend/MainMenuGameControl.h"
#include "game/frontend/MenuLayout.h"
#include "game/frontend/UIControlInMainMenu.h"
#include "game/frontend/UIHomePage.h"

UIVRPopWindow* UIVRPopWindow::instance = nullptr;

namespace UB = eng::UIBuild;

eng::Object* UIVRPopWindow::create(eng::Object* parent) {
    eng::Object* o = eng::createObject("UIVRPopWindow", parent);
    auto* w = o->addComponent<UIVRPopWindow>();
    const int d = MenuLayout::DEPTH_DIALOG;
    eng::UISprite* box = UB::dialog(o, "window", {480, 260}, "VR RIDE", d);
    eng::Object* b = &box->object();
    UB::label(b, "description",
              "The VR ride needs more memory and graphics power\nthan this device has. The career and quick races\nare all yours!",
              17, UB::TEXT, {0, 20}, d + 3);
    w->btOK = UB::button(b, "btOK", "OK", {170, 56}, UB::ACCENT, [w] { w->ok(); }, {0, -78}, d + 3);
    w->show();
    return o;
}

void UIVRPopWindow::awake() { instance = this; }
void UIVRPopWindow::onDestroy() {
    if (instance == this) instance = nullptr;
}

void UIVRPopWindow::show() {
    MenuLayout::attachToRoot(&object());
    object().setActive(true);
}

// The object is destroyed, so a hidden window cannot be shown again.
void UIVRPopWindow::hide() { eng::destroy(&object()); }

void UIVRPopWindow::ok() {
    MenuLayout::pressSound();
    // MainMenuGameControl does the closing only while the main menu's control exists; otherwise
    // the window destroys itself.
    if (UIControlInMainMenu::instance) MainMenuGameControl::hideVrPopWindow();
    else hide();
    if (UIHomePage::instance) UIHomePage::instance->enableControl();
}
