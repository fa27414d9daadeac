// The menu core's screens drawn at the design size, at 4:3 and at 21:9: every button and text of
// the open panels lies on the screen, and no two buttons that can be pressed together overlap.
// With VELDRANE_LAYOUT_SHOTS=DIR set the frames are also written there as PNGs to look at.
#include "MenuTestFixture.h"

#include "MenuOnScreen.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIWidget.h"
#include "game/frontend/UIControlInMainMenu.h"
#include "game/frontend/UICreatePlayer.h"
#include "game/frontend/UIHomePage.h"
#include "game/frontend/UIPopWindow.h"
#include "game/frontend/UIPublic.h"
#include "game/frontend/UIQuickStart.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {
struct Box {
    std::string name;
    eng::Rect r;
};



// The pressable buttons under `o` (inactive or disabled ones do not count).
void collectButtons(eng::Object* o, std::vector<Box>& out) {
    if (!o || o->isDestroyed() || !o->activeInHierarchy()) return;
    if (auto* b = o->getComponent<eng::UIButton>(); b && b->isEnabled())
        if (auto* w = o->getComponent<eng::UIWidget>()) out.push_back({o->name(), w->screenRect()});
    for (eng::Transform* c : o->transform().children()) collectButtons(&c->object(), out);
}

void collectLabels(eng::Object* o, std::vector<Box>& out) {
    if (!o || o->isDestroyed() || !o->activeInHierarchy()) return;
    if (auto* l = o->getComponent<eng::UILabel>(); l && !l->text().empty()) out.push_back({o->name() + " \"" + l->text() + "\"", l->screenRect()});
    for (eng::Transform* c : o->transform().children()) collectLabels(&c->object(), out);
}
} // namespace

class MenuCoreLayout : public MenuOnScreen<MenuFixture> {
protected:

    // Checks the screen as it is now: `groups` are sets of panels whose buttons can be pressed together.
    void check(const std::string& screen, std::initializer_list<std::initializer_list<const char*>> groups) {
        engine->runFrames(30);  // entrance tweens settle
        const auto [w, h] = GetParam();
        SCOPED_TRACE(screen + " at " + std::to_string(w) + "x" + std::to_string(h));
        savePicture(screen);
        for (auto group : groups) {
            std::vector<Box> buttons, labels;
            for (const char* p : group) {
                eng::Object* o = panel(p);
                ASSERT_NE(o, nullptr) << p;
                collectButtons(o, buttons);
                collectLabels(o, labels);
            }
            EXPECT_FALSE(buttons.empty());
            for (const Box& b : buttons) EXPECT_TRUE(layout::inside(b.r, static_cast<float>(w), static_cast<float>(h))) << "button " << b.name;
            for (const Box& l : labels) EXPECT_TRUE(layout::inside(l.r, static_cast<float>(w), static_cast<float>(h))) << "label " << l.name;
            for (size_t i = 0; i < buttons.size(); ++i)
                for (size_t j = i + 1; j < buttons.size(); ++j)
                    EXPECT_FALSE(layout::overlap(buttons[i].r, buttons[j].r)) << buttons[i].name << " and " << buttons[j].name;
        }
    }

};

TEST_P(MenuCoreLayout, EveryScreenFitsTheWindow) {
    startOnScreen();
    ASSERT_NE(UICreatePlayer::instance, nullptr);
    check("createplayer", {{"UICreatePlayer"}});
    // Past the tutorial: its dark layer would cover the screens looked at here.
    for (int i = 0; i < GameData::TUTORIAL_COUNT; ++i) GameData::setHasPassTutorial(i, true);
    UICreatePlayer::instance->inputField->setValue("Nadia");
    click("UICreatePlayer", "btCreate");
    GameData::setIsMotoBuy(1, true);
    MainMenuGameControl::setState(GameState::HomePage);
    check("home", {{"UIHomePage"}});

    MainMenuGameControl::setState(GameState::QuickStart);
    check("quickrace", {{"UIQuickStart", "UIPublic"}});

    UIControlInMainMenu::instance->isShowMoneyNotEnoughPop = true;
    MainMenuGameControl::showPopWindow();
    check("popup", {{"UIPopWindow"}});
}

INSTANTIATE_TEST_SUITE_P(Aspects, MenuCoreLayout,
                         ::testing::Values(std::make_pair(800, 480), std::make_pair(1024, 768), std::make_pair(1280, 720),
                                           std::make_pair(1680, 720)));
