/*
 * Runs the garage panel: browsing bikes, buying them, upgrading them against a clock, choosing
 * colours and starting a race. The selected bike and colour live in GlobalData, while ownership,
 * levels, running upgrades and money live in GameData; the refresh methods redraw the widgets from
 * both. An action therefore changes the data and saves it first, then refreshes. update() moves
 * what takes time: the unlock glare, the upgrade countdown and the sliding highlight. Purchases
 * that can't be paid for end in askMissing(), which opens the pop-up and blocks the controls.
 */
#include "game/frontend/UISelectMoto.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"
#include "game/gamedata/Garage.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIProgressBar.h"
#include "engine/ui/UISprite.h"
#include "game/frontend/Loading.h"
#include "game/frontend/MainMenuGameControl.h"
#include "game/frontend/MenuLayout.h"
#include "game/frontend/MotoShowManager.h"
#include "game/frontend/TurtorialManager.h"
#include "game/frontend/UIControlInMainMenu.h"
#include "game/frontend/UIPopWindow.h"
#include "game/frontend/UIPublic.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/LocalClock.h"
#include "game/gamedata/MotoData.h"
#include "game/host/Platform.h"
#include "game/host/PlatformHooks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

UISelectMoto* UISelectMoto::instance = nullptr;

// The position in this table is the bike's id, and motoValue uses the same ids, so both must keep
// the same order.
const std::array<std::string, 10> UISelectMoto::motoNameStr = {"YMH256", "SJP08",  "CRB100", "DKD98", "BM500",
                                                               "MJP10",  "GS110R", "KTMR8",  "DKDRR", "AGS4"};
// Purchase price by bike id, paid from currentMoney; bike 0 costs nothing.
const std::array<int, 10> UISelectMoto::motoValue = {0, 10000, 15000, 20000, 25000, 30000, 35000, 40000, 45000, 50000};

namespace {

constexpr int MAX_LEVEL = GlobalData::motoMaxLevel;

// Without a running engine the step is 0, so the animations stand still.
float frameTime() { return eng::Engine::current() ? eng::Engine::current()->time().deltaTime() : 0.f; }

std::string fixed(float v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
    return buf;
}

void setText(eng::UILabel* label, const std::string& text) {
    if (label) label->setText(text);
}
void setActive(eng::Object* o, bool on) {
    if (o) o->setActive(on);
}
void setActive(eng::UIButton* b, bool on) {
    if (b) b->object().setActive(on);
}
void enableButton(eng::UIButton* b, bool on) {
    if (b) b->setEnabled(on);
}
void setBar(eng::UIProgressBar* bar, float v) {
    // The finite check has to come before the clamp, because std::clamp would hand a NaN straight
    // through.
    if (bar) bar->setValue(std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f));
}

// The achievement tier a counter has reached, by the counter's thresholds (lowest tier first);
// -1 when it is below the first.
template <size_t N> int tierFor(int count, const std::array<int, N>& thresholds) {
    // The loop doesn't stop at the first match but keeps the last one, so the thresholds must
    // ascend. With {2, 5, 10}, a count of 1 gives -1, 5 gives 1 and 12 gives 2.
    int tier = -1;
    for (size_t i = 0; i < N; ++i)
        if (count >= thresholds[i]) tier = static_cast<int>(i);
    return tier;
}

void raiseTier(int achievement, int tier) {
    // A tier of -1 means no threshold has been reached, so nothing is recorded.
    if (tier >= 0) GameData::setCanGetAchievementIndex(achievement, tier);
}

// The lock's opening ("lock1Move" / "lock2Move"): the halves part, one up and one down, and fade.
void playLockMove(eng::Object* half, float dy) {
    if (!half) return;
    // The target is relative to where the half stands now. stopLockMove() must have put it back at
    // its origin before, or each opening would start from the last one's end.
    auto* move = eng::TweenPosition::begin(*half, 0.45f, half->transform().localPosition() + eng::Vec3(0.f, dy, 0.f));
    move->method = eng::UITweener::Method::EaseIn;
    auto* fade = eng::TweenAlpha::begin(*half, 0.45f, 0.f);
    fade->method = eng::UITweener::Method::EaseIn;
}

