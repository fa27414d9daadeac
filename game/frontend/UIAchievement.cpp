/*
 * Builds a scrolling list of eight achievement rows and keeps it in step with the player's saved
 * counts. create() makes the widgets once and leaves the panel inactive; show() then reads the
 * counts and calls refreshUI(), which sorts the row indexes into three lists and lets placeItems()
 * put the rows in that order. A claim button goes through getBonus(j), which claims one tier,
 * redraws and saves. An achievement's index j stays the same in all the arrays, while its row's
 * object name changes with its place in the list.
 */
#include "game/frontend/UIAchievement.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIBuild.h"
#include "game/frontend/MainMenuGameControl.h"
#include "game/frontend/MenuLayout.h"
#include "game/frontend/UIPublic.h"
#include "game/gamedata/AchievementData.h"
#include "game/gamedata/GameData.h"
#include "game/host/Platform.h"
#include "game/race/AudioController.h"

#include <algorithm>

UIAchievement* UIAchievement::instance = nullptr;

namespace {
namespace UB = eng::UIBuild;
using eng::Color;
using eng::Vec2;

// Rows are 62 high in cells of 68, which leaves a gap of 6 between neighbours.
constexpr float ROW_HEIGHT = 68.f;
constexpr Vec2 ROW_SIZE{600, 62};
const Color GOLD_TINT{1.f, 0.84f, 0.3f, 1.f};

std::string indexed(const char* field, int j) { return std::string(field) + "[" + std::to_string(j) + "]"; }

// The zero padding makes alphabetic order equal numeric order: 2 gives "item02", which sorts
// before "item10".
std::string itemName(int position) {
    std::string n = std::to_string(position);
    return "item" + (n.size() < 2 ? "0" + n : n);
}
} // namespace

eng::Object* UIAchievement::create(eng::Object* parent) {
    eng::Object* o = eng::createObject("UIAchievement", parent);
    auto* a = o->addComponent<UIAchievement>();
    eng::Object* content = MenuLayout::fullScreenFrame(o, "ACHIEVEMENTS");
    const int d = MenuLayout::DEPTH_PANEL + 2;
    // The list fills the space under the title; it scrolls when the window is short of rows.
    eng::UIScrollView* view = UB::scrollView(content, "scroll", {600, 344}, eng::UIScrollView::Movement::Vertical, {0, -54}, 1);
    a->scroll = &view->transform();
    // The view is 344 high, so its top edge is at 172; the grid starts half a cell lower, at 138,
    // to keep the first row wholly inside.
    eng::UIGrid* grid = UB::grid(view->content(), "grid", {ROW_SIZE.x, ROW_HEIGHT}, 0, eng::UIGrid::Arrangement::Vertical,
                                 {0, 172 - ROW_HEIGHT / 2});
    // placeItems() reorders the rows just by renaming them, so it depends on this sorting by name.
    grid->sorting = eng::UIGrid::Sorting::Alphabetic;
    // The two lock pictures are drawn by the game's own art rather than loaded.
    a->lockTexture = eng::UIArt::padlock(64);
    a->unlockTexture = eng::UIArt::trophy(64);

    for (int j = 0; j < AchievementCount; ++j) {
        const auto k = static_cast<size_t>(j);
        eng::UISprite* row = UB::roundedPanel(&grid->object(), itemName(j), ROW_SIZE, Color(0.2f, 0.25f, 0.36f, 0.95f),
                                              Color(0.13f, 0.16f, 0.24f, 0.95f), {0, 0}, d, 14, false);
        eng::Object* r = &row->object();
        a->item[k] = r;
        a->lockIcon[k] = UB::texture(r, indexed("lockIcon", j), a->lockTexture, {44, 44}, {-266, 0}, d + 2);
        eng::UILabel* desc = UB::label(r, indexed("description", j), "", 19, UB::TEXT, {-232, 12}, d + 2, true);
        // With the pivot on the left edge the text runs right from x -232; a width of 330 ends it
        // at 98, short of the gem, whose left edge is at 104.
        desc->pivot = {0.f, 0.5f};
        // Long texts shrink to stay clear of the reward.
        desc->overflow = eng::UILabel::Overflow::ShrinkContent;
        desc->width = 330;
        desc->height = 26;
        a->description[k] = desc;
        // The bar is 230 wide around -117, so it spans -232 to -2 and its count text starts just
        // past it at 8.
        a->progress[k] = UB::progressBar(r, indexed("progress", j), {230, 12}, Color(0.08f, 0.1f, 0.15f, 1.f), UB::ACCENT,
                                         {-117, -14}, d + 2);
        eng::UILabel* pt = UB::label(r, indexed("progressTXT", j), "", 16, UB::TEXT_DIM, {8, -14}, d + 2);
        pt->pivot = {0.f, 0.5f};
        a->progressTXT[k] = pt;
        UB::sprite(r, "rewardIcon", {28, 28}, Color(0.55f, 0.85f, 1.f, 1.f), {118, 0}, d + 2, eng::UIArt::gem(64));
        eng::UILabel* bv = UB::label(r, indexed("bonusValueTXT", j), "", 20, GOLD_TINT, {136, 0}, d + 2, true);
        bv->pivot = {0.f, 0.5f};
        a->bonusValueTXT[k] = bv;
        // The handler keeps j, the achievement's own index, so it still claims the right one after
        // the rows have been reordered.
        a->btGetBonus[k] = UB::button(r, indexed("btGetBonus", j), "Claim", {100, 44}, UB::ACCENT, [a, j] { a->getBonus(j); },
                                      {240, 0}, d + 2);
    }
    o->setActive(false);
    return o;
}

void UIAchievement::awake() { instance = this; }

