/*
 * Builds a row of seven day cards and pays the reward of the day the host offers. show() writes
 * the amounts and calls refreshBt(), which asks Platform for the day and the claim count, marks
 * the collected cards and enables at most one claim button. All cards share the handler
 * getBonus(), which pays by currentDay, so refreshBt() has to run before a press can pay. A claim
 * then changes the balance, the paid flag, the save and the host's calendar, and a last
 * refreshBt() redraws the cards.
 */
#include "game/frontend/UIDailyBonus.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIBuild.h"
#include "game/frontend/MainMenuGameControl.h"
#include "game/frontend/MenuLayout.h"
#include "game/frontend/UIControlInMainMenu.h"
#include "game/frontend/UIPublic.h"
#include "game/gamedata/AchievementData.h"
#include "game/gamedata/GameData.h"
#include "game/host/Platform.h"
#include "game/race/AudioController.h"

UIDailyBonus* UIDailyBonus::instance = nullptr;

namespace {
namespace UB = eng::UIBuild;
using eng::Color;
using eng::Vec2;

const Color CARD{0.23f, 0.29f, 0.42f, 1.f};
const Color GOLD_TINT{1.f, 0.84f, 0.3f, 1.f};
constexpr Vec2 CARD_SIZE{78, 156};
constexpr float CARD_STEP = 86.f;

// Day indices start at 0 and captions at 1, so index 2 reads "day3".
std::string dayText(int day) { return "day" + std::to_string(day + 1); }
} // namespace

eng::Object* UIDailyBonus::create(eng::Object* parent) {
    eng::Object* o = eng::createObject("UIDailyBonus", parent);
    auto* b = o->addComponent<UIDailyBonus>();
    const int d = MenuLayout::DEPTH_DIALOG;
    eng::Object* p = &UB::dialog(o, "dialog", {624, 300}, "DAILY BONUS", d)->object();
    UB::label(p, "subtitle", "Come back every day for a bigger prize", 18, UB::TEXT_DIM, {0, 84}, d + 2);
    for (int i = 0; i < DAY_COUNT; ++i) {
        const auto k = static_cast<size_t>(i);
        // Index 3 is the middle card at x = 0; index 0 lands at (0 - 3) * 86 = -258 and index 6 at
        // 258.
        const float x = (static_cast<float>(i) - 3.f) * CARD_STEP;
        eng::UIButton* card = UB::button(p, "btGet[" + std::to_string(i) + "]", "", CARD_SIZE, CARD, [b] { b->getBonus(); },
                                         {x, -30}, d + 2);
        card->pressedScale = 0.95f;
        b->btGet[k] = card;
        eng::Object* c = &card->object();
        b->daysIcon[k] = UB::label(c, "daysIcon[" + std::to_string(i) + "]", dayText(i), 18, UB::TEXT, {0, 56}, d + 4, true);
        const bool money = isMoneyDay(i);
        UB::sprite(c, "rewardIcon", {44, 44}, money ? GOLD_TINT : Color(0.55f, 0.85f, 1.f, 1.f), {0, 8}, d + 4,
                   money ? eng::UIArt::coin(64) : eng::UIArt::gem(64));
        b->bonusValueTXT[k] = UB::label(c, "bonusValueTXT[" + std::to_string(i) + "]", "", 18, GOLD_TINT, {0, -44}, d + 4, true);
        eng::UISprite* mark = UB::sprite(c, "getIcon[" + std::to_string(i) + "]", {54, 54}, Color(0.35f, 0.95f, 0.45f, 1.f),
                                         {0, 8}, d + 6, eng::UIArt::checkmark(64));
        b->getIcon[k] = &mark->object();
    }
    b->btClose = UB::iconButton(p, "btClose", eng::UIArt::cross(64), 44, Color(0.8f, 0.25f, 0.2f, 1.f), [b] { b->close(); },
                                {292, 130}, d + 3);
    o->setActive(false);
    return o;
}

void UIDailyBonus::awake() { instance = this; }

void UIDailyBonus::onDestroy() {
    // A newer dialog may already have registered itself in awake(), so only the registered one
    // clears the pointer.
    if (instance == this) instance = nullptr;
}

void UIDailyBonus::show() {
    MenuLayout::attachToRoot(&object());
    object().setActive(true);
    for (int i = 0; i < DAY_COUNT; ++i)
        // GCC 12 wrongly reports this string copy as overlapping (a known false positive of -Wrestrict).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
        if (auto* l = bonusValueTXT[static_cast<size_t>(i)]) l->setText("x" + std::to_string(bonusValue[static_cast<size_t>(i)]));
#pragma GCC diagnostic pop
    refreshBt();
}