// Undoes playLockMove() so that the same lock can be shown closed for another bike: both tweens
// are switched off first, so they can't go on changing the position and alpha restored below them.
void stopLockMove(eng::Object* half, eng::Vec3 origin) {
    if (!half) return;
    if (auto* move = half->getComponent<eng::TweenPosition>()) move->setEnabled(false);
    if (auto* fade = half->getComponent<eng::TweenAlpha>()) fade->setEnabled(false);
    half->transform().setLocalPosition(origin);
    half->transform().setLocalRotation(eng::Quat(1.f, 0.f, 0.f, 0.f));
    for (eng::UIWidget* w : half->getComponentsInChildren<eng::UIWidget>(true)) w->setAlpha(1.f);
}

TurtorialManager* tutorial() { return TurtorialManager::instance; }

} // namespace

void UISelectMoto::awake() {
    instance = this;
    VideoRewardPanels::open(VideoRewardPanels::GARAGE, this);
    // After a reward during the tutorial the next-bike arrow is the step's way on.
    PlatformHooks::get().enableNextMotoButton = [] {
        if (instance && instance->btNext) instance->btNext->setEnabled(true);
    };
}

void UISelectMoto::onDestroy() {
    VideoRewardPanels::close(VideoRewardPanels::GARAGE, this);
    // Only the current panel clears the pointer and the hook; an older one that goes away later
    // must not cut off its successor.
    if (instance == this) {
        instance = nullptr;
        PlatformHooks::get().enableNextMotoButton = nullptr;
    }
}

void UISelectMoto::show() {
    MenuLayout::attachToRoot(&object());
    object().setActive(true);
    // Edge groups take their places now, so whatever looks for a button this frame (the
    // tutorial's highlight) finds it where it is drawn.
    for (eng::UIAnchor* a : object().getComponentsInChildren<eng::UIAnchor>(true)) a->apply();
    // The stored bike id is clamped because it goes on to index the per-bike arrays; the colour
    // index below is clamped for the same reason.
    GlobalData::currentPlayerMotoID = std::clamp(GameData::currentPlayerMoto, 0, GlobalData::playerMotoNum - 1);
    const int id = GlobalData::currentPlayerMotoID;
    GlobalData::currentColorIndex = std::clamp(GameData::motoColorIndex[static_cast<size_t>(id)], 0, GlobalData::motoColorNum - 1);
    if (MotoShowManager* show = MotoShowManager::instance) {
        // A different bike left standing from before is taken down first; if it is already the
        // right one, showMoto() is called without that.
        if (show->currentShowMotoID != id) show->hideCurrentMoto();
        show->showMoto(id);
    }
    refreshColorMarker();
    if (highLight && shadow[static_cast<size_t>(id)]) {
        highLight->transform().setLocalPosition(shadow[static_cast<size_t>(id)]->transform().localPosition());
        // Start and target are set equal so the highlight stands under the bike at once instead of
        // sliding there on opening.
        fromPos = targetPos = highLight->transform().localPosition();
    }
    isChangingMoto = false;
    followTurntable();
    refreshMotoAttribute();
    refreshArrows();
    refreshUI();
    // An upgrade whose time ran out while the panel was closed is finished here, and the widgets
    // are then refreshed again by tickUpgrade() itself.
    tickUpgrade(LocalClock::clockSeconds());
    // The first garage step the player has not passed yet.
    if (TurtorialManager* tm = tutorial()) {
        // At most one hint starts, the earliest step not yet passed. The last two go through
        // helpers that check further conditions, so they may show nothing.
        if (!GameData::hasPassTutorial[2]) tm->onHintStart();
        else if (!GameData::hasPassTutorial[4]) tm->onHintUpgrade();
        else if (!GameData::hasPassTutorial[5]) hintNextMoto();
        else if (!GameData::hasPassTutorial[6]) hintBuySecondMoto();
    }
}

void UISelectMoto::hide() {
    if (eng::Engine* e = eng::Engine::current()) e->destroy(&object());
}

bool UISelectMoto::canBuyShown() const {
    const int id = GlobalData::currentPlayerMotoID;
    // Bikes open in order: bike 0 can always be bought, and bike 3 needs bike 2 at the maximum
    // level. Ownership and money are checked by buyMoto(), not here.
    return id == 0 || (id > 0 && GameData::motoLevel[static_cast<size_t>(id - 1)] > MAX_LEVEL - 1);
}

