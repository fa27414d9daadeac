/*
 * Shows the career levels as a row of cards and starts the chosen one on its way to the garage.
 * show() fits the list to the screen, builds the cards from LevelData and GameData, then leaves
 * the centring to update(), which counts frames down before centreList() and setScrollActive(). If
 * a level has just been unlocked, update() also plays its padlock opening and finishUnlock() gives
 * the controls back. levelItem, btSelectTrack and the saved level arrays share one index, so they
 * must stay in the same order. A press ends in selectTrack(), which stores the choice and changes
 * the menu state.
 */
#include "game/frontend/UICareerMode.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/UIAnchor.h"
#include "engine/core/Resources.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/UICenterOnChild.h"
#include "engine/ui/UINavigation.h"
#include "engine/ui/UIScreen.h"
#include "game/frontend/CareerArt.h"
#include "game/frontend/MainMenuGameControl.h"
#include "game/frontend/MenuLayout.h"
#include "game/frontend/TurtorialManager.h"
#include "game/frontend/UILevelItem.h"
#include "game/frontend/UIPublic.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/LevelData.h"
#include "game/host/Platform.h"
#include "game/race/GameController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace UB = eng::UIBuild;

UICareerMode* UICareerMode::instance = nullptr;

// Indexed by a level's trackID, 0 to 8; buildCards() loads the pictures in this order.
const std::array<std::string, 9> UICareerMode::trackName = {"mountain_city", "Holland_city", "AGT_city",
                                                            "indiana_city",  "Brazil01_city", "Brazil02_city",
                                                            "Japan_city",    "Mala_city",     "Italy_city"};
// Indexed by raceType minus 1, so type 1 is "Normal" and type 3 "TimeLimit". The names serve both
// as texture names and as the text on the card.
const std::array<std::string, 3> UICareerMode::raceIconName = {"Normal", "KnockOut", "TimeLimit"};
const std::array<eng::Vec2, 3> UICareerMode::raceIconSize = {eng::Vec2(63, 49), eng::Vec2(63, 49), eng::Vec2(63, 49)};
const std::array<std::string, 3> UICareerMode::cupName = {"goldCup", "silverCup", "bronzeCup"};
const std::array<std::string, 6> UICareerMode::rankTXT = {"1st", "2nd", "3rd", "4th", "5th", "6th"};

namespace {

constexpr eng::Vec2 CARD_SIZE{168.f, 262.f};
// Cards are 168 wide in cells of 188, which leaves 20 between neighbours.
constexpr float CELL_WIDTH = 188.f;
constexpr float LIST_MARGIN = 24.f;

// Without a running engine this gives 0, so the unlock animation stands still.
float frameTime() { return eng::Engine::current() ? eng::Engine::current()->time().deltaTime() : 0.f; }

// Slides one padlock half by dy from where it is now while fading it out. Both take 0.45 s, which
// fits inside the 0.5 s update() waits before finishUnlock() hides the lock.
void openHalves(eng::Object* half, float dy) {
    if (!half) return;
    auto* move = eng::TweenPosition::begin(*half, 0.45f, half->transform().localPosition() + eng::Vec3(0.f, dy, 0.f));
    move->method = eng::UITweener::Method::EaseIn;
    eng::TweenAlpha::begin(*half, 0.45f, 0.f)->method = eng::UITweener::Method::EaseIn;
}

// The border is taken from the same radius as the rounded picture, so stretching the sprite leaves
// its corners undistorted.
void sliced(eng::UISprite* s, int radius) {
    s->type = eng::UISprite::Type::Sliced;
    s->border = eng::Vec4(eng::UIArt::roundedBorder(radius));
}

// What the level asks, in a few words.
std::string ruleDetail(const LevelStruct& level) {
    // One lap reads "1 lap" and three read "3 laps". An unknown race type gives an empty line,
    // though buildCards() still picks a clamped icon for it.
    switch (level.raceType) {
    case 1: return std::to_string(level.lapsInNormal) + (level.lapsInNormal == 1 ? " lap" : " laps");
    case 2: return "Last one out every " + std::to_string(level.timePerKnockOut) + " s";
    case 3: return std::to_string(level.lapsInTimeTrail) + (level.lapsInTimeTrail == 1 ? " lap" : " laps") + " against the clock";
    default: return "";
    }
}

// A padlock split across its middle: the shackle half and the body half, which part when the
// level unlocks.
eng::UISprite* padlockHalf(eng::Object* parent, const std::string& name, bool top, eng::Vec2 pos, int depth) {
    // Both halves draw the whole padlock picture at the same place and size, each filled to 0.5
    // from opposite ends, so they look like one padlock until they are moved apart.
    auto* s = UB::sprite(parent, name, {64, 64}, {0.93f, 0.95f, 1.f, 1.f}, pos, depth, eng::UIArt::padlock(128));
    s->type = eng::UISprite::Type::Filled;
    s->fillDirection = eng::UISprite::FillDirection::Vertical;
    s->fillAmount = 0.5f;
    s->invertFill = top;
    return s;
}

} // namespace