// The pointer is cleared only if it still names this panel, so a newer panel that has taken it
// over is not lost.
void UIAchievement::onDestroy() {
    if (instance == this) instance = nullptr;
}

void UIAchievement::show() {
    MenuLayout::attachToRoot(&object());
    object().setActive(true);
    thisRoot = MainMenuGameControl::instance ? MainMenuGameControl::instance->thisRoot : nullptr;
    if (scroll) MenuLayout::applyWideScreenRule(*scroll, thisRoot);
    readProgress();
    refreshUI();
}

// The object is destroyed, not just hidden, so opening the panel again needs a new create().
void UIAchievement::hide() { eng::destroy(&object()); }

void UIAchievement::readProgress() {
    // Daily bonuses: the host's count of claims (none without a host, which answers -1).
    currentData = {std::max(0, Platform::getBonusAlreadyGetCount()), GameData::bestSpeed, GameData::gameLength,
                   GameData::completeRaceNum,               GameData::raceGetMoney,   GameData::hasMotoNum,
                   GameData::buyColorNum,                   GameData::upgradeNum};
}

void UIAchievement::refreshUI() {
    canGetIndexList.clear();
    normalIndexList.clear();
    completeIndexList.clear();
    for (int j = 0; j < AchievementCount; ++j) {
        const auto k = static_cast<size_t>(j);
        const AchievementStruct& rec = AchievementData::achievementItems[k];
        // t is the next tier to claim, counted from 0; a negative stored value is treated as the
        // first tier.
        const int t = std::max(0, GameData::nextAchievementGetIndex[k]);
        // The tier is checked against the declared count and both tables, so the reads of
        // achieveValue and reward below stay in range even if their lengths differ.
        const bool tiersLeft = t < rec.num && t < static_cast<int>(rec.achieveValue.size()) && t < static_cast<int>(rec.reward.size());
        if (tiersLeft) {
            // Several tiers can be waiting at once: with 2 stored as the highest claimable tier
            // and t at 1, the row stays claimable for tiers 1 and 2 and stops at 3.
            const bool reached = GameData::canGetAchievementIndex[k] >= t;
            if (lockIcon[k]) lockIcon[k]->setMainTexture(reached ? unlockTexture : lockTexture);
            if (btGetBonus[k]) {
                btGetBonus[k]->object().setActive(true);
                btGetBonus[k]->setEnabled(reached);
            }
            (reached ? canGetIndexList : normalIndexList).push_back(j);
            const int target = rec.achieveValue[static_cast<size_t>(t)];
            // A count of 30 towards 40 gives 0.75. A target of zero or less shows a full bar
            // instead of dividing by it.
            if (progress[k]) progress[k]->setValue(target > 0 ? static_cast<float>(currentData[k]) / static_cast<float>(target) : 1.f);
            if (progressTXT[k]) {
                progressTXT[k]->object().setActive(true);
                progressTXT[k]->setText(std::to_string(currentData[k]) + "/" + std::to_string(target));
            }
            bonusValue[k] = rec.reward[static_cast<size_t>(t)];
            if (bonusValueTXT[k]) {
                bonusValueTXT[k]->object().setActive(true);
                bonusValueTXT[k]->setText(std::to_string(bonusValue[k]));
            }
            if (description[k]) {
                description[k]->setText(AchievementData::describe(j, t));
                description[k]->width = 330;
                description[k]->height = 26;
            }
        } else {
            if (lockIcon[k]) lockIcon[k]->setMainTexture(unlockTexture);
            if (description[k]) {
                description[k]->setText(completeStr);
                description[k]->width = completeSize.x;
                description[k]->height = completeSize.y;
            }
            if (progress[k]) progress[k]->setValue(1.f);
            if (progressTXT[k]) progressTXT[k]->object().setActive(false);
            if (btGetBonus[k]) btGetBonus[k]->object().setActive(false);
            // A finished ladder has no next reward, so the value is cleared and its label hidden
            // along with the button and count.
            bonusValue[k] = 0;
            if (bonusValueTXT[k]) bonusValueTXT[k]->object().setActive(false);
            completeIndexList.push_back(j);
        }
    }
    // The three lists must be complete before the rows are placed, because a row's position
    // depends on the sizes of the lists ahead of it.
    placeItems();
}

// The position runs on across the lists: with 4 claimable and 0 and 2 in progress, row 4 becomes
// item00, row 0 item01 and row 2 item02.
void UIAchievement::placeItems() {
    int position = 0;
    for (const auto* list : {&canGetIndexList, &normalIndexList, &completeIndexList})
        for (int j : *list)
            if (eng::Object* it = item[static_cast<size_t>(j)]) it->setName(itemName(position++));
    if (!item[0]) return;
    if (auto* grid = item[0]->parent() ? item[0]->parent()->getComponent<eng::UIGrid>() : nullptr) grid->reposition();
}

// Finds the index by comparing the button now being pressed with the stored ones; with no current
// button it does nothing.
void UIAchievement::getBonus() {
    const eng::UIButton* pressed = eng::UIButton::current;
    for (int j = 0; pressed && j < AchievementCount; ++j)
        if (btGetBonus[static_cast<size_t>(j)] == pressed) return getBonus(j);
}

void UIAchievement::getBonus(int j) {
    MenuLayout::pressSound();
    if (j < 0 || j >= AchievementCount) return;
    // One tier per press: the next tier is paid (its gold) and the next one after it becomes the
    // one to reach; nothing happens unless it was reached.
    if (!AchievementData::claim(j)) return;
    if (UIPublic::instance) {
        UIPublic::instance->refreshMoneyAndGold();
        UIPublic::instance->showAchievementHint();
    }
    // Redraws with the counts read in show(); a ladder whose next tier is not yet reached moves
    // down the list here.
    refreshUI();
    GameData::saveData();
}
