// The daily bonus, achievements, settings, exit and a tutorial step drawn at the design size, at
// 4:3 and at 21:9: every pressable button and every text lies on the screen, and no two buttons
// that can be pressed together overlap. With VELDRANE_LAYOUT_SHOTS=DIR the frames are written there.
#include "MenuTestFixture.h"

#include "MenuOnScreen.h"
#include "engine/platform/ScriptedHost.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIWidget.h"
#include "game/frontend/TurtorialManager.h"
#include "game/frontend/UIAchievement.h"
#include "game/frontend/UIControlInMainMenu.h"
#include "game/frontend/UIDailyBonus.h"
#include "game/frontend/UIHomePage.h"
#include "game/gamedata/AchievementData.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {
// Checks finished screens by geometry. For each named panel, check finds the open object, works
// out the clip of its list if it has one, and has collect walk the live object tree into two lists
// of named screen rectangles, one for buttons and one for labels. Those lists are then compared
// with the window size and the buttons with one another. The single test goes through the screens
// in a fixed order on one engine, so the lesson and the dialogs have to be closed before the next
// screen is measured.
struct Box {
    std::string name;
    eng::Rect r;
};



// What a player can press or read under `o`; a scrolling list's rows below its clip are left out
// (they scroll into view), `clip` being the list's screen rectangle.
void collect(eng::Object* o, std::vector<Box>& buttons, std::vector<Box>& labels, const eng::Rect* clip) {
    // An inactive object cuts off its whole subtree. A disabled button does not: its label and
    // children are still collected below.
    if (!o || o->isDestroyed() || !o->activeInHierarchy()) return;
    // Without a clip everything is kept. With one, a row counts as soon as it reaches in by more
    // than the slack: a row starting at 499.6 under a clip ending at 500 gives 500.1 < 500, so it
    // is left out.
    auto keep = [clip](const eng::Rect& r) { return !clip || layout::overlap(r, *clip); };
    if (auto* b = o->getComponent<eng::UIButton>(); b && b->isEnabled())
        if (auto* w = o->getComponent<eng::UIWidget>(); w && keep(w->screenRect())) buttons.push_back({o->name(), w->screenRect()});
    if (auto* l = o->getComponent<eng::UILabel>(); l && !l->text().empty() && keep(l->screenRect()))
        labels.push_back({o->name() + " \"" + l->text() + "\"", l->screenRect()});
    for (eng::Transform* c : o->transform().children()) collect(&c->object(), buttons, labels, clip);
}
} // namespace

class ExtraScreensLayout : public MenuOnScreen<MenuFixture> {
protected:

    void check(const std::string& screen, std::initializer_list<const char*> panels) {
        // Thirty frames of 1/60 s give the screen half a second to settle before it is measured.
        engine->runFrames(30);
        const auto [w, h] = GetParam();
        SCOPED_TRACE(screen + " at " + std::to_string(w) + "x" + std::to_string(h));
        savePicture(screen);
        // Both lists span all the panels passed in, so buttons of two panels that are open
        // together are compared with each other too.
        std::vector<Box> buttons, labels;
        for (const char* p : panels) {
            eng::Object* o = panel(p);
            // A failed ASSERT returns from check alone; the test that called it goes on to the
            // next screen.
            ASSERT_NE(o, nullptr) << p;
            const eng::Rect* clip = nullptr;
            // Declared outside the branch because clip points at it until collect has returned.
            eng::Rect list{};
            if (eng::Object* scroll = findIn(o, "scroll"))
                if (auto* v = scroll->getComponent<eng::UIScrollView>()) {
                    const eng::Vec3 a = scroll->transform().position();
                    const eng::Vec3 s = scroll->transform().lossyScale();
                    // The viewport is in the list's local units, so it is scaled and then moved to
                    // the screen. At position (640, 360) and scale 1.5, a viewport of {-200, -100,
                    // 400, 200} becomes {340, 210, 600, 300}.
                    list = {a.x + v->viewport.x * s.x, a.y + v->viewport.y * s.y, v->viewport.width * s.x, v->viewport.height * s.y};
                    clip = &list;
                }
            collect(o, buttons, labels, clip);
        }
        // Without this, a panel with no pressable button would pass the loops below unmeasured.
        EXPECT_FALSE(buttons.empty());
        for (const Box& b : buttons) EXPECT_TRUE(layout::inside(b.r, static_cast<float>(w), static_cast<float>(h))) << "button " << b.name;
        for (const Box& l : labels) EXPECT_TRUE(layout::inside(l.r, static_cast<float>(w), static_cast<float>(h))) << "label " << l.name;
        // Starting j at i + 1 compares a pair once and never a button with itself.
        for (size_t i = 0; i < buttons.size(); ++i)
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(layout::overlap(buttons[i].r, buttons[j].r)) << buttons[i].name << " and " << buttons[j].name;
    }

};

TEST_P(ExtraScreensLayout, EveryDialogFitsTheWindow) {
    startOnScreen();
    GameData::setPlayerName("Nadia");
    GameData::setHasCreateName(true);
    // The scene started before the rider had a name, so the naming dialog may be open and has to
    // go before the home page is measured.
    if (eng::Object* create = panel("UICreatePlayer")) eng::destroy(create);
    MainMenuGameControl::setState(GameState::HomePage);
    engine->runFrames(5);
    ASSERT_NE(TurtorialManager::instance, nullptr);
    ASSERT_TRUE(TurtorialManager::instance->isInTurtorial);
    check("lesson", {"UIHomePage", "TurtorialLayer"});
    // Ends the running lesson, and the loop after it marks the remaining steps as passed, so that
    // no lesson starts over the later screens.
    TurtorialManager::instance->onButtonClick();
    for (int i = 0; i < GameData::TUTORIAL_COUNT; ++i) GameData::setHasPassTutorial(i, true);

    auto host = std::make_shared<eng::ScriptedHost>();
    host->answer("internalCanShowBonus", eng::HostValue{true});
    host->answer("internalGetDailyBonusDay", eng::HostValue{std::int32_t{3}});
    host->answer("internalGetBonusAlreadyGetCount", eng::HostValue{std::int32_t{3}});
    // The host's answers are set before it is bound and before the bonus dialog opens, so the
    // dialog finds them in place.
    Platform::currentActivity = host;
    MainMenuGameControl::showDailyBonus();
    check("dailybonus", {"UIDailyBonus"});
    MainMenuGameControl::hideDailyBonus();

    MainMenuGameControl::showSetting();
    check("settings", {"UISetting"});
    MainMenuGameControl::hideSetting();

    UIControlInMainMenu::instance->showExit();
    check("exit", {"UIExit"});
    UIControlInMainMenu::instance->hideExit();

    GameData::setCanGetAchievementIndex(AchievementData::MOTO_NUM, 0);
    MainMenuGameControl::setState(GameState::CareerUI);
    UIControlInMainMenu::instance->showAchievement();
    check("achievements", {"UIAchievement", "UIPublic"});
}

INSTANTIATE_TEST_SUITE_P(Aspects, ExtraScreensLayout,
                         ::testing::Values(std::make_pair(800, 480), std::make_pair(1024, 768), std::make_pair(1280, 720),
                                           std::make_pair(1680, 720)));