// Sets the panel to one of four states: locked, owned at full level, owned with an upgrade
// running, or owned and ready for an upgrade. Each branch sets both what it shows and what it
// hides, because the previous bike may have left any other state behind.
void UISelectMoto::refreshUI() {
    const int id = std::clamp(GlobalData::currentPlayerMotoID, 0, GlobalData::playerMotoNum - 1);
    const size_t i = static_cast<size_t>(id);
    setText(motoName, motoNameStr[i]);
    setActive(hintUnlockQuick, false);
    // Hidden up front; only the state in which an upgrade can be started turns it on again.
    if (nextGain) nextGain->object().setActive(false);
    if (GameData::isMotoBuy[i]) {
        const int level = std::clamp(GameData::motoLevel[i], 1, MAX_LEVEL);
        setActive(hintUpgradePrevious, false);
        setActive(unlockObj, false);
        setActive(motoBack, true);
        setActive(btBuy, false);
        setActive(btStart, true);
        setActive(showLevels, true);
        // Level 1 is the unmarked start, so one item lights up for each level above it: level 1
        // shows none, level 3 shows items 0 and 1.
        for (size_t k = 0; k < showLevelItem.size(); ++k) setActive(showLevelItem[k], static_cast<int>(k) <= level - 2);
        if (level >= MAX_LEVEL) {
            setActive(btUpgrade, false);
            setActive(btFinish, false);
            if (upgradeTime) upgradeTime->object().setActive(false);
            setActive(upgradeGlare, false);
        } else if (GameData::isMotoUpgrade[i]) {
            setActive(btUpgrade, false);
            if (upgradeTime) upgradeTime->object().setActive(true);
            setActive(btFinish, true);
            setActive(upgradeGlare, true);
        } else {
            setActive(btUpgrade, true);
            if (upgradeTime) upgradeTime->object().setActive(false);
            setActive(btFinish, false);
            // Prices are looked up by the level being reached, hence level + 1. A negative price
            // is displayed as 0 here, while upgrade() refuses it.
            motoUpgradeCost = MotoData::getUpGradePrice(id, level + 1);
            setText(motoUpgradeCostTXT, std::to_string(std::max(motoUpgradeCost, 0)));
            setActive(upgradeGlare, false);
            if (nextGain) nextGain->object().setActive(true);
        }
        const bool colourOwned = GameData::readIsMotoColorBuy(GlobalData::currentColorIndex);
        // An unowned colour can be previewed on an owned bike but not raced, so the start button
        // stays visible and is only disabled.
        enableButton(btStart, colourOwned);
    } else {
        setActive(upgradeGlare, false);
        setActive(unlockObj, true);
        // The lock halves are shared by all bikes and may still be parted and faded from an
        // earlier unlock.
        stopLockMove(unlock1, lock1OriginPos);
        stopLockMove(unlock2, lock2OriginPos);
        setActive(motoBack, false);
        if (unlockGlare) unlockGlare->object().setActive(false);
        // Ends any unlock still marked as running, so update() won't fill the glare for a bike
        // that is locked.
        isBuyMoto = false;
        motoBuyCost = motoValue[i];
        setText(motoBuyValue, std::to_string(motoBuyCost));
        setActive(btStart, false);
        setActive(btUpgrade, false);
        setActive(btFinish, false);
        setActive(showLevels, false);
        if (upgradeTime) upgradeTime->object().setActive(false);
        setActive(btBuy, true);
        const bool buyable = canBuyShown();
        setActive(hintUpgradePrevious, !buyable);
        // The buy button stays visible for a bike that isn't open yet, but disabled, next to the
        // hint about the previous bike.
        enableButton(btBuy, buyable);
    }
    refreshrewardVideoBt();
}

