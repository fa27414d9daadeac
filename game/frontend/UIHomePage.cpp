/*
 * Builds the home page, routes its buttons to the menu states and dialogs, and keeps the main ad
 * in step with the page's visibility. show() fills in what depends on the saved game and sets
 * mainAdActive; update() then tries the ad until the slot has one. Dialogs that cover the page
 * call PauseMainAd() and ResumeMainAd() in pairs, and hide() or onDestroy() takes the ad down.
 * Timed hints run through named invokes, which are cancelled before they are started again.
 */
#include "game/frontend/UIHomePage.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIBuild.h"
#include "game/adplacement/DEZOverlayAds.h"
#include "game/frontend/MainMenuGameControl.h"
#include "game/frontend/MenuLayout.h"
#include "game/frontend/TurtorialManager.h"
#include "game/frontend/UIControlInMainMenu.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GameEnums.h"
#include "game/gamedata/GlobalData.h"
#include "game/host/Platform.h"

namespace UB = eng::UIBuild;

UIHomePage* UIHomePage::instance = nullptr;

namespace {
// Where the race buttons come to rest; create() places the column here and show() slides it back
// to this point.
constexpr eng::Vec3 COLUMN_POS{-180.f, -10.f, 0.f};
constexpr float HINT_SLIDE = 90.f;

// A round button with its caption underneath, for the page's bottom row.
eng::UIButton* roundButton(eng::Object* row, const std::string& name, const std::string& caption, eng::TexturePtr icon,
                           eng::Color color, float x, std::function<void()> onClick) {
    eng::UIButton* b = UB::iconButton(row, name, std::move(icon), 58, color, std::move(onClick), {x, 10}, 4);
    UB::label(&b->object(), "caption", caption, 15, UB::TEXT_DIM, {0, -44}, 5, true);
    return b;
}
} // namespace

eng::Object* UIHomePage::create(eng::Object* parent) {
    eng::Object* o = eng::createObject("UIHomePage", parent);
    auto* p = o->addComponent<UIHomePage>();

    // The garage stays in view; a soft shade on the left keeps the buttons readable over it.
    auto* shade = UB::sprite(o, "shade", {900, 1400}, eng::Color(0.02f, 0.03f, 0.06f, 0.55f), {0, 0}, 0, eng::UIArt::radialGlow(256));
    MenuLayout::anchor(&shade->object(), {0.f, 0.5f}, {120.f, 0.f});

    eng::Object* logo = UB::node(o, "logo");
    MenuLayout::anchor(logo, {0.f, 1.f}, {40.f, -52.f});
    auto* name = UB::label(logo, "gameName", "VELDRANE", 46, UB::ACCENT, {0, 0}, 3, true);
    // The pivot on the left edge makes the text grow to the right from the margin, whatever its
    // length.
    name->pivot = {0.f, 0.5f};
    auto* sub = UB::label(logo, "tagline", "MOTORBIKE GRAND PRIX", 16, UB::TEXT_DIM, {4, -34}, 3, true);
    sub->pivot = {0.f, 0.5f};

    eng::Object* rider = UB::node(o, "rider");
    MenuLayout::anchor(rider, {1.f, 1.f}, {-40.f, -44.f});
    auto* riderLabel = UB::label(rider, "playerName", "", 20, UB::TEXT, {0, 0}, 3, true);
    // Pivoted on the right edge, so a long name grows inwards and does not run off the screen.
    riderLabel->pivot = {1.f, 0.5f};

    // The two races: the main column, inside the 4:3 safe width.
    eng::Object* column = UB::node(o, "column", {COLUMN_POS.x, COLUMN_POS.y});
    p->btCareer = UB::button(column, "btCareer", "CAREER", {260, 76}, UB::ACCENT, [p] { p->onCareer(); }, {0, 52}, 3);
    UB::label(&p->btCareer->object(), "info", "40 levels on nine circuits", 14, UB::TEXT, {0, -24}, 5);
    p->btQuickGame = UB::button(column, "btQuickGame", "QUICK RACE", {260, 76}, UB::SECONDARY, [p] { p->onQuickGame(); }, {0, -44}, 3);
    p->lockIcon = &UB::sprite(&p->btQuickGame->object(), "lockIcon", {30, 30}, UB::TEXT, {-104, 0}, 6, eng::UIArt::padlock(64))->object();
    p->unlockQuickGameHint =
        &UB::label(column, "unlockQuickGameHint", "Own the second bike to unlock", 15, UB::TEXT_DIM, {0, -100}, 3)->object();

    // The smaller things along the bottom edge.
    eng::Object* row = UB::node(o, "row");
    MenuLayout::anchor(row, {1.f, 0.f}, {-60.f, 58.f});
    // The row is laid out leftwards from its right end in steps of 88: 0, -88, -176 and, for the
    // optional button, -264. Being last, that one leaves no gap when it is missing.
    p->btSetting = roundButton(row, "btSetting", "SETTINGS", eng::UIArt::gear(96), UB::SECONDARY, 0, [p] { p->onSetting(); });
    p->btDailyBonus = roundButton(row, "btDailyBonus", "BONUS", eng::UIArt::star(96), UB::ACCENT, -88, [p] { p->onDailyBonus(); });
    p->btMoreGame = roundButton(row, "btMoreGame", "MORE GAMES", eng::UIArt::playIcon(96), eng::Color(0.3f, 0.7f, 0.45f, 1.f), -176,
                                [p] { p->onMoreGame(); });
    p->uiHintMoreGame = &UB::sprite(&p->btMoreGame->object(), "uiHintMoreGame", {16, 16}, eng::Color(0.95f, 0.2f, 0.2f, 1.f),
                                    {21, 21}, 8, eng::UIArt::circle(32))->object();
    p->moreGameGlare = &UB::sprite(&p->btMoreGame->object(), "moreGameGlare", {96, 96}, eng::Color(1.f, 1.f, 1.f, 0.6f), {0, 0}, 7,
                                   eng::UIArt::radialGlow(128))->object();
    // Without both dialogs btVRMode stays null, which is why the enable and disable loops test
    // each pointer.
    if (vrModeAvailable())
        p->btVRMode = roundButton(row, "btVRMode", "VR RIDE", eng::UIArt::headset(96), eng::Color(0.6f, 0.4f, 0.85f, 1.f), -264,
                                  [p] { p->onVRMode(); });
    return o;
}

