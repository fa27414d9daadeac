/*
 * Builds the top bar from three groups, anchored to the window's top centre, top left and top
 * right, and fills it from the saved game data and the menu's state. show() attaches the bar,
 * installs the payout hook and sets the icon, the achievement marker and the amounts. Nothing is
 * polled: after a later change the matching refresh method has to be called again. The icon and
 * the back button both look at open overlays first and at GlobalData::gameState second. The
 * pop-up's handlers use enableControl() to hand the bar back to the player.
 */
#include "game/frontend/UIPublic.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIBuild.h"
#include "game/frontend/MainMenuGameControl.h"
#include "game/frontend/MenuLayout.h"
#include "game/frontend/UIControlInMainMenu.h"
#include "game/gamedata/AchievementData.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GameEnums.h"
#include "game/gamedata/GlobalData.h"
#include "game/host/PlatformHooks.h"

#include <string>

namespace UB = eng::UIBuild;

UIPublic* UIPublic::instance = nullptr;

namespace {
// A wallet pill: its icon, the amount and a "+" that opens the wallet panel; the whole pill is the button.
eng::UIButton* walletPill(eng::Object* parent, const std::string& name, const std::string& labelName, eng::TexturePtr icon,
                          eng::Color iconColor, eng::Vec2 position, eng::UILabel** label, std::function<void()> onClick) {
    // The button has an empty caption of its own because the amount is a separate label. That
    // label is returned through `label`, so the caller can keep it and rewrite its text later.
    eng::UIButton* b = UB::button(parent, name, "", {150, 40}, eng::Color(0.12f, 0.15f, 0.23f, 1.f), std::move(onClick), position,
                                  MenuLayout::DEPTH_TOP_BAR + 1);
    eng::Object* o = &b->object();
    UB::sprite(o, "icon", {30, 30}, iconColor, {-56, 0}, MenuLayout::DEPTH_TOP_BAR + 3, std::move(icon));
    *label = UB::label(o, labelName, "0", 20, UB::TEXT, {-4, 0}, MenuLayout::DEPTH_TOP_BAR + 3, true);
    UB::sprite(o, "plusBack", {26, 26}, UB::ACCENT, {56, 0}, MenuLayout::DEPTH_TOP_BAR + 2, eng::UIArt::circle(64));
    UB::label(o, "plus", "+", 22, UB::TEXT, {56, 1}, MenuLayout::DEPTH_TOP_BAR + 3, true);
    return b;
}

// The screen's emblem beside the back button; the screen's own title names it below the bar.
eng::Object* stateIcon(eng::Object* group, const std::string& name, eng::TexturePtr icon) {
    eng::Object* o = UB::node(group, name);
    UB::sprite(o, "ring", {42, 42}, UB::ACCENT, {0, 0}, MenuLayout::DEPTH_TOP_BAR + 2, eng::UIArt::ring(64, 5));
    UB::sprite(o, "icon", {26, 26}, UB::TEXT, {0, 0}, MenuLayout::DEPTH_TOP_BAR + 3, std::move(icon));
    return o;
}
} // namespace