// Fills the three value bars, their level-up bars and the gain text. Value index 0 is speed, 1
// acceleration time and 3 braking distance. Each figure is read for the current level and the next
// one, and the level-up bar shows where the next level would take it.
void UISelectMoto::refreshMotoAttribute() {
    const int id = std::clamp(GlobalData::currentPlayerMotoID, 0, GlobalData::playerMotoNum - 1);
    const size_t i = static_cast<size_t>(id);
    const int level = std::clamp(GameData::motoLevel[i], 1, MAX_LEVEL);
    // At the maximum level the next level is the same one, so both bars of a pair match and the
    // gains come out as zero.
    const int nextLevel = std::min(level + 1, MAX_LEVEL);
    const bool owned = GameData::isMotoBuy[i];
    // Speed is shown against the fastest bike of the range; acceleration time and braking distance
    // (shorter is better) against the bike's own level-1 value.
    const float speed = MotoData::getCurrentMotoValue(id, 0, level);
    const float speedNext = MotoData::getCurrentMotoValue(id, 0, nextLevel);
    const float speedBest = MotoData::getMaxValue(9, 0);
    // A table maximum of zero or less gives an empty bar instead of a division by zero.
    setBar(progressBarSpeed, speedBest > 0 ? speed / speedBest : 0.f);
    setBar(progressBarSpeedLevelUp, speedBest > 0 ? speedNext / speedBest : 0.f);
    // The displayed speed is the table value times 1.5, as in the gain text below; the bars don't
    // need the factor, since it would cancel out.
    setText(speedValue, fixed(speed * 1.5f, 0) + "km/h");

    const float accel = MotoData::getCurrentMotoValue(id, 1, level);
    const float accelNext = MotoData::getCurrentMotoValue(id, 1, nextLevel);
    const float accelBase = MotoData::getBaseValue(id, 1);
    const float accelBest = MotoData::getMaxValue(9, 1);
    // Turns a shorter-is-better time into a growing bar that is full when the best time is
    // reached. With a base of 5 s and a best of 3 s, 5 s gives (3 + 5 - 5) / 5 = 0.6, 4 s gives
    // 0.8 and 3 s gives 1. The braking bar works the same way.
    setBar(progressBarSpeedTime, accelBase > 0 ? (accelBest + accelBase - accel) / accelBase : 0.f);
    setBar(progressBarSpeedTimeLevelUp, accelBase > 0 ? (accelBase - accelNext + accelBest) / accelBase : 0.f);
    setText(speedTimeValue, fixed(accel, 1) + "s");

    const float brake = MotoData::getCurrentMotoValue(id, 3, level);
    const float brakeNext = MotoData::getCurrentMotoValue(id, 3, nextLevel);
    const float brakeBase = MotoData::getBaseValue(id, 3);
    const float brakeBest = MotoData::getMaxValue(9, 3);
    setBar(progressBarBrakeDis, brakeBase > 0 ? (brakeBest + brakeBase - brake) / brakeBase : 0.f);
    setBar(progressBarBrakeDisLevelUp, brakeBase > 0 ? (brakeBase - brakeNext + brakeBest) / brakeBase : 0.f);
    setText(brakeDisValue, fixed(brake, 0) + "m");

    for (eng::UIProgressBar* bar : {progressBarSpeedLevelUp, progressBarSpeedTimeLevelUp, progressBarBrakeDisLevelUp})
        if (bar) bar->object().setActive(owned);
    // Shorter times and distances are the gain, so they show as minus.
    // Appended piece by piece: a literal in front of a temporary string trips GCC 12's -Wrestrict.
    std::string gain = "+";
    gain += fixed((speedNext - speed) * 1.5f, 0);
    gain += " km/h   -";
    gain += fixed(accel - accelNext, 2);
    gain += " s   -";
    gain += fixed(brake - brakeNext, 1);
    gain += " m";
    setText(nextGain, gain);
}

void UISelectMoto::refreshArrows() {
    const int id = GlobalData::currentPlayerMotoID;
    // There is no wrap-around, so the first bike has no previous arrow and the last one has no
    // next arrow.
    setActive(btPrevious, id > 0);
    setActive(btNext, id < GlobalData::playerMotoNum - 1);
}

void UISelectMoto::refreshColorMarker() {
    if (MotoShowManager::instance) MotoShowManager::instance->refreshMotoColor();
    const int c = std::clamp(GlobalData::currentColorIndex, 0, GlobalData::motoColorNum - 1);
    const size_t ci = static_cast<size_t>(c);
    if (colorHighLight && btColor[ci]) colorHighLight->transform().setLocalPosition(btColor[ci]->transform().localPosition());
    // A colour is offered only on a bike the player owns, and only while that colour isn't bought.
    const bool offer = GameData::isMotoBuy[static_cast<size_t>(GlobalData::currentPlayerMotoID)] && !GameData::readIsMotoColorBuy(c);
    if (btBuyColor) {
        btBuyColor->object().setActive(offer);
        // One button serves all colours and moves to the place kept for the selected one.
        if (offer) btBuyColor->transform().setLocalPosition({btBuyPos[ci].x, btBuyPos[ci].y, 0.f});
    }
}

void UISelectMoto::refreshrewardVideoBt() {
    if (!btRewardVideo) return;
    if (!Platform::canShowVideoBt()) {
        btRewardVideo->object().setActive(false);
        return;
    }
    btRewardVideo->object().setActive(true);
    const bool ready = GlobalData::canPressVedioReward;
    btRewardVideo->setEnabled(ready);
    // The first six videos of a day pay gold, later ones money.
    const int count = GameData::rewardVideoCount;
    // Two pairs of backgrounds, ready and waiting: 0 and 1 while the count is 0 to 5, 2 and 3 from
    // 6 on. At most one is active, so a count of 5 still shows the gold pair and 6 the money pair.
    setActive(videoBack[0], ready && count < 6);
    setActive(videoBack[2], ready && count >= 6);
    setActive(videoBack[1], !ready && count <= 5);
    setActive(videoBack[3], !ready && count > 5);
}