// Builds one card with placeholder contents; buildCards() fills it and applyCardState() sets its
// lock and rank. The names "detail" and "noRank" matter, because those two labels have no field
// and are looked up by name later.
UILevelItem* UICareerMode::itemPrefab(eng::Object* parent) {
    eng::Object* card = UB::node(parent, "item");
    auto* item = card->addComponent<UILevelItem>();
    auto* w = card->addComponent<eng::UIWidget>();
    w->setSize(CARD_SIZE);
    // The whole card is the button; its parts lie on top.
    item->btTrack = UB::button(card, "btTrack", "", CARD_SIZE, {0.93f, 0.95f, 0.99f, 1.f}, nullptr, {0, 0}, 1);
    item->btTrack->pressedScale = 0.96f;
    eng::Object* face = &item->btTrack->object();
    item->trackBackground = UB::texture(face, "trackBackground", nullptr, {148, 100}, {0, 70}, 3);
    auto* badge = UB::roundedPanel(face, "badge", {50, 34}, UB::ACCENT, {0.85f, 0.4f, 0.08f, 1.f}, {-54, 106}, 4, 10, false);
    item->levelID = UB::label(&badge->object(), "levelID", "1", 22, UB::TEXT, {0, 0}, 5, true);
    item->raceIcon = UB::texture(face, "raceIcon", nullptr, {63, 49}, {-40, -4}, 3);
    item->raceIcon->color = {0.16f, 0.2f, 0.3f, 1.f};
    item->raceLabel = UB::label(face, "raceLabel", "Normal", 17, {0.16f, 0.2f, 0.3f, 1.f}, {26, -4}, 3, true);
    item->raceLabel->effect = eng::UILabel::Effect::None;
    auto* detail = UB::label(face, "detail", "", 15, {0.3f, 0.34f, 0.45f, 1.f}, {0, -40}, 3);
    detail->effect = eng::UILabel::Effect::None;
    auto* fresh = UB::label(face, "noRank", "Not raced yet", 17, {0.3f, 0.34f, 0.45f, 1.f}, {0, -88}, 3, true);
    fresh->effect = eng::UILabel::Effect::None;
    item->rankObj = UB::node(face, "rankObj", {0, -88});
    sliced(UB::sprite(item->rankObj, "rankBack", {140, 58}, {0.16f, 0.2f, 0.3f, 0.1f}, {0, 0}, 2, eng::UIArt::roundedRect(12)), 12);
    item->rankNum = UB::label(item->rankObj, "rankNum", "1st", 26, {0.16f, 0.2f, 0.3f, 1.f}, {-26, 0}, 4, true);
    item->rankNum->effect = eng::UILabel::Effect::None;
    item->cup = UB::texture(item->rankObj, "cup", nullptr, {46, 46}, {36, 2}, 4);

    // The lock: a dark veil over the card, the padlock in two halves and the glare that fills
    // round it as the level unlocks.
    eng::Object* lock = UB::node(card, "lockIcon");
    item->lockIcon = lock;
    sliced(UB::sprite(lock, "veil", CARD_SIZE, {0.05f, 0.06f, 0.1f, 0.62f}, {0, 0}, 6, eng::UIArt::roundedRect(18)), 18);
    item->unlockUp = &padlockHalf(lock, "unlockUp", true, {0, 0}, 8)->object();
    item->unlockDown = &padlockHalf(lock, "unlockDown", false, {0, 0}, 8)->object();
    // The glare hangs on the card, not on the lock, so hiding the lock does not switch it off. Its
    // depth of 7 puts it over the veil at 6 and under the padlock halves at 8.
    item->unlockGlare = UB::sprite(card, "unlockGlare", {150, 150}, {1.f, 0.85f, 0.45f, 0.9f}, {0, 0}, 7, eng::UIArt::radialGlow(128));
    item->unlockGlare->type = eng::UISprite::Type::Filled;
    item->unlockGlare->fillDirection = eng::UISprite::FillDirection::Radial360;
    // Unlocked cards keep their glare: it must start empty.
    item->unlockGlare->fillAmount = 0.f;
    return item;
}

