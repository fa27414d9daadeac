/*
 * Builds the pop-up card and picks its text, icon and buttons from the flags held by
 * UIControlInMainMenu. The button handlers read the same flags again to learn which message is
 * being answered, so a flag must be set before show() runs and must stay set until a button is
 * pressed. A handled Yes or OK clears its flags and gives the top bar its buttons back, while No
 * leaves the whole job to declineNotEnoughPop().
 */
#include "game/frontend/UIPopWindow.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIBuild.h"
#include "game/frontend/MainMenuGameControl.h"
#include "game/frontend/MenuLayout.h"
#include "game/frontend/UIControlInMainMenu.h"
#include "game/frontend/UIGold.h"
#include "game/frontend/UIMoney.h"
#include "game/frontend/UIPublic.h"
#include "game/frontend/UISelectMoto.h"
#include "game/gamedata/GameData.h"

namespace UB = eng::UIBuild;

UIPopWindow* UIPopWindow::instance = nullptr;

eng::Object* UIPopWindow::create(eng::Object* parent) {
    eng::Object* o = eng::createObject("UIPopWindow", parent);
    auto* p = o->addComponent<UIPopWindow>();
    const int d = MenuLayout::DEPTH_POPUP;
    UB::dimmer(o, "dimmer", 0.65f, d);
    eng::Object* card = &UB::roundedPanel(o, "card", {420, 250}, UB::PANEL_TOP, UB::PANEL_BOTTOM, {0, 0}, d + 1, 20)->object();
    p->title = &UB::label(card, "title", "REWARD", 28, UB::ACCENT, {0, 92}, d + 3, true)->object();
    // Both icons sit on the same spot, so show() turns one on and the other off. iconCoin carries
    // the gem art and stands for gold; iconMoney carries the coin art and stands for money.
    p->iconCoin = &UB::sprite(card, "iconCoin", {64, 64}, eng::Color(0.45f, 0.85f, 1.f, 1.f), {0, 34}, d + 3, eng::UIArt::gem(128))->object();
    p->iconMoney = &UB::sprite(card, "iconMoney", {64, 64}, eng::Color(1.f, 0.82f, 0.25f, 1.f), {0, 34}, d + 3, eng::UIArt::coin(128))->object();
    p->description = UB::label(card, "description", "", 22, UB::TEXT, {0, -22}, d + 3);
    p->description->overflow = eng::UILabel::Overflow::ResizeHeight;
    p->description->width = 360;
    p->description->alignment = eng::UILabel::Alignment::Center;
    // Yes and No are 150 wide around x = -90 and 90, so they cover -165 to -15 and 15 to 165. OK
    // covers -85 to 85 and overlaps both, which is why the pair and OK must not be visible
    // together.
    p->btYes = UB::button(card, "btYes", "YES", {150, 50}, UB::ACCENT, [p] { p->onYes(); }, {-90, -86}, d + 3);
    p->btNo = UB::button(card, "btNo", "NO", {150, 50}, UB::SECONDARY, [p] { p->onNo(); }, {90, -86}, d + 3);
    p->btOK = UB::button(card, "btOK", "OK", {170, 50}, UB::ACCENT, [p] { p->onOK(); }, {0, -86}, d + 3);
    p->btOK->object().setActive(false);
    return o;
}

void UIPopWindow::awake() { instance = this; }

void UIPopWindow::onDestroy() {
    // A newer pop-up may already have put itself here in awake(), and the old one's destruction
    // must not wipe that pointer.
    if (instance == this) instance = nullptr;
}