// The object is destroyed, not just switched off, so the next showing needs a newly created
// dialog.
void UIDailyBonus::hide() { eng::destroy(&object()); }

void UIDailyBonus::refreshBt() {
    currentDay = Platform::getDailyBonusDay();
    hasGetDay = Platform::getBonusAlreadyGetCount();
    // -1 is a valid answer meaning nothing to claim and passes without a log line; 7 or -2 is
    // logged and then handled as -1.
    if (currentDay >= DAY_COUNT || currentDay < -1) {
        eng::Log::errorf("UIDailyBonus: the host offers day {}, outside the calendar; nothing to claim", currentDay);
        currentDay = -1;
    }
    // Everything goes off first, so the single button enabled at the end is the only one that can
    // be pressed.
    for (eng::UIButton* bt : btGet)
        if (bt) bt->setEnabled(false);

    // Collected up to `lastCollected`, claimable at `claimable` (-1: none), "day N" after.
    int lastCollected = -1;
    int claimable = -1;
    // With no day on offer the count alone decides: 9 claims give (9 - 1) % 7 = 1, so the first
    // two cards of the second week are marked.
    if (currentDay == -1) {
        // The host counts the claims it has seen; after the week's k-th claim days 1..k are
        // collected (a count of 7 marks the whole week, none or a negative count marks nothing).
        lastCollected = hasGetDay > 0 ? (hasGetDay - 1) % DAY_COUNT : -1;
    } else if (GameData::hasGetDailyBonus) {
        // Already paid today: a host that still offers the day (no host offers day 0 forever)
        // must not pay twice, so the day shows as collected.
        lastCollected = currentDay;
    } else {
        // If index 3 is offered, cards 0 to 2 are marked, card 3 reads "claim" and the rest keep
        // their day names. Index 0 gives -1 here and marks nothing.
        lastCollected = currentDay - 1;
        claimable = currentDay;
    }
    for (int i = 0; i < DAY_COUNT; ++i) {
        const auto k = static_cast<size_t>(i);
        const bool collected = i <= lastCollected;
        if (getIcon[k]) getIcon[k]->setActive(collected);
        if (daysIcon[k]) {
            daysIcon[k]->object().setActive(!collected);
            daysIcon[k]->setText(i == claimable ? "claim" : dayText(i));
        }
        if (btGet[k]) MenuLayout::paintButton(btGet[k], i == claimable ? UB::ACCENT : CARD);
    }
    // The test for -1 has to come before the array access, as it would otherwise become a huge
    // index.
    if (claimable >= 0 && btGet[static_cast<size_t>(claimable)]) btGet[static_cast<size_t>(claimable)]->setEnabled(true);
}

// The claim buttons come back through refreshBt() and not by enabling them all, so collected and
// future days stay closed.
void UIDailyBonus::enableControl() {
    if (btClose) btClose->setEnabled(true);
    refreshBt();
}

void UIDailyBonus::disableControl() {
    if (btClose) btClose->setEnabled(false);
    for (eng::UIButton* bt : btGet)
        if (bt) bt->setEnabled(false);
}

void UIDailyBonus::getBonus() {
    MenuLayout::pressSound();
    const int day = currentDay;
    // A repeated press after a payment stops here, because the flag is set by then.
    if (day < 0 || day >= DAY_COUNT || GameData::hasGetDailyBonus) return;
    const int amount = bonusValue[static_cast<size_t>(day)];
    // The day index picks the currency as well as the amount: index 2 adds 3000 money, index 3
    // adds 15 gold.
    if (isMoneyDay(day)) GameData::setMoney(GameData::currentMoney + amount);
    else GameData::setGold(GameData::currentGold + amount);
    refreshBt();
    // The count the host had before it learns of this claim.
    AchievementData::applyDailyBonus(Platform::getBonusAlreadyGetCount());
    // Set before saveData(), so the new balance and the paid flag go into the same save, and
    // before the last refreshBt(), which reads it.
    GameData::setHasGetDailyBonus(true);
    GameData::saveData();
    Platform::setDailyBonusDay();
    if (UIPublic::instance) {
        UIPublic::instance->refreshMoneyAndGold();
        UIPublic::instance->showAchievementHint();
    }
    // If the host still offers the day, the flag now shows it as collected; if it answers -1, its
    // claim count decides.
    refreshBt();
}

void UIDailyBonus::close() {
    MenuLayout::pressSound();
    // When the menu controller exists it takes part in the closing; without it the dialog removes
    // itself.
    if (UIControlInMainMenu::instance) MainMenuGameControl::hideDailyBonus();
    else hide();
}