eng::Object* UICareerMode::create(eng::Object* parent) {
    eng::Object* o = eng::createObject("UICareerMode", parent);
    auto* panel = o->addComponent<UICareerMode>();
    eng::Object* content = MenuLayout::fullScreenFrame(o, "CAREER");
    const int d = MenuLayout::DEPTH_PANEL + 2;
    // The view is 16 higher than the cards, leaving 8 above and below. The width of 760 is a
    // starting value that fitList() replaces.
    auto* list = UB::scrollView(content, "scrollView", {760, CARD_SIZE.y + 16.f}, eng::UIScrollView::Movement::Horizontal,
                                {0, -34}, d);
    panel->thisScrollView = list;
    panel->scrollView = &list->object();
    panel->scroll = &list->transform();
    panel->grid = UB::grid(list->content(), "grid", {CELL_WIDTH, CARD_SIZE.y}, 0, eng::UIGrid::Arrangement::Horizontal);
    panel->uiGridCenter = panel->grid->object().addComponent<eng::UICenterOnChild>();
    panel->thisWidget = panel->grid->object().addComponent<eng::UIWidget>();
    panel->thisWidget->setSize({CELL_WIDTH, CARD_SIZE.y});
    // The player's haul along the bottom: levels open and cups won.
    eng::Object* foot = UB::node(o, "summary");
    MenuLayout::anchor(foot, {0.5f, 0.f}, {0.f, 26.f});
    panel->summary = UB::label(foot, "summaryText", "", 17, UB::TEXT_DIM, {0, 0}, d + 2, true);
    return o;
}

void UICareerMode::awake() { instance = this; }

void UICareerMode::onDestroy() {
    // However the screen goes (hidden, replaced by another panel, left with the scene), the host's
    // banner it showed goes with it.
    Platform::hideFeatureView();
    if (instance == this) instance = nullptr;
}

// Takes the wide-screen scale off the active width and then a margin of 24 on both sides: 1000 at
// scale 1 gives 952. The result is not allowed below 188, so at least one card's cell fits.
float UICareerMode::listWidth(float activeWidth, eng::Vec2 screenSize, eng::Vec2 designSize) {
    const float scale = MenuLayout::wideScreenScale(screenSize.x, screenSize.y, designSize.x, designSize.y);
    return std::max(CELL_WIDTH, activeWidth * scale - 2.f * LIST_MARGIN);
}

