/*
 * Builds, shows and removes the menu's panels under one root object, and turns the back key into
 * the step that fits what is open. A full-screen switch first clears the other full-screen panels,
 * then opens its own from the prefab or reuses it while it is still alive. Dialogs over the home
 * page go through openDialog or openNamed, which quiet the page, and dialogClosed, which wakes it
 * again. The isShow flags and GlobalData::gameState together decide in onBackKey what a press
 * closes or where it leads.
 */
#include "game/frontend/UIControlInMainMenu.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/adplacement/DEZOverlayAds.h"
#include "game/frontend/FakeLoading.h"
#include "game/frontend/MainMenuGameControl.h"
#include "game/frontend/TurtorialManager.h"
#include "game/frontend/UIAchievement.h"
#include "game/frontend/UICareerMode.h"
#include "game/frontend/UICreatePlayer.h"
#include "game/frontend/UIDailyBonus.h"
#include "game/frontend/UIOptions.h"
#include "game/frontend/UIExit.h"
#include "game/frontend/UIGold.h"
#include "game/frontend/UIHomePage.h"
#include "game/frontend/UIMoney.h"
#include "game/frontend/UIPopWindow.h"
#include "game/frontend/UIPublic.h"
#include "game/frontend/UIQuickStart.h"
#include "game/frontend/UISelectMoto.h"
#include "game/frontend/UISetting.h"
#include "game/gamedata/GameEnums.h"
#include "game/gamedata/GlobalData.h"
#include "game/host/Platform.h"
#include "game/host/PlatformHooks.h"

#include <type_traits>

UIControlInMainMenu* UIControlInMainMenu::instance = nullptr;

namespace {
// A panel counts as open from its creation until its destruction is asked for: several switches
// in one frame must not reuse a panel that goes at the frame's end.
template <class P> P* alive() {
    P* p = P::instance;
    return p && !p->object().isDestroyed() ? p : nullptr;
}

template <class P> void destroyPanel() {
    if (P* p = alive<P>()) eng::destroy(&p->object());
}

// Creates the panel of class P under `root` from its prefab unless it is open; null (with a log
// line from the resources) when the prefab is missing.
template <class P> P* openPanel(eng::Object* root, const std::string& className) {
    if (P* p = alive<P>()) return p;
    eng::Object* o = eng::Resources::instantiate(UIControlInMainMenu::resourceOf(className), root);
    if (!o) return nullptr;
    P* p = o->getComponent<P>();
    if (!p) {
        eng::Log::error("menu panel \"" + className + "\" is built without its component");
        // An object without its component could not be reached through P::instance, so nothing
        // here could close it later. It is destroyed at once, and the null p tells the caller that
        // the open failed.
        eng::destroy(o);
    }
    return p;
}

template <class P> P* openAndShow(eng::Object* root, const std::string& className) {
    P* p = openPanel<P>(root, className);
    if (p) p->show();
    return p;
}

// Every full-screen panel but Keep goes, then what they held is freed. The home page's own hide
// takes its main ad down with it.
template <class Keep> void clearFullScreenPanels() {
    if constexpr (!std::is_same_v<Keep, UISelectMoto>) destroyPanel<UISelectMoto>();
    if constexpr (!std::is_same_v<Keep, UIQuickStart>) {
        if (UIQuickStart* q = alive<UIQuickStart>()) q->hide();
    }
    if constexpr (!std::is_same_v<Keep, UICareerMode>) destroyPanel<UICareerMode>();
    if constexpr (!std::is_same_v<Keep, UIHomePage>) {
        if (UIHomePage* home = alive<UIHomePage>()) home->hide();
    }
    if constexpr (!std::is_same_v<Keep, UIGold>) destroyPanel<UIGold>();
    if constexpr (!std::is_same_v<Keep, UIMoney>) destroyPanel<UIMoney>();
    if constexpr (!std::is_same_v<Keep, UIAchievement>) destroyPanel<UIAchievement>();
    eng::Resources::clearCache();
}

// One full-screen panel with the top bar above it.
template <class P> void switchTo(eng::Object* root, const std::string& className) {
    // Keep is left out of the clearing, so switching to a screen that is already open shows the
    // same object again. The top bar is not among the cleared panels either: it carries over from
    // screen to screen and is built only when none is alive.
    clearFullScreenPanels<P>();
    openAndShow<UIPublic>(root, "UIPublic");
    openAndShow<P>(root, className);
}

GameState currentState() { return static_cast<GameState>(GlobalData::gameState); }
} // namespace

void UIControlInMainMenu::awake() {
    instance = this;
    // A rewarded video paid outside the tutorial: the menu confirms it with the pop-up.
    PlatformHooks::get().showVideoRewardPopWindow = [] {
        // The hook captures no pointer and looks the menu up when it fires, so it acts on the
        // current instance even if another menu object has replaced the one that installed it.
        UIControlInMainMenu* ui = UIControlInMainMenu::instance;
        if (!ui) return;
        // onBackKey reads both flags: the first gives the pop-up the key, the second makes the key
        // count as its OK.
        ui->isShowPopWindow = true;
        ui->isShowVideoReward = true;
        MainMenuGameControl::showPopWindow();
        if (UIPublic* bar = alive<UIPublic>()) bar->disableControl();
    };
}

