/*
 * Shows the exit question in one of two layouts and passes the answer on to the host, the engine
 * or the menu. The title and button groups are built once and then hung under one of two pairs of
 * anchors by refreshLayout(), depending on whether the host will show its ad. The host reports the
 * closed ad through a hook set in awake(), which brings the groups back to the middle.
 */
#include "game/frontend/UIExit.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIBuild.h"
#include "game/frontend/MenuLayout.h"
#include "game/frontend/UIControlInMainMenu.h"
#include "game/host/Platform.h"
#include "game/host/PlatformHooks.h"
#include "game/race/AudioController.h"

UIExit* UIExit::instance = nullptr;

namespace {
namespace UB = eng::UIBuild;
using eng::Color;

// The zeroed local position puts the group exactly on its anchor, so repeated moves never add up.
// With either pointer null the group stays where it is.
void moveUnder(eng::Object* group, eng::Object* anchor) {
    if (!group || !anchor) return;
    group->transform().setParent(&anchor->transform(), false);
    group->transform().setLocalPosition(eng::Vec3(0.f));
}
} // namespace

eng::Object* UIExit::create(eng::Object* parent) {
    eng::Object* o = eng::createObject("UIExit", parent);
    auto* e = o->addComponent<UIExit>();
    const int d = MenuLayout::DEPTH_DIALOG;
    UB::dimmer(o, "dimmer", 0.65f, d - 2);
    // Without the host's ad the dialog sits in the middle; with it, the title goes to the top and
    // the buttons to the bottom edge so the ad has the centre of the screen.
    e->pos1Title = UB::node(o, "pos1Title", {0, 70});
    e->pos1Bottom = UB::node(o, "pos1Bottom", {0, -40});
    e->pos2Title = UB::node(o, "pos2Title", {0, 196});
    e->pos2Bottom = UB::node(o, "pos2Bottom", {0, -196});

    e->title = &UB::roundedPanel(o, "title", {420, 76}, UB::PANEL_TOP, UB::PANEL_BOTTOM, {0, 0}, d, 18)->object();
    UB::label(e->title, "text", "Leave the track already?", 26, UB::TEXT, {0, 0}, d + 2, true);

    e->bottom = &UB::roundedPanel(o, "bottom", {420, 86}, UB::PANEL_TOP, UB::PANEL_BOTTOM, {0, 0}, d, 18)->object();
    e->btNo = UB::button(e->bottom, "btNo", "Stay", {120, 54}, UB::ACCENT, [e] { e->hideExit(); }, {-135, 0}, d + 2);
    e->btMoreGame = UB::button(e->bottom, "btMoreGame", "More games", {130, 54}, UB::SECONDARY, [e] { e->showMoreGame(); },
                               {0, 0}, d + 2);
    e->btYes = UB::button(e->bottom, "btYes", "Quit", {120, 54}, Color(0.78f, 0.22f, 0.18f, 1.f), [e] { e->quitGame(); },
                          {135, 0}, d + 2);
    moveUnder(e->title, e->pos1Title);
    moveUnder(e->bottom, e->pos1Bottom);
    o->setActive(false);
    return o;
}

void UIExit::awake() {
    instance = this;
    // The lambda captures no object and looks up the instance when it is called, so a late call
    // after the dialog has gone does nothing.
    PlatformHooks::get().onExitFullScreenSmallClosed = [] {
        if (UIExit::instance) UIExit::instance->onPlatfomFullScreenSmallClosed();
    };
}

void UIExit::onDestroy() {
    // Only the registered dialog removes the hook; an older one destroyed late would otherwise cut
    // off its successor.
    if (instance == this) {
        instance = nullptr;
        PlatformHooks::get().onExitFullScreenSmallClosed = nullptr;
    }
}

void UIExit::show() {
    MenuLayout::attachToRoot(&object());
    object().setActive(true);
    // The host is asked at each showing, since its ad may have become ready or been used up in
    // between.
    refreshLayout(Platform::willShowFullScreenSamll());
}

void UIExit::hide() {
    // The ad belongs to the host and is no child of this object, so destroying the dialog alone
    // would not take it down.
    Platform::hideFullScreenSmall();
    eng::destroy(&object());
}

// The groups move aside before the ad is requested, so it does not open over the buttons.
void UIExit::refreshLayout(bool willShowAds) {
    moveUnder(title, willShowAds ? pos2Title : pos1Title);
    moveUnder(bottom, willShowAds ? pos2Bottom : pos1Bottom);
    if (willShowAds) Platform::showFullScreenSmallExit();
}

void UIExit::onPlatfomFullScreenSmallClosed() { refreshLayout(false); }

void UIExit::quitGame() {
    MenuLayout::pressSound();
    // The host gets to close its own side first; the engine then ends the main loop.
    Platform::quitGame();
    if (eng::Engine* e = eng::Engine::current()) e->quit();
}

void UIExit::hideExit() {
    MenuLayout::pressSound();
    // The menu controller closes the dialog if there is one; otherwise the dialog destroys itself.
    if (UIControlInMainMenu::instance) UIControlInMainMenu::instance->hideExit();
    else hide();
}

void UIExit::showMoreGame() {
    MenuLayout::pressSound();
    Platform::showMoreGames();
}