eng::Object* UIPublic::create(eng::Object* parent) {
    eng::Object* o = eng::createObject("UIPublic", parent);
    auto* p = o->addComponent<UIPublic>();
    const int d = MenuLayout::DEPTH_TOP_BAR;

    // The bar spans the window's width at its top edge.
    eng::Object* bar = UB::node(o, "bar");
    // The anchor is half the bar's height below the window's top edge, which puts the top of the
    // centred strip flush with that edge. The left and right groups use the same offset and so
    // line up with the strip's middle.
    MenuLayout::anchor(bar, {0.5f, 1.f}, {0.f, -MenuLayout::TOP_BAR_HEIGHT / 2.f});
    auto* strip = UB::sprite(bar, "strip", {3000, MenuLayout::TOP_BAR_HEIGHT}, eng::Color::white(), {0, 0}, d);
    strip->gradient = true;
    strip->gradientTop = eng::Color(0.16f, 0.2f, 0.3f, 0.97f);
    strip->gradientBottom = eng::Color(0.09f, 0.11f, 0.18f, 0.97f);
    UB::sprite(bar, "edge", {3000, 3}, UB::ACCENT, {0, -MenuLayout::TOP_BAR_HEIGHT / 2.f}, d + 1);

    // Left corner: back and the screen's icon.
    eng::Object* left = UB::node(o, "left");
    MenuLayout::anchor(left, {0.f, 1.f}, {36.f, -MenuLayout::TOP_BAR_HEIGHT / 2.f});
    p->btBack = UB::iconButton(left, "btBack", eng::UIArt::chevron(64), 44, UB::SECONDARY, [p] { p->onBack(); }, {0, 0}, d + 2);
    // Half a turn makes the chevron point the other way, for "back". The lookup relies on
    // iconButton() naming its picture "icon"; the result is used without a null test.
    p->btBack->object().find("icon")->transform().setLocalEulerAngles({0, 0, 180});
    // All five emblems are built at this one node's origin, on top of each other, until showIcon()
    // leaves at most one of them active.
    p->uiStateIcon = UB::node(left, "uiStateIcon", {56, 0});
    p->careerIcon = stateIcon(p->uiStateIcon, "careerIcon", eng::UIArt::trophy(64));
    p->quickGameIcon = stateIcon(p->uiStateIcon, "quickGameIcon", eng::UIArt::playIcon(64));
    p->selectMotoIcon = stateIcon(p->uiStateIcon, "selectMotoIcon", eng::UIArt::gear(64));
    p->storeIcon = stateIcon(p->uiStateIcon, "storeIcon", eng::UIArt::coin(64));
    p->achievementIcon = stateIcon(p->uiStateIcon, "achievementIcon", eng::UIArt::star(64));

    // Right corner: money, gold, achievements.
    eng::Object* right = UB::node(o, "right");
    MenuLayout::anchor(right, {1.f, 1.f}, {-36.f, -MenuLayout::TOP_BAR_HEIGHT / 2.f});
    p->btAchievement = UB::iconButton(right, "btAchievement", eng::UIArt::trophy(64), 44, UB::ACCENT, [p] { p->onAchievement(); },
                                      {0, 0}, d + 2);
    // A child of the achievements button, so it moves with it; its depth keeps the dot above the
    // button's own picture.
    p->achievementHint = &UB::sprite(&p->btAchievement->object(), "achievementHint", {14, 14}, eng::Color(0.95f, 0.2f, 0.2f, 1.f),
                                     {15, 15}, d + 5, eng::UIArt::circle(32))->object();
    // Positions run leftwards from the corner. The achievements button is 44 wide and ends at -22;
    // the gold pill, 150 wide around -120, covers -195 to -45; the money pill around -282 covers
    // -357 to -207, a gap of 12. A wider pill needs new offsets for those to its left.
    p->btGold = walletPill(right, "btGold", "goldValue", eng::UIArt::gem(64), eng::Color(0.45f, 0.85f, 1.f, 1.f), {-120, 0},
                           &p->goldValue, [p] { p->onGold(); });
    p->btMoney = walletPill(right, "btMoney", "moneyValue", eng::UIArt::coin(64), eng::Color(1.f, 0.82f, 0.25f, 1.f), {-282, 0},
                            &p->moneyValue, [p] { p->onMoney(); });
    return o;
}

void UIPublic::awake() { instance = this; }

void UIPublic::onDestroy() {
    if (instance == this) instance = nullptr;
    auto& hook = PlatformHooks::get().refreshMoneyAndGold;
    // The hook goes only when no bar is left. If a new bar has already taken over instance, the
    // hook now serves that one and must survive the old bar's destruction.
    if (!UIPublic::instance) hook = nullptr;
}

void UIPublic::show() {
    MenuLayout::attachToRoot(&object());
    object().setActive(true);
    // A rewarded video paid out: the host bridge refreshes the labels through this.
    PlatformHooks::get().refreshMoneyAndGold = [] {
        if (UIPublic::instance) UIPublic::instance->refreshMoneyAndGold();
    };
    showIcon();
    showAchievementHint();
    refreshMoneyAndGold();
}