void UICareerMode::fitList() {
    // The rule keeps the cards their shape: on a wide screen the scroll area narrows to the
    // design's width instead of the cards being squeezed.
    const eng::Vec2 screen = eng::UIScreen::size();
    // update() calls this each frame, so it returns at once unless the screen size has changed
    // since the last fit.
    if (!thisScrollView || (screen.x == _fittedScreen.x && screen.y == _fittedScreen.y)) return;
    _fittedScreen = screen;
    // Before show() has set a root, or when it found none, the grid widget's own root is used.
    const eng::UIRoot* root = thisRoot;
    if (!root && thisWidget) root = thisWidget->root();
    if (!root || screen.x <= 0.f || screen.y <= 0.f) return;
    const float w = listWidth(root->activeWidth(), screen, {root->designWidth, root->designHeight});
    // The viewport, its clipping and the area that takes the drags all narrow together.
    eng::Rect& v = thisScrollView->viewport;
    // The viewport stays centred on x 0: a width of 760 runs from -380 to 380. Its vertical
    // position and height are left alone.
    v = {-w * 0.5f, v.y, w, v.height};
    if (auto* clip = thisScrollView->object().getComponent<eng::UIPanel>()) clip->clipRect = v;
    if (auto* area = thisScrollView->object().getComponent<eng::UIWidget>()) area->width = w;
}

void UICareerMode::show() {
    MenuLayout::attachToRoot(&object());
    object().setActive(true);
    // Edge groups take their places now, so whatever looks for a button this frame (the
    // tutorial's highlight) finds it where it is drawn.
    for (eng::UIAnchor* a : object().getComponentsInChildren<eng::UIAnchor>(true)) a->apply();
    thisRoot = nullptr;
    if (MainMenuGameControl::instance) thisRoot = MainMenuGameControl::instance->thisRoot;
    else if (GameController::instance && GameController::instance->thisRoot)
        thisRoot = GameController::instance->thisRoot->getComponent<eng::UIRoot>();
    // Forgetting the last fitted size makes fitList() run in full for this root, even if the
    // screen has not changed.
    _fittedScreen = {0.f, 0.f};
    fitList();
    levelCount = LEVEL_COUNT;
    buildCards();
    // This is the card that will be centred and, after a fresh unlock, animated.
    lastUnlockIndex = unbrokenUnlockIndex();
    if (summary) {
        int open = 0;
        // Counts all open levels, including those beyond a gap, so it can be higher than
        // lastUnlockIndex + 1.
        for (bool u : GameData::isLevelUnlock) open += u ? 1 : 0;
        summary->setText("Levels open " + std::to_string(open) + " / " + std::to_string(LEVEL_COUNT) + "     Gold cups " +
                         std::to_string(GameData::goldCupNum) + "   Silver " + std::to_string(GameData::silverCupNum) +
                         "   Bronze " + std::to_string(GameData::bronzeCupNum));
    }
    // Centring happens in the second update() after this: the first lowers the counter from 1 to
    // 0, the second finds 0, acts and leaves it at -1, which means nothing is pending.
    _centreInFrames = 1;
    Platform::showFeatureView();
    // The step needs the first card's button on screen, so this comes after the cards are built
    // and the anchors applied.
    if (TurtorialManager::instance) TurtorialManager::instance->startTurtorial(TurtorialType::FirstCity);
}

void UICareerMode::hide() {
    if (eng::Engine* e = eng::Engine::current()) e->destroy(&object());
}

// Returns the last level of the open run from the start: with levels 0, 1, 2 and 4 open it gives
// 2, and with level 0 locked it gives -1, which callers must allow for.
int UICareerMode::unbrokenUnlockIndex() {
    int n = 0;
    while (n < LEVEL_COUNT && GameData::isLevelUnlock[static_cast<size_t>(n)]) ++n;
    return n - 1;
}