void UIControlInMainMenu::onDestroy() {
    // When a new menu has awoken before the old one is destroyed, instance and the hook already
    // belong to the new one. The old object must leave both alone, or rewards would no longer
    // bring up the pop-up.
    if (instance != this) return;
    instance = nullptr;
    PlatformHooks::get().showVideoRewardPopWindow = nullptr;
}

std::string UIControlInMainMenu::resourceOf(const std::string& className) {
    // The garage's prefab is spelled differently from its class: "UISelectMoto" gives
    // "UI/UISelecteMoto", while "UIGold" simply gives "UI/UIGold". Opening and hasPanel both come
    // through here, so the exception is kept in one place.
    if (className == "UISelectMoto") return "UI/UISelecteMoto";
    return "UI/" + className;
}

bool UIControlInMainMenu::hasPanel(const std::string& className) {
    return eng::Resources::hasPrefab(resourceOf(className));
}

void UIControlInMainMenu::showHomePage() {
    clearFullScreenPanels<UIHomePage>();
    // clearFullScreenPanels does not touch the top bar, so it has to be hidden separately.
    if (UIPublic* bar = alive<UIPublic>()) bar->hide();
    openAndShow<UIHomePage>(&object(), "UIHomePage");
}

void UIControlInMainMenu::showSecondary() { switchTo<UICareerMode>(&object(), "UICareerMode"); }
void UIControlInMainMenu::showSelectTrack() { switchTo<UIQuickStart>(&object(), "UIQuickStart"); }
void UIControlInMainMenu::showSelectMoto() { switchTo<UISelectMoto>(&object(), "UISelectMoto"); }
void UIControlInMainMenu::showGold() { switchTo<UIGold>(&object(), "UIGold"); }
void UIControlInMainMenu::showMoney() { switchTo<UIMoney>(&object(), "UIMoney"); }
void UIControlInMainMenu::showAchievement() { switchTo<UIAchievement>(&object(), "UIAchievement"); }

void UIControlInMainMenu::showPopWindow() { openAndShow<UIPopWindow>(&object(), "UIPopWindow"); }

void UIControlInMainMenu::hidePopWindow() {
    if (UIPopWindow* pop = alive<UIPopWindow>()) pop->hide();
    eng::Resources::clearCache();
}

void UIControlInMainMenu::dialogOpened() {
    if (UIHomePage* home = alive<UIHomePage>()) {
        home->disableControl();
        home->PauseMainAd();
    }
}

// The two arguments are independent: reenable gives the page its buttons back even if no dialog
// was found, while the ad resumes only if one was really there to pause it. The cache is cleared
// in either case, even without a home page.
void UIControlInMainMenu::dialogClosed(bool dialogExisted, bool reenable) {
    UIHomePage* home = alive<UIHomePage>();
    if (home && reenable) home->enableControl();
    if (home && dialogExisted) home->ResumeMainAd();
    eng::Resources::clearCache();
}

// A dialog pauses the page's ad once: opening one that is already open shows it again only.
template <class D> void UIControlInMainMenu::openDialog(const std::string& className) {
    // This has to be read before openAndShow, after which the dialog is alive either way. If the
    // open fails, dialogOpened is not reached and the page keeps its buttons and its ad.
    const bool wasOpen = alive<D>() != nullptr;
    if (openAndShow<D>(&object(), className) && !wasOpen) dialogOpened();
}

void UIControlInMainMenu::showExit() { openDialog<UIExit>("UIExit"); }

void UIControlInMainMenu::hideExit() {
    UIExit* d = alive<UIExit>();
    if (d) d->hide();
    // After hide() the pointer is only compared with null, not followed, so it does not matter
    // what hide() did to the object.
    dialogClosed(d != nullptr, true);
}

void UIControlInMainMenu::showCreateName() { openDialog<UICreatePlayer>("UICreatePlayer"); }

void UIControlInMainMenu::showSetting() { openDialog<UISetting>("UISetting"); }

void UIControlInMainMenu::hideSetting() {
    UISetting* d = alive<UISetting>();
    if (d) d->hide();
    dialogClosed(d != nullptr, true);
}

void UIControlInMainMenu::showDailyBonus() { openDialog<UIDailyBonus>("UIDailyBonus"); }

void UIControlInMainMenu::hideDailyBonus() {
    UIDailyBonus* d = alive<UIDailyBonus>();
    if (d) d->hide();
    dialogClosed(d != nullptr, true);
}