void UIHomePage::awake() { instance = this; }

// Covers a page destroyed without hide(). After hide() the dismissal here does nothing, because
// mainAdShown is already false.
void UIHomePage::onDestroy() {
    // However the page goes, the main ad goes with it.
    DismissMainAd();
    if (instance == this) instance = nullptr;
}

bool UIHomePage::quickRaceUnlocked() { return GameData::isMotoBuy[1]; }

// Both panels are required, as onVRMode() opens one or the other depending on the device.
bool UIHomePage::vrModeAvailable() {
    return UIControlInMainMenu::hasPanel("UIVRHintWindow") && UIControlInMainMenu::hasPanel("UIVRPopWindow");
}

void UIHomePage::show() {
    MenuLayout::attachToRoot(&object());
    object().setActive(true);
    refreshMoreGameHint();
    // The child is found by the name create() gave it, so the two must change together. The column
    // starts at x = -180 - 60 = -240 and reaches -180 after 0.35 seconds.
    if (eng::Object* column = object().find("column")) {
        // The page's entrance: the race buttons slide in from the left.
        column->transform().setLocalPosition(COLUMN_POS - eng::Vec3(60.f, 0.f, 0.f));
        auto* t = eng::TweenPosition::begin(*column, 0.35f, COLUMN_POS);
        t->method = eng::UITweener::Method::EaseOut;
    }
    // The label stays empty until the player has created a name, so no default name shows up here.
    if (eng::Object* label = object().find("rider/playerName"))
        if (auto* l = label->getComponent<eng::UILabel>()) l->setText(GameData::hasCreateName ? GameData::playerName : "");
    const bool unlocked = quickRaceUnlocked();
    btQuickGame->setEnabled(unlocked);
    lockIcon->setActive(!unlocked);
    unlockQuickGameHint->setActive(!unlocked);
    if (GameData::hasCreateName) TurtorialManager::ensure()->onHintCareerMode();
    // This only allows the ad. update() makes the first try, and since mainAdRetryAt starts at 0
    // there is no wait on a new page.
    mainAdActive = true;
}

// mainAdActive goes off first, so an update() that still runs before the object is gone cannot
// bring the ad back. The instance is cleared here too, so other code finds no page from this call
// on.
void UIHomePage::hide() {
    mainAdActive = false;
    DismissMainAd();
    if (instance == this) instance = nullptr;
    eng::destroy(&object());
}

// While the slot is empty the retry time limits the question to about once a second instead of
// once a frame.
void UIHomePage::update() {
    if (mainAdActive && mainAdPause == 0 && !mainAdShown && eng::Time::unscaledTime() >= mainAdRetryAt) TryShowMainAd();
}

void UIHomePage::enableControl() {
    for (eng::UIButton* b : {btCareer, btMoreGame, btSetting, btDailyBonus, btVRMode})
        if (b) b->setEnabled(true);
    // Kept out of the loop above because it depends on owning bike 1; enabling it with the others
    // would open the locked race.
    btQuickGame->setEnabled(quickRaceUnlocked());
}

void UIHomePage::disableControl() {
    for (eng::UIButton* b : {btCareer, btQuickGame, btMoreGame, btSetting, btDailyBonus, btVRMode})
        if (b) b->setEnabled(false);
}

// The conditions are tested again because ResumeMainAd() calls this directly. That path skips the
// retry time, so the ad can return as soon as the last dialog closes.
void UIHomePage::TryShowMainAd() {
    if (!mainAdActive || mainAdPause != 0 || mainAdShown) return;
    // The slot may have nothing yet (still loading, or no network): ask again a second later.
    if (DEZOverlayAds::CanShowOverlay(MAIN_AD_SLOT)) {
        DEZOverlayAds::ShowOverlayAd(MAIN_AD_SLOT);
        mainAdShown = true;
    } else {
        // Unscaled time keeps the wait at a real second even when game time is slowed or stopped:
        // a miss at 12.0 asks again from 13.0.
        mainAdRetryAt = eng::Time::unscaledTime() + MAIN_AD_RETRY_SECONDS;
    }
}