void UIPublic::hide() {
    // Dropping instance first makes the payout hook a no-op from here on, even before onDestroy()
    // removes it.
    if (instance == this) instance = nullptr;
    eng::destroy(&object());
}

// Copies the current balances into the labels. Code that changes GameData's money or gold has to
// call this afterwards, or the bar keeps showing the old amounts.
void UIPublic::refreshMoneyAndGold() {
    if (moneyValue) moneyValue->setText(std::to_string(GameData::currentMoney));
    if (goldValue) goldValue->setText(std::to_string(GameData::currentGold));
}

void UIPublic::enableControl() {
    for (eng::UIButton* b : {btAchievement, btBack, btGold, btMoney})
        if (b) b->setEnabled(true);
}

// Blocks the four buttons together, back included, until enableControl() is called.
void UIPublic::disableControl() {
    for (eng::UIButton* b : {btAchievement, btBack, btGold, btMoney})
        if (b) b->setEnabled(false);
}

void UIPublic::showIcon() {
    // Every emblem is switched off first, so the previous screen's cannot stay visible under the
    // new one. In a state with no case below, none is shown.
    for (eng::Object* icon : {careerIcon, quickGameIcon, selectMotoIcon, storeIcon, achievementIcon})
        if (icon) icon->setActive(false);
    if (uiStateIcon) uiStateIcon->setActive(true);
    const UIControlInMainMenu* ui = UIControlInMainMenu::instance;
    eng::Object* shown = nullptr;
    // An open panel wins over the screen beneath it: with the money panel open over the garage the
    // store emblem shows, not the garage's gear.
    if (ui && (ui->isShowGold || ui->isShowMoney)) shown = storeIcon;
    else if (ui && ui->isShowAchievement) shown = achievementIcon;
    else {
        switch (static_cast<GameState>(GlobalData::gameState)) {
        case GameState::SelectMoto: shown = selectMotoIcon; break;
        case GameState::QuickStart: shown = quickGameIcon; break;
        case GameState::CareerUI: shown = careerIcon; break;
        default: break;
        }
    }
    if (shown) shown->setActive(true);
}

bool UIPublic::hasAchievementToCollect() {
    for (int k = 0; k < GameData::ACHIEVEMENT_COUNT; ++k) {
        const int next = GameData::nextAchievementGetIndex[static_cast<size_t>(k)];
        // `next` is the tier to be collected next. It must exist (below num) and be reached (not
        // above canGetAchievementIndex). With num 5, next 2 and reached 3 there is something to
        // collect; with reached 1 there is not, and next 5 means all tiers are taken.
        if (next < AchievementData::achievementItems[static_cast<size_t>(k)].num &&
            GameData::canGetAchievementIndex[static_cast<size_t>(k)] >= next)
            return true;
    }
    return false;
}

void UIPublic::showAchievementHint() {
    if (!achievementHint) return;
    achievementHint->setActive(false);
    if (hasAchievementToCollect()) achievementHint->setActive(true);
}

void UIPublic::onAchievement() {
    MenuLayout::pressSound();
    MainMenuGameControl::showAchievement();
}

void UIPublic::onGold() {
    MenuLayout::pressSound();
    MainMenuGameControl::showGold();
}

void UIPublic::onMoney() {
    MenuLayout::pressSound();
    MainMenuGameControl::showMoney();
}

void UIPublic::onBack() {
    MenuLayout::pressSound();
    if (UIControlInMainMenu* ui = UIControlInMainMenu::instance) {
        // An overlay uses up the press, so the screen beneath stays. With the gold panel open over
        // the garage, the first press closes the panel, the second goes to the career screen and
        // the third to the home page.
        if (ui->closeOverlay()) return;
    }
    switch (static_cast<GameState>(GlobalData::gameState)) {
    case GameState::CareerUI:
    case GameState::QuickStart: MainMenuGameControl::setState(GameState::HomePage); break;
    // The target depends on the current state alone, so the garage leads back to the career screen
    // however the player got there.
    case GameState::SelectMoto: MainMenuGameControl::setState(GameState::CareerUI); break;
    default: break;
    }
}