void UISelectMoto::tellTutorialClick() {
    if (TurtorialManager* tm = tutorial()) tm->onButtonClick();
}

void UISelectMoto::changeMoto(bool next) {
    MenuLayout::pressSound();
    int id = GlobalData::currentPlayerMotoID;
    if (next && id <= GlobalData::playerMotoNum - 2) ++id;
    else if (!next && id > 0) --id;
    // At either end of the range the id hasn't moved, and nothing is refreshed or saved.
    if (id == GlobalData::currentPlayerMotoID) return;
    const size_t i = static_cast<size_t>(id);
    // Taken from where the highlight is now, even in the middle of a slide, so quick presses don't
    // make it jump.
    if (highLight) fromPos = highLight->transform().localPosition();
    GlobalData::currentPlayerMotoID = id;
    // Only an owned bike becomes the one the player rides; browsing past locked ones changes nothing.
    if (GameData::isMotoBuy[i]) {
        GameData::setCurrentPlayerMotoID(id);
        GameData::saveData();
    }
    // Must be set before refreshUI(), which reads the selected colour to decide whether the start
    // button is enabled.
    GlobalData::currentColorIndex = std::clamp(GameData::motoColorIndex[i], 0, GlobalData::motoColorNum - 1);
    refreshArrows();
    refreshUI();
    refreshMotoAttribute();
    if (MotoShowManager* show = MotoShowManager::instance) {
        show->hideCurrentMoto();
        show->showMoto(id);
    }
    // Comes after showMoto(), so that the colour is refreshed with the new bike already selected
    // and on show.
    refreshColorMarker();
    if (shadow[i]) targetPos = shadow[i]->transform().localPosition();
    // Restarts the slide; update() carries t from 0 to 1 and then clears isChangingMoto.
    t = 0.f;
    isChangingMoto = true;
    tickUpgrade(LocalClock::clockSeconds());
    tellTutorialClick();
    if (!GameData::hasPassTutorial[6]) hintBuySecondMoto();
}

void UISelectMoto::askMissing(bool gold) {
    if (UIControlInMainMenu* menu = UIControlInMainMenu::instance) {
        // The flags are set before the pop-up is requested. isShowPopWindow also keeps
        // hintNextMoto() quiet in the meantime.
        menu->isShowPopWindow = true;
        if (gold) menu->isShowGoldNotEnoughPop = true;
        else menu->isShowMoneyNotEnoughPop = true;
    }
    MainMenuGameControl::showPopWindow();
    disableControl();
    if (UIPublic::instance) UIPublic::instance->disableControl();
}

void UISelectMoto::buyMoto() {
    MenuLayout::pressSound();
    tellTutorialClick();
    const int id = GlobalData::currentPlayerMotoID;
    const size_t i = static_cast<size_t>(id);
    // isBuyMoto covers the time while the glare fills, so a second press can't start another
    // purchase.
    if (GameData::isMotoBuy[i] || !canBuyShown() || isBuyMoto) return;
    motoBuyCost = motoValue[i];
    if (GameData::currentMoney < motoBuyCost) {
        askMissing(false);
        return;
    }
    GameData::setMoney(GameData::currentMoney - motoBuyCost);
    if (UIPublic::instance) UIPublic::instance->refreshMoneyAndGold();
    GameData::setIsMotoBuy(id, true);
    GameData::setHasMotoNum(GameData::hasMotoNum + 1);
    // Uses the count just raised: the second bike reaches tier 0, the fifth tier 1 and the tenth
    // tier 2.
    raiseTier(5, tierFor(GameData::hasMotoNum, std::array<int, 3>{2, 5, 10}));
    // The purchase is saved before the animation begins, so leaving during the unlock doesn't lose
    // the bike.
    GameData::saveData();
    // The unlock: the glare fills, the lock springs open, then the bike is the player's.
    isBuyMoto = true;
    if (unlockGlare) {
        unlockGlare->object().setActive(true);
        unlockGlare->fillAmount = 0.f;
    }
    // Controls stay off until completeBuy(). refreshUI() is also left to it, because calling it
    // now would remove the lock before it has opened.
    disableControl();
    if (UIPublic::instance) UIPublic::instance->disableControl();
    // The bike is owned from here on, which lets the level-up bars appear.
    refreshMotoAttribute();
}