void UICareerMode::buildCards() {
    CareerArt::registerAll();
    for (size_t k = 0; k < trackTexture.size(); ++k)
        trackTexture[k] = eng::Resources::load<eng::Texture>("UITexture/citys/" + trackName[k]);
    for (size_t k = 0; k < 3; ++k) {
        raceIconTexture[k] = eng::Resources::load<eng::Texture>("UITexture/" + raceIconName[k]);
        cupTexture[k] = eng::Resources::load<eng::Texture>("UITexture/" + cupName[k]);
    }
    eng::Object* parent = grid ? &grid->object() : &object();
    // Cards from an earlier show() are destroyed before both lists are cleared, so a repeated call
    // does not leave two sets in the grid.
    for (UILevelItem* old : levelItem)
        if (old && eng::Engine::current()) eng::Engine::current()->destroy(&old->object());
    levelItem.clear();
    btSelectTrack.clear();
    for (int i = 0; i < levelCount; ++i) {
        const LevelStruct& level = LevelData::levels[static_cast<size_t>(i)];
        UILevelItem* item = itemPrefab(parent);
        char name[16];
        // The two-digit number keeps the names in level order when compared as text; it starts at
        // 1, while the index in the lists starts at 0.
        std::snprintf(name, sizeof name, "item%02d", i + 1);
        item->object().setName(name);
        // The name carries the index to keep it unique, because selectTrack() finds the card by
        // comparing button names.
        item->btTrack->object().setName("btTrack[" + std::to_string(i) + "]");
        levelItem.push_back(item);
        btSelectTrack.push_back(item->btTrack);

        // A track or race type outside the tables is clamped to the nearest entry, so a bad level
        // record shows a wrong picture instead of reading past the array.
        const int track = std::clamp(level.trackID, 0, 8);
        item->trackBackground->setMainTexture(trackTexture[static_cast<size_t>(track)]);
        const int rule = std::clamp(level.raceType - 1, 0, 2);
        item->raceIcon->setMainTexture(raceIconTexture[static_cast<size_t>(rule)]);
        item->raceIcon->setSize(raceIconSize[static_cast<size_t>(rule)]);
        item->raceLabel->setText(raceIconName[static_cast<size_t>(rule)]);
        item->levelID->setText(std::to_string(level.levelID));
        if (eng::Object* d = item->btTrack->object().find("detail"))
            if (auto* l = d->getComponent<eng::UILabel>()) l->setText(ruleDetail(level));
        // This looks the card up in levelItem, so it has to come after the push_back above.
        applyCardState(i);
        // The handler holds its own copy of the name, because it runs long after this loop has
        // ended.
        const std::string button = item->btTrack->object().name();
        item->btTrack->addOnClick([this, button] { selectTrack(button); });
    }
    // The grid moves left by half the distance between the first and last cards: ten cards give 9
    // * 188 / 2 = 846, so x is -846.
    if (grid) {
        grid->cellWidth = CELL_WIDTH;
        grid->cellHeight = CARD_SIZE.y;
        // The first card sits at the list's left end.
        grid->transform().setLocalPosition({-(static_cast<float>(levelCount) - 1.f) * CELL_WIDTH * 0.5f, 0.f, 0.f});
        grid->reposition();
    }
}

// Sets one card's lock, button and rank from the saved data. It changes only visibility, texts and
// textures, so it can be repeated whenever the parts need putting right.
void UICareerMode::applyCardState(int i) {
    UILevelItem* item = levelItem[static_cast<size_t>(i)];
    if (!item) return;
    const bool unlocked = GameData::isLevelUnlock[static_cast<size_t>(i)];
    if (item->lockIcon) item->lockIcon->setActive(!unlocked);
    if (item->btTrack) item->btTrack->setEnabled(unlocked);
    // Only a locked card's glare is switched off; an open card keeps its glare object, whose fill
    // of 0 draws nothing.
    if (!unlocked && item->unlockGlare) item->unlockGlare->object().setActive(false);
    const int rank = GameData::levelRank[static_cast<size_t>(i)];
    // 7 is "never finished"; anything outside 1-6 is shown as never finished too.
    const bool ranked = rank >= 1 && rank < GameData::LEVEL_RANK_NONE;
    if (item->rankObj) item->rankObj->setActive(ranked);
    if (item->btTrack)
        if (eng::Object* fresh = item->btTrack->object().find("noRank")) fresh->setActive(!ranked);
    if (!ranked) return;
    // Ranks count from 1 and the tables from 0, so rank 1 reads entry 0, "1st".
    if (item->rankNum) item->rankNum->setText(rankTXT[static_cast<size_t>(rank - 1)]);
    if (item->cup) {
        // Cups exist for the first three places; ranks 4 to 6 show the number alone.
        item->cup->object().setActive(rank <= 3);
        if (rank <= 3) item->cup->setMainTexture(cupTexture[static_cast<size_t>(rank - 1)]);
    }
}