void UIPopWindow::show() {
    MenuLayout::attachToRoot(&object());
    object().setActive(true);
    const UIControlInMainMenu* ui = UIControlInMainMenu::instance;
    // Without the menu control there are no flags to read, so the card stays visible with whatever
    // it showed before.
    if (!ui) return;
    auto layout = [this](bool showTitle, const char* text, bool coin, bool money) {
        title->setActive(showTitle);
        if (text) description->setText(text);
        iconCoin->setActive(coin);
        iconMoney->setActive(money);
    };
    // The questions come before the video reward, and gold before money. onYes() tests gold first
    // too, so the answer fits the question on screen when both flags are set.
    const bool question = ui->isShowGoldNotEnoughPop || ui->isShowMoneyNotEnoughPop;
    if (ui->isShowGoldNotEnoughPop) layout(false, "Gold not enough,\nsure to buy?", true, false);
    else if (ui->isShowMoneyNotEnoughPop) layout(false, "Money not enough,\nsure to buy?", false, true);
    else if (ui->isShowVideoReward) {
        title->setActive(true);
        // The reward text follows the panel the video was started from. The wallet panels are
        // tested before the garage because they can be open over it.
        const bool moneyOpen = UIMoney::instance != nullptr, goldOpen = UIGold::instance != nullptr;
        if (moneyOpen) layout(true, "You get money 100!", false, true);
        else if (goldOpen) layout(true, "You get gold 1!", true, false);
        else if (UISelectMoto::instance) {
            // The garage's video pays gold for the first videos of the day, then money.
            if (GameData::rewardVideoCount > 6) layout(true, "You get money 100!", false, true);
            else layout(true, "You get gold 1!", true, false);
        }
    }
    if (question || ui->isShowVideoReward) {
        btYes->object().setActive(question);
        btNo->object().setActive(question);
        btOK->object().setActive(!question);
    }
}

void UIPopWindow::hide() {
    // Cleared here as well as in onDestroy(), so code that tests instance right after hide() finds
    // no pop-up, whenever the destruction itself happens.
    if (instance == this) instance = nullptr;
    eng::destroy(&object());
}

void UIPopWindow::onYes() {
    MenuLayout::pressSound();
    UIControlInMainMenu* ui = UIControlInMainMenu::instance;
    if (!ui) return;
    if (ui->isShowGoldNotEnoughPop) {
        MainMenuGameControl::showGold();
        ui->isShowGoldNotEnoughPop = false;
        ui->isShowPopWindow = false;
    } else if (ui->isShowMoneyNotEnoughPop) {
        MainMenuGameControl::showMoney();
        ui->isShowMoneyNotEnoughPop = false;
        ui->isShowPopWindow = false;
    } else {
        // No question is pending, so the pop-up stays open and the top bar is left as it is.
        return;
    }
    if (UIPublic::instance) UIPublic::instance->enableControl();
    // Comes last because it destroys the object this handler belongs to.
    hide();
}

void UIPopWindow::onNo() {
    MenuLayout::pressSound();
    UIControlInMainMenu* ui = UIControlInMainMenu::instance;
    if (!ui || !(ui->isShowGoldNotEnoughPop || ui->isShowMoneyNotEnoughPop)) return;
    ui->declineNotEnoughPop();
}

void UIPopWindow::onOK() {
    MenuLayout::pressSound();
    UIControlInMainMenu* ui = UIControlInMainMenu::instance;
    if (!ui || !ui->isShowVideoReward) return;
    // The flags are cleared before the pop-up is hidden, and nothing after hidePopWindow() touches
    // this object's members, since it may be gone by then.
    ui->isShowVideoReward = false;
    ui->isShowPopWindow = false;
    MainMenuGameControl::hidePopWindow();
    if (UIPublic* bar = UIPublic::instance) {
        bar->enableControl();
        bar->refreshMoneyAndGold();
    }
    // Only the topmost open panel gets its controls back, in the same order in which show() looked
    // for it: with the money panel open over the garage, the garage is not re-enabled here.
    if (UIMoney::instance) UIMoney::instance->enableControl();
    else if (UIGold::instance) UIGold::instance->enableControl();
    else if (UISelectMoto::instance) UISelectMoto::instance->enableControl();
}