void UISelectMoto::completeBuy() {
    // Runs after the lock has opened: the data already says the bike is owned, so this refresh
    // changes the panel from locked to owned.
    refreshUI();
    enableControl();
    if (UIPublic::instance) UIPublic::instance->enableControl();
    // Owning the second bike opens the quick race.
    if (GlobalData::currentPlayerMotoID == 1 && hintUnlockQuick) {
        hintUnlockQuick->setActive(true);
        invoke("hideUnlockQuick", 1.f, [this] { setActive(hintUnlockQuick, false); });
    }
}

void UISelectMoto::upgrade() {
    MenuLayout::pressSound();
    tellTutorialClick();
    const int id = GlobalData::currentPlayerMotoID;
    const size_t i = static_cast<size_t>(id);
    const int level = GameData::motoLevel[i];
    // One upgrade at a time per bike; other bikes may have their own running, since the flag and
    // the start time are kept for each bike.
    if (level > MAX_LEVEL - 1 || !GameData::isMotoBuy[i] || GameData::isMotoUpgrade[i]) return;
    motoUpgradeCost = MotoData::getUpGradePrice(id, level + 1);
    // A negative price or time means the table has no such level, so the method stops before money
    // is taken.
    if (motoUpgradeCost < 0 || MotoData::getUpGradeTime(id, level + 1) < 0) {
        eng::Log::errorf("UISelectMoto: the bike table has no upgrade of bike {} to level {}", id, level + 1);
        return;
    }
    if (GameData::currentMoney < motoUpgradeCost) {
        askMissing(false);
        return;
    }
    GameData::setMoney(GameData::currentMoney - motoUpgradeCost);
    GameData::startMotoUpgrade(id, LocalClock::clockSeconds());
    GameData::setUpgradeNum(GameData::upgradeNum + 1);
    raiseTier(7, tierFor(GameData::upgradeNum, std::array<int, 5>{5, 10, 20, 40, 50}));
    GameData::saveData();
    refreshUI();
    refreshMotoAttribute();
    // Fills in the remaining time and the gold price at once instead of leaving old texts until
    // the next frame.
    tickUpgrade(LocalClock::clockSeconds());
    if (UIPublic::instance) UIPublic::instance->refreshMoneyAndGold();
}

// Advances the selected bike's upgrade to the given time, finishes it when no time is left, and
// writes the countdown and the gold price. Only the start time is stored and the rest is worked
// out from the clock, so time also counts while the panel is closed.
void UISelectMoto::tickUpgrade(std::int64_t now) {
    const int id = GlobalData::currentPlayerMotoID;
    if (id < 0 || id >= GlobalData::playerMotoNum) return;
    const size_t i = static_cast<size_t>(id);
    if (!GameData::isMotoUpgrade[i]) return;
    const int level = GameData::motoLevel[i];
    const std::int64_t total = MotoData::getUpGradeTime(id, std::min(level + 1, MAX_LEVEL));
    std::int64_t start = GameData::startUpgradeTime[i];
    if (start > now) {
        // The clock was set back past the start: count on from now instead of freezing the upgrade
        // until the clock catches up again.
        eng::Log::errorf("UISelectMoto: upgrade of bike {} started in the future ({} > {}); counting from now", id, start, now);
        GameData::setStartUpgradeTime(id, now);
        GameData::saveData();
        start = now;
    }
    std::int64_t left = GameData::upgradeTimeLeft(std::max<std::int64_t>(total, 0), start, now);
    // A bike already at the maximum level has nothing to wait for, so a leftover upgrade flag is
    // settled here as well.
    if (left <= 0 || level >= MAX_LEVEL) {
        // Must come before the refreshes, which read the level and the upgrade flag it changes.
        GameData::finishMotoUpgrade(id);
        GameData::saveData();
        refreshMotoAttribute();
        refreshUI();
        hintNextMoto();
        // The remainder may be negative, or positive at the maximum level; zero makes the texts
        // below read 00:00:00 and 0.
        left = 0;
    }
    setText(upgradeTime, formatTime(left));
    motoFinishUpCost = finishCost(left);
    setText(finishCostTXT, std::to_string(motoFinishUpCost));
}

std::string UISelectMoto::formatTime(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(seconds, 0);
    char buf[48];
    // Hours aren't wrapped into days: 3725 seconds give 01:02:05 and 360000 give 100:00:00.
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return buf;
}

