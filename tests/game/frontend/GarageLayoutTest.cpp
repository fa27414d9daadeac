// The career screen, the garage over its showroom and the wallet panels drawn at the design size,
// at 4:3 and at 21:9: every visible part of the panel lies on the screen, and the garage's groups
// (its two side cards, the bike row with its arrows, the actions along the bottom) never cover
// each other or the top bar. With VELDRANE_LAYOUT_SHOTS=DIR the frames are also written there.
#include "GarageFixture.h"

#include "MenuOnScreen.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIWidget.h"
#include "engine/ui/UIInput.h"
#include "game/frontend/TurtorialManager.h"
#include "game/frontend/UICareerMode.h"
#include "game/frontend/UICreatePlayer.h"
#include "game/frontend/UIGold.h"
#include "game/frontend/UIMoney.h"
#include "game/frontend/UIPublic.h"

#include <cstdlib>
#include <optional>

namespace {



// The screen rectangle holding every visible widget under `o` (scroll contents are clipped, so
// a scroll view counts by its viewport only).
bool bounds(eng::Object* o, eng::Rect& out, bool& any) {
    if (!o || o->isDestroyed() || !o->activeInHierarchy()) return false;
    // Drop shadows are soft edges of what casts them; they may run under a neighbour.
    if (o->name() == "shadow") return false;
    if (auto* w = o->getComponent<eng::UIWidget>(); w && w->enabled() && w->finalAlpha() > 0.01f && w->width > 0) {
        const eng::Rect r = w->screenRect();
        if (!any) out = r;
        const float x0 = std::min(out.x, r.x), y0 = std::min(out.y, r.y);
        const float x1 = std::max(out.x + out.width, r.x + r.width), y1 = std::max(out.y + out.height, r.y + r.height);
        out = {x0, y0, x1 - x0, y1 - y0};
        any = true;
    }
    if (auto* list = o->getComponent<eng::UIScrollView>()) {
        // Its content is clipped to the viewport: the viewport is what the list takes up.
        const eng::Vec3 at = o->transform().position(), scale = o->transform().lossyScale();
        const eng::Rect v = list->viewport;
        const eng::Rect r{at.x + v.x * scale.x, at.y + v.y * scale.y, v.width * scale.x, v.height * scale.y};
        if (!any) out = r;
        const float x0 = std::min(out.x, r.x), y0 = std::min(out.y, r.y);
        const float x1 = std::max(out.x + out.width, r.x + r.width), y1 = std::max(out.y + out.height, r.y + r.height);
        out = {x0, y0, x1 - x0, y1 - y0};
        any = true;
        return true;
    }
    for (eng::Transform* c : o->transform().children()) bounds(&c->object(), out, any);
    return true;
}

// None when nothing under `o` is visible.
std::optional<eng::Rect> boundsOf(eng::Object* o) {
    eng::Rect r{};
    bool any = false;
    bounds(o, r, any);
    return any ? std::optional<eng::Rect>(r) : std::nullopt;
}

std::string str(const eng::Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ") " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height));
}

} // namespace

class GarageLayout : public MenuOnScreen<GarageFixture> {
protected:
    void SetUp() override {
        GarageFixture::SetUp();
        startOnScreen();
        if (HasFatalFailure()) return;
        ASSERT_NE(UICreatePlayer::instance, nullptr);
        UICreatePlayer::instance->inputField->setValue("Nadia");
        click("UICreatePlayer", "btCreate");
        for (int i = 0; i < GameData::TUTORIAL_COUNT; ++i) GameData::setHasPassTutorial(i, true);
        // The first step began with the home page; these pictures are of a player past it.
        if (TurtorialManager* tm = TurtorialManager::instance)
            if (tm->isInTurtorial) tm->onTurtorialExit(tm->currentTurtorial);
    }

    void shot(const std::string& screen) {
        engine->runFrames(30);
        savePicture(screen);
    }

    // Every visible part of the panel is on the screen, and none of the named groups covers another.
    void check(const std::string& panelName, std::initializer_list<const char*> groups) {
        const auto [w, h] = GetParam();
        SCOPED_TRACE(panelName + " at " + std::to_string(w) + "x" + std::to_string(h));
        eng::Object* p = panel(panelName);
        ASSERT_NE(p, nullptr);
        std::vector<std::pair<std::string, eng::Rect>> rects;
        for (const char* g : groups) {
            eng::Object* o = findIn(p, g);
            ASSERT_NE(o, nullptr) << g;
            const auto r = boundsOf(o);
            if (!r) continue;
            rects.emplace_back(g, *r);
            EXPECT_TRUE(layout::inside(rects.back().second, static_cast<float>(w), static_cast<float>(h))) << g << " " << str(rects.back().second);
        }
        if (UIPublic::instance)
            if (const auto bar = boundsOf(findIn(&UIPublic::instance->object(), "bar"))) rects.emplace_back("top bar", *bar);
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(layout::overlap(rects[i].second, rects[j].second))
                    << rects[i].first << " " << str(rects[i].second) << " and " << rects[j].first << " " << str(rects[j].second);
    }

};

TEST_P(GarageLayout, CareerGarageAndWalletFitTheWindow) {
    GameData::setIsLevelUnlock(2, true);
    GameData::setLevelRank(1, 2);
    MainMenuGameControl::setState(GameState::CareerUI);
    shot("career");
    check("UICareerMode", {"heading", "scrollView", "summary"});

    MainMenuGameControl::setState(GameState::SelectMoto);
    shot("garage");
    check("UISelectMoto", {"statsColumn", "paintColumn", "motoRow", "actions", "startCorner", "videoCorner"});
    // A locked bike: the lock and its hint instead of the level marks and the upgrade.
    UISelectMoto::instance->changeMoto(true);
    shot("garage-locked");
    check("UISelectMoto", {"statsColumn", "paintColumn", "motoRow", "actions", "startCorner", "videoCorner"});
    // An upgrade running on bike 0.
    UISelectMoto::instance->changeMoto(false);
    UISelectMoto::instance->upgrade();
    shot("garage-upgrading");
    check("UISelectMoto", {"statsColumn", "paintColumn", "motoRow", "actions", "startCorner", "videoCorner"});

    MainMenuGameControl::showGold();
    shot("gold");
    check("UIGold", {"heading", "card"});
    MainMenuGameControl::showMoney();
    check("UIMoney", {"heading", "card"});
}

INSTANTIATE_TEST_SUITE_P(Aspects, GarageLayout,
                         ::testing::Values(std::make_pair(800, 480), std::make_pair(640, 480), std::make_pair(1280, 720),
                                           std::make_pair(1680, 720)));