void UICareerMode::centreList() {
    if (thisWidget) thisWidget->setEnabled(false);
    // The index is kept between 1 and LEVEL_COUNT - 2 so the centred card has a neighbour on both
    // sides: -1 and 0 both become 1, and the last level gives the one before it.
    centredIndex = std::min(std::max(lastUnlockIndex, 1), LEVEL_COUNT - 2);
    if (uiGridCenter && centredIndex < static_cast<int>(levelItem.size())) {
        // The cells are laid out again first, because the centring works from the card's position.
        if (grid) grid->reposition();
        uiGridCenter->centerOn(levelItem[static_cast<size_t>(centredIndex)]->object(), true);
        uiGridCenter->setEnabled(false);
    }
    if (scrollView) scrollView->setActive(false);
    // Set during update(), just before that same call tests it, so it drops to 1 at once. The list
    // stays hidden until two updates later.
    _showInFrames = 2;
}

void UICareerMode::setScrollActive() {
    if (scrollView) scrollView->setActive(true);
    // Coming back to life re-shows every part of the cards: put locks, ranks and cups right again.
    for (int i = 0; i < static_cast<int>(levelItem.size()); ++i) applyCardState(i);
    if (!GlobalData::unlockNextLevelSuccess) return;
    // The flag is cleared before anything else can return, so one unlock is animated at most once.
    GlobalData::unlockNextLevelSuccess = false;
    if (lastUnlockIndex < 0 || lastUnlockIndex >= static_cast<int>(levelItem.size())) return;
    UILevelItem* item = levelItem[static_cast<size_t>(lastUnlockIndex)];
    // The level already counts as open, so applyCardState() has just hidden this lock; it is shown
    // again to give the animation something to open.
    if (item->lockIcon) item->lockIcon->setActive(true);
    if (item->unlockGlare) {
        item->unlockGlare->object().setActive(true);
        item->unlockGlare->fillAmount = 0.f;
    }
    // Cards, scrolling and the shared bar stay off until finishUnlock(), so the player cannot
    // leave or drag the list halfway through.
    disableControl();
    if (UIPublic::instance) UIPublic::instance->disableControl();
    // From here update() fills the glare frame by frame.
    isUnlockLevel = true;
}

void UICareerMode::finishUnlock() {
    if (lastUnlockIndex >= 0 && lastUnlockIndex < static_cast<int>(levelItem.size())) {
        UILevelItem* item = levelItem[static_cast<size_t>(lastUnlockIndex)];
        if (item->lockIcon) item->lockIcon->setActive(false);
        if (item->unlockGlare) item->unlockGlare->fillAmount = 0.f;
    }
    // The controls come back even if the index no longer fits a card, so the screen cannot stay
    // locked.
    enableControl();
    if (UIPublic::instance) UIPublic::instance->enableControl();
}

// Buttons return to their level's own lock state, not simply to on, or locked levels would become
// selectable.
void UICareerMode::enableControl() {
    for (size_t i = 0; i < btSelectTrack.size(); ++i)
        if (btSelectTrack[i]) btSelectTrack[i]->setEnabled(GameData::isLevelUnlock[i]);
    if (thisScrollView) thisScrollView->scrollEnabled = true;
}

void UICareerMode::disableControl() {
    for (eng::UIButton* b : btSelectTrack)
        if (b) b->setEnabled(false);
    if (thisScrollView) thisScrollView->scrollEnabled = false;
}