int UISelectMoto::finishCost(std::int64_t left) {
    if (left <= 0) return 0;
    // Rounds up, so any started unit of time costs a whole gold piece. If timeValuePerGold were
    // 60, 60 seconds would cost 1 and 61 seconds (61 + 59) / 60 = 2.
    return static_cast<int>((left + timeValuePerGold - 1) / timeValuePerGold);
}

void UISelectMoto::finishUpgrade() {
    MenuLayout::pressSound();
    const int id = GlobalData::currentPlayerMotoID;
    const size_t i = static_cast<size_t>(id);
    // The price follows the clock: take it now, not from the last frame.
    tickUpgrade(LocalClock::clockSeconds());
    // The tick above may have just finished the upgrade by itself, in which case no gold is taken.
    if (!GameData::isMotoUpgrade[i]) return;
    if (GameData::currentGold < motoFinishUpCost) {
        askMissing(true);
        return;
    }
    GameData::setGold(GameData::currentGold - motoFinishUpCost);
    GameData::finishMotoUpgrade(id);
    GameData::saveData();
    refreshMotoAttribute();
    refreshUI();
    hintNextMoto();
    if (UIPublic::instance) UIPublic::instance->refreshMoneyAndGold();
}

void UISelectMoto::changeColor(int index) {
    MenuLayout::pressSound();
    if (index < 0 || index >= GlobalData::motoColorNum) return;
    // Selecting a colour works as a preview whether or not it is owned; only an owned one is
    // stored for the bike below.
    GlobalData::currentColorIndex = index;
    refreshColorMarker();
    refreshUI();
    if (GameData::readIsMotoColorBuy(index)) {
        GameData::setMotoColorIndex(GlobalData::currentPlayerMotoID, index);
        GameData::saveData();
    }
}

void UISelectMoto::buyColor() {
    MenuLayout::pressSound();
    const int c = GlobalData::currentColorIndex;
    if (c < 0 || c >= GlobalData::motoColorNum || GameData::readIsMotoColorBuy(c)) return;
    if (GameData::currentGold < colorCost) {
        askMissing(true);
        return;
    }
    GameData::setGold(GameData::currentGold - colorCost);
    GameData::setIsMotoColorBuy(c, true);
    // The bought colour also becomes this bike's stored colour, so it needn't be selected again.
    GameData::setMotoColorIndex(GlobalData::currentPlayerMotoID, c);
    GameData::setBuyColorNum(GameData::buyColorNum + 1);
    raiseTier(6, tierFor(GameData::buyColorNum, std::array<int, 4>{1, 2, 3, 4}));
    if (UIPublic::instance) UIPublic::instance->refreshMoneyAndGold();
    GameData::saveData();
    refreshColorMarker();
    refreshUI();
}

void UISelectMoto::playVideo() {
    MenuLayout::pressSound();
    // Counted and saved before the video is started; refreshrewardVideoBt() picks its background
    // from this count.
    GameData::setRewardVideoCount(GameData::rewardVideoCount + 1);
    GameData::saveData();
    Platform::playRewardVideo();
}

void UISelectMoto::startGame() {
    MenuLayout::pressSound();
    const int id = GlobalData::currentPlayerMotoID;
    // Checked here again, apart from the button's own state, so a race can't start with a bike or
    // colour that isn't owned.
    if (!GameData::isMotoBuy[static_cast<size_t>(id)] || !GameData::readIsMotoColorBuy(GlobalData::currentColorIndex)) return;
    GameData::setCurrentPlayerMotoID(id);
    GameData::saveData();
    tellTutorialClick();
    Loading::loadLevel("Racing");
}

void UISelectMoto::enableControl() {
    refreshrewardVideoBt();
    for (eng::UIButton* b : {btUpgrade, btNext, btPrevious, btFinish, btBuyColor}) enableButton(b, true);
    for (eng::UIButton* b : btColor) enableButton(b, true);
    // Start and buy aren't simply switched on: each gets back the condition refreshUI() gave it,
    // or a locked bike could be bought too early. The video button follows its own readiness in
    // the same way.
    enableButton(btStart, GameData::readIsMotoColorBuy(GlobalData::currentColorIndex));
    enableButton(btBuy, canBuyShown());
}

void UISelectMoto::disableControl() {
    for (eng::UIButton* b : {btUpgrade, btNext, btPrevious, btFinish, btBuyColor, btStart, btBuy, btRewardVideo}) enableButton(b, false);
    for (eng::UIButton* b : btColor) enableButton(b, false);
}

