/*
 * Runs a two-button dialog that is placed over the race results and closes itself after either
 * answer. start() calls show(), which moves the dialog under the race UI's drawing root and saves
 * the has-rate flag. Both buttons end in noRate(), the Rate button after a call to
 * Platform::rating(), and noRate() gives control back to the results before it destroys the
 * dialog.
 */
#include "game/frontend/UIRate.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/UIRoot.h"
#include "game/frontend/MenuLayout.h"
#include "game/gamedata/GameData.h"
#include "game/host/Platform.h"
#include "game/race/AudioController.h"
#include "game/raceui/UIComplete.h"
#include "game/raceui/UIControlInPlay.h"

UIRate* UIRate::instance = nullptr;

namespace {
namespace UB = eng::UIBuild;
using eng::Color;

void press() {
    if (AudioController::instance) AudioController::instance->play(AudioType::Button_Press);
}
} // namespace

eng::Object* UIRate::create(eng::Object* parent) {
    eng::Object* o = eng::createObject("UIRate", parent);
    auto* r = o->addComponent<UIRate>();
    const int d = MenuLayout::DEPTH_POPUP;
    eng::Object* p = &UB::dialog(o, "dialog", {420, 260}, "ENJOYING VELDRANE?", d)->object();
    // Five stars, 48 units apart, run from x = -96 to x = 96, so the row is centred on the dialog.
    for (int i = 0; i < 5; ++i)
        UB::sprite(p, "star", {40, 40}, Color(1.f, 0.8f, 0.2f, 1.f), {-96.f + 48.f * i, 40}, d + 2, eng::UIArt::star(64));
    UB::label(p, "message", "A rating helps other riders find the game.", 20, UB::TEXT_DIM, {0, -10}, d + 2);
    r->btNo = UB::button(p, "btNo", "Later", {150, 54}, UB::SECONDARY, [r] { r->noRate(); }, {-90, -80}, d + 2);
    r->btYes = UB::button(p, "btYes", "Rate", {150, 54}, UB::ACCENT, [r] { r->gotoRate(); }, {90, -80}, d + 2);
    return o;
}

void UIRate::awake() { instance = this; }

// The race's UI root makes the dialog from its prefab; it counts as shown from here on.
void UIRate::start() { show(); }

void UIRate::onDestroy() {
    if (instance == this) instance = nullptr;
}

void UIRate::show() {
    // Over the results, in the race UI's drawing root (the HUD's, under the race UI root object).
    if (UIControlInPlay::instance) {
        eng::Object& raceUi = UIControlInPlay::instance->object();
        eng::UIRoot* drawRoot = raceUi.getComponentInChildren<eng::UIRoot>();
        eng::Transform* parent = drawRoot ? &drawRoot->transform() : &raceUi.transform();
        // Moved only when it hangs somewhere else, so a repeated show() leaves the hierarchy
        // alone.
        if (transform().parent() != parent) transform().setParent(parent, false);
    }
    transform().setLocalScale(eng::Vec3(1.f));
    object().setActive(true);
    GameData::setHasRate(true);
    GameData::saveData();
}

void UIRate::hide() { eng::destroy(&object()); }

void UIRate::gotoRate() {
    Platform::rating();
    noRate();
}

void UIRate::noRate() {
    press();
    // The results' controls and the rateShowing flag are released here for both answers, since
    // gotoRate() comes through this method too.
    if (UIComplete::instance) UIComplete::instance->enableControl();
    if (UIControlInPlay::instance) UIControlInPlay::instance->rateShowing = false;
    hide();
}