void UICareerMode::selectTrack(const std::string& buttonName) {
    MenuLayout::pressSound();
    int index = -1;
    for (size_t i = 0; i < btSelectTrack.size(); ++i)
        if (btSelectTrack[i] && btSelectTrack[i]->object().name() == buttonName) index = static_cast<int>(i);
    if (index < 0) {
        eng::Log::errorf("UICareerMode: no level card has the button {}", buttonName);
        return;
    }
    // Locked cards have disabled buttons, but a call made directly with a name is refused here as
    // well.
    if (!GameData::isLevelUnlock[static_cast<size_t>(index)]) return;
    const LevelStruct& level = LevelData::levels[static_cast<size_t>(index)];
    // The level, track and race type are stored before the state changes, so the next screens find
    // them set.
    GlobalData::currentLevel = level;
    GlobalData::currentTrackID = level.trackID;
    GlobalData::currentPlayMethod = level.raceType;
    GameData::setCurrentTrackID(level.trackID);
    GameData::saveData();
    // Any running tutorial step is ended while this screen's button still exists, before the state
    // change below.
    if (TurtorialManager* tm = TurtorialManager::instance)
        if (tm->isInTurtorial) tm->onTurtorialExit(tm->currentTurtorial);
    MainMenuGameControl::setState(GameState::SelectMoto);
}

void UICareerMode::followFocus() {
    eng::Engine* e = eng::Engine::current();
    auto* nav = e ? e->findObjectOfType<eng::UINavigation>() : nullptr;
    eng::UIWidget* focus = nav ? nav->focused() : nullptr;
    // Acts only when the focus moves, so once a glide has ended the player can drag the list
    // without being pulled back. Focus on something other than a card cancels the glide.
    if (focus != _lastFocus) {
        _lastFocus = focus;
        const bool isCard = focus && std::any_of(btSelectTrack.begin(), btSelectTrack.end(),
                                                 [&](eng::UIButton* b) { return b && &b->object() == &focus->object(); });
        _focusGlide = isCard ? focus : nullptr;
    }
    auto* area = thisScrollView ? thisScrollView->object().getComponent<eng::UIWidget>() : nullptr;
    eng::UIRoot* root = area ? area->root() : nullptr;
    if (!_focusGlide || !area || !root || root->pixelScale() <= 0.f) return;
    // Glide the focused card to the middle, so both its neighbours are in view for the next move.
    const eng::Rect view = area->screenRect();
    // The distance is measured in pixels and divided by the scale to get design units: a view
    // centre at 640, a card at 900 and a scale of 2 give -130, which moves the content left.
    const float off = (view.x + view.width / 2 - _focusGlide->screenCenter().x) / root->pixelScale();
    // Each step covers just a part of what is left, so the glide is called finished within half a
    // unit.
    if (std::fabs(off) < 0.5f) {
        _focusGlide = nullptr;
        return;
    }
    // Unscaled time keeps the glide moving when the game's time is slowed or stopped.
    const float dt = e->time().unscaledDeltaTime();
    // At 60 frames a second the factor is 0.2, so an offset of -130 moves 26 in the first frame
    // and less in the next. The clamp at 1 stops a long frame from overshooting.
    thisScrollView->moveContent({off * std::clamp(dt * 12.f, 0.f, 1.f), 0.f});
}

void UICareerMode::update() {
    fitList();
    followFocus();
    if (_centreInFrames >= 0 && _centreInFrames-- == 0) centreList();
    if (_showInFrames >= 0 && _showInFrames-- == 0) setScrollActive();
    if (!isUnlockLevel || lastUnlockIndex < 0 || lastUnlockIndex >= static_cast<int>(levelItem.size())) return;
    UILevelItem* item = levelItem[static_cast<size_t>(lastUnlockIndex)];
    // A card without a glare counts as full, so its padlock opens at once.
    float fill = item->unlockGlare ? item->unlockGlare->fillAmount : 1.f;
    fill = std::min(1.f, fill + unlockFillAmountChangeSpeed * frameTime());
    if (item->unlockGlare) item->unlockGlare->fillAmount = fill;
    if (fill < 1.f) return;
    // Cleared before the halves start moving; otherwise the next update() would start the tweens
    // again and queue another finishUnlock().
    isUnlockLevel = false;
    // The upper half goes 40 up and the lower half 40 down.
    openHalves(item->unlockUp, 40.f);
    openHalves(item->unlockDown, -40.f);
    invoke("finishUnlock", 0.5f, [this] { finishUnlock(); });
}