void UISelectMoto::hintNextMoto() {
    if (UIPopWindow::instance) return;
    if (UIControlInMainMenu::instance && UIControlInMainMenu::instance->isShowPopWindow) return;
    // Applies only while bike 0 is selected at full level and bike 1 isn't bought yet, the moment
    // at which bike 1 has become available.
    if (GlobalData::currentPlayerMotoID != 0 || GameData::motoLevel[0] != MAX_LEVEL || GameData::isMotoBuy[1]) return;
    if (TurtorialManager* tm = tutorial()) tm->onHintNextMoto();
}

void UISelectMoto::hintBuySecondMoto() {
    // The counterpart of hintNextMoto() once the player has moved on to bike 1.
    if (GlobalData::currentPlayerMotoID != 1 || GameData::isMotoBuy[1] || GameData::motoLevel[0] != MAX_LEVEL) return;
    if (TurtorialManager* tm = tutorial()) tm->onHintBuySecondMoto();
}

// Keeps the overBike object over the turntable as the camera sees it, by going from world to
// screen, to the UI root and then to its parent's own space. If a needed object is missing, it
// stays where it was.
void UISelectMoto::followTurntable() {
    eng::Camera* cam = eng::Camera::main();
    eng::Transform* table = MainMenuGameControl::instance && MainMenuGameControl::instance->garage
                                ? MainMenuGameControl::instance->garage->motoShowPlatform
                                : nullptr;
    auto* widget = overBike ? overBike->getComponentInParent<eng::UIWidget>() : nullptr;
    eng::UIRoot* root = widget ? widget->root() : nullptr;
    if (!root && MainMenuGameControl::instance) root = MainMenuGameControl::instance->thisRoot;
    if (!overBike || !cam || !table || !root) return;
    // Half a metre above the turntable: about the middle of a bike standing on it.
    const eng::Vec3 screen = cam->worldToScreenPoint(table->position() + eng::Vec3(0.f, 0.5f, 0.f));
    // A depth of zero or less means the point isn't in front of the camera, and its projection
    // would be meaningless.
    if (screen.z <= 0.f) return;
    const eng::Vec2 local = root->screenToLocal({screen.x, screen.y});
    const eng::Vec3 parentLocal = overBike->transform().parent()
                                      ? overBike->transform().parent()->inverseTransformPoint(root->transform().transformPoint({local.x, local.y, 0.f}))
                                      : eng::Vec3(local.x, local.y, 0.f);
    // Never over the side cards: the middle stays inside the 4:3 width.
    overBike->transform().setLocalPosition({std::clamp(parentLocal.x, -100.f, 100.f), std::clamp(parentLocal.y, -60.f, 80.f), 0.f});
}

void UISelectMoto::update() {
    followTurntable();
    const float dt = frameTime();
    if (isBuyMoto && unlockGlare) {
        // Capped at 1 so that a long frame can't overfill it, and scaled by the frame time so the
        // speed doesn't depend on the frame rate.
        unlockGlare->fillAmount = std::min(1.f, unlockGlare->fillAmount + dt * unlockFillAmountChangeSpeed);
        if (unlockGlare->fillAmount >= 1.f) {
            // Cleared before the follow-up is scheduled, so completeBuy() is invoked once and not
            // on every later frame.
            isBuyMoto = false;
            playLockMove(unlock1, 60.f);
            playLockMove(unlock2, -60.f);
            // The half second outlasts the 0.45 s lock tweens, so the panel changes only after the
            // halves have parted.
            invoke("completeBuy", 0.5f, [this] { completeBuy(); });
        }
    } else if (isBuyMoto) {
        // Without a glare there is nothing to fill, but completeBuy() must still run, since it is
        // what gives the controls back.
        isBuyMoto = false;
        invoke("completeBuy", 0.5f, [this] { completeBuy(); });
    }
    if (GameData::isMotoUpgrade[static_cast<size_t>(std::clamp(GlobalData::currentPlayerMotoID, 0, 9))])
        tickUpgrade(LocalClock::clockSeconds());
    if (isChangingMoto && highLight) {
        t += highLightMoveSpeed * dt;
        const float k = std::clamp(t, 0.f, 1.f);
        // A straight blend from start to target. With k clamped to 1, the last step lands exactly
        // on the target even if t overshoots.
        highLight->transform().setLocalPosition(fromPos + (targetPos - fromPos) * k);
        if (t >= 1.f) isChangingMoto = false;
    }
}