void UIHomePage::DismissMainAd() {
    // Hides the slot only if this page showed it, so repeated calls are harmless.
    if (!mainAdShown) return;
    mainAdShown = false;
    DEZOverlayAds::HideOverlayAd(MAIN_AD_SLOT);
}

void UIHomePage::PauseMainAd() {
    // A count and not a flag, because dialogs can overlap: after two pauses the first resume
    // leaves 1 and the ad stays hidden until the second.
    ++mainAdPause;
    DismissMainAd();
}

void UIHomePage::ResumeMainAd() {
    // Stops at zero, so a resume without a pause cannot push the count negative, where the tests
    // for 0 would block the ad.
    if (mainAdPause > 0) --mainAdPause;
    if (mainAdPause == 0) TryShowMainAd();
}

// The red dot shows once the player has rated the game and until the list of more games has been
// opened.
void UIHomePage::refreshMoreGameHint() {
    const bool hint = !GameData::hasShowMoreGame && GameData::hasRate;
    uiHintMoreGame->setActive(hint);
    moreGameGlare->setActive(false);
    // Drops a glare still waiting from an earlier call, so repeated refreshes start one timer at
    // most, and none when the hint is off.
    cancelInvoke("moreGameGlare");
    if (!hint) return;
    // The glare begins a second after the dot and then pulses between alpha 0.7 and 0 for as long
    // as the hint lasts.
    invoke("moreGameGlare", 1.f, [this] {
        moreGameGlare->setActive(true);
        auto* t = eng::TweenAlpha::begin(*moreGameGlare, 0.9f, 0.f);
        t->from = 0.7f;
        t->style = eng::UITweener::Style::PingPong;
    });
}

// The pointer is cleared along with the object, so the next press on the bonus button creates a
// new hint instead of using a destroyed one.
void UIHomePage::removeConnectionHint() {
    cancelInvoke("removeConnectionHint");
    if (uiHintConnection) eng::destroy(uiHintConnection);
    uiHintConnection = nullptr;
}

void UIHomePage::onCareer() {
    MenuLayout::pressSound();
    // Set before the state change, so that whatever the new state opens already finds the right
    // race type.
    GlobalData::currentRaceType = static_cast<int>(RaceType::Normal);
    if (TurtorialManager::instance) TurtorialManager::instance->onButtonClick();
    MainMenuGameControl::setState(GameState::CareerUI);
}

void UIHomePage::onQuickGame() {
    MenuLayout::pressSound();
    GlobalData::currentRaceType = static_cast<int>(RaceType::QuickRace);
    MainMenuGameControl::setState(GameState::QuickStart);
}

void UIHomePage::onSetting() {
    MenuLayout::pressSound();
    removeConnectionHint();
    MainMenuGameControl::showSetting();
}

void UIHomePage::onDailyBonus() {
    MenuLayout::pressSound();
    if (Platform::canShowDailyBonus()) {
        MainMenuGameControl::showDailyBonus();
        return;
    }
    // No calendar to be had: tell the player, sliding the hint in; a second press re-uses it.
    if (!uiHintConnection) uiHintConnection = eng::Resources::instantiate("UI/UIHintConnection", &object());
    // The prefab may fail to build; the press then has no visible result.
    if (!uiHintConnection) return;
    MenuLayout::resetScales(uiHintConnection);
    const eng::Vec3 rest{0.f, -150.f, 0.f};
    // Starts 90 units lower, at y = -240, and slides up to -150, overshooting slightly before it
    // settles.
    uiHintConnection->transform().setLocalPosition(rest - eng::Vec3(0.f, HINT_SLIDE, 0.f));
    eng::TweenPosition::begin(*uiHintConnection, 0.3f, rest)->method = eng::UITweener::Method::BackOut;
    // A second press restarts the wait: pressed again after 2 seconds, the hint stays until second
    // 5.
    cancelInvoke("removeConnectionHint");
    invoke("removeConnectionHint", CONNECTION_HINT_SECONDS, [this] {
        if (uiHintConnection) eng::destroy(uiHintConnection);
        uiHintConnection = nullptr;
    });
}

void UIHomePage::onMoreGame() {
    MenuLayout::pressSound();
    removeConnectionHint();
    Platform::showMoreGames();
    // With this flag set, the refresh below removes the dot and the glare, and the save keeps them
    // away in later sessions.
    GameData::setHasShowMoreGame(true);
    GameData::saveData();
    refreshMoreGameHint();
}

void UIHomePage::onVRMode() {
    MenuLayout::pressSound();
    // The device class chosen at this moment decides which of the two dialogs answers the press.
    if (GlobalData::isGoodDevice) MainMenuGameControl::showVrHintWindow();
    else MainMenuGameControl::showVrPopWindow();
}