eng::Object* UIControlInMainMenu::findChild(const std::string& className) const {
    // Looks at direct children only and passes over those already marked for destruction, so a
    // dialog closed earlier in the frame counts as gone and can be opened again.
    for (eng::Transform* c : transform().children())
        if (c->object().name() == className && !c->object().isDestroyed()) return &c->object();
    return nullptr;
}

// The head-mounted mode's dialogs are plain panels to the menu: opened from their prefabs and
// closed by destroying them, once that mode registers them.
bool UIControlInMainMenu::openNamed(const std::string& className) {
    if (findChild(className)) return true;
    // Asking first makes an unregistered dialog a quiet false, without the log line a missing
    // prefab causes.
    if (!hasPanel(className)) return false;
    return eng::Resources::instantiate(resourceOf(className), &object()) != nullptr;
}

bool UIControlInMainMenu::closeNamed(const std::string& className) {
    eng::Object* o = findChild(className);
    if (o) eng::destroy(o);
    // Tells dialogClosed whether there was a dialog, and so whether the ad is to resume.
    return o != nullptr;
}

void UIControlInMainMenu::showVrHintVindow() {
    if (openNamed("UIVRHintWindow")) dialogOpened();
}

// The page's buttons stay off here because of the false: the caller turns them on, as onBackKey
// does.
void UIControlInMainMenu::hideVrHintWindow() { dialogClosed(closeNamed("UIVRHintWindow"), false); }

void UIControlInMainMenu::showVrPopWindow() {
    if (openNamed("UIVRPopWindow")) dialogOpened();
}

void UIControlInMainMenu::hideVrPopWindow() { dialogClosed(closeNamed("UIVRPopWindow"), false); }

bool UIControlInMainMenu::closeOverlay() {
    // Takes one overlay per call, in the order gold, money, achievements. With isShowGold and
    // isShowMoney both set, the first press clears gold and the next one money.
    bool* flag = isShowGold ? &isShowGold : isShowMoney ? &isShowMoney : isShowAchievement ? &isShowAchievement : nullptr;
    if (!flag) return false;
    MainMenuGameControl::setState(currentState(), false);
    *flag = false;
    return true;
}

void UIControlInMainMenu::declineNotEnoughPop() {
    // The question's flags and the pop-up's flag fall together; with isShowPopWindow left set,
    // onBackKey would go on giving every press to a pop-up that is gone.
    isShowGoldNotEnoughPop = false;
    isShowMoneyNotEnoughPop = false;
    isShowPopWindow = false;
    hidePopWindow();
    if (UIPublic* bar = alive<UIPublic>()) bar->enableControl();
    if (UISelectMoto* garage = alive<UISelectMoto>()) garage->enableControl();
    MainMenuGameControl::setState(currentState(), false);
}

void UIControlInMainMenu::update() {
    if (!eng::Input::backKeyDown()) return;
    // The back key waits while something else owns the screen.
    if (DEZOverlayAds::IsInterstitialShowing() || FakeLoading::instance) return;
    if (TurtorialManager::instance && TurtorialManager::instance->isInTurtorial) return;
    onBackKey();
}

void UIControlInMainMenu::onBackKey() {
    // An open pop-up takes the key whatever it asks: a missing-money or missing-gold question is
    // declined, a video reward is confirmed, and for other pop-ups the press does nothing. The
    // return keeps the same press from also closing what lies beneath.
    if (isShowPopWindow) {
        if (isShowGoldNotEnoughPop || isShowMoneyNotEnoughPop) declineNotEnoughPop();
        else if (isShowVideoReward) {
            if (UIPopWindow* pop = alive<UIPopWindow>()) pop->onOK();
        }
        return;
    }
    if (closeOverlay()) return;
    switch (currentState()) {
    case GameState::HomePage:
        // The chain closes one thing per press, and its order is the priority. showExit comes
        // last, so the exit question appears only when nothing else is open, and a second press
        // closes it again through hideExit.
        if (Platform::isFullScreenSmallShowing()) Platform::hideFullScreenSmall();
        else if (alive<UICreatePlayer>()) {
            // A name is needed before anything else.
        } else if (alive<UIDailyBonus>()) hideDailyBonus();
        else if (findChild("UIVRPopWindow") || findChild("UIVRHintWindow")) {
            if (findChild("UIVRPopWindow")) hideVrPopWindow();
            else hideVrHintWindow();
            // The VR hide methods leave the buttons off, so they are turned on here.
            if (UIHomePage* home = alive<UIHomePage>()) home->enableControl();
        } else if (UIOptions::instance) UIOptions::instance->onBack();
        else if (alive<UISetting>()) hideSetting();
        else if (alive<UIExit>()) hideExit();
        else showExit();
        break;
    case GameState::CareerUI:
    case GameState::QuickStart: MainMenuGameControl::setState(GameState::HomePage); break;
    // The garage steps back to the career screen rather than home, so leaving it for the home page
    // takes two presses. States not listed ignore the key.
    case GameState::SelectMoto: MainMenuGameControl::setState(GameState::CareerUI); break;
    default: break;
    }
}
