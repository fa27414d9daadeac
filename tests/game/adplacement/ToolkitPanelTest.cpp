// The ad test scene's two toolkit panels: the interstitial with its close countdown and the
// loading-screen ad with its continue delay, shown through the real overlay manager.
#include "AdPlacementFixture.h"

#include "engine/core/Transform.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"
#include "engine/ui/UINavigation.h"

#include <functional>
#include "game/adplacement/AdTestScene.h"
#include "game/adplacement/ImmersiveInterstitialPanel.h"
#include "game/adplacement/ImmersiveLoadingPanel.h"
#include "game/host/DeviceUtil.h"
#include "game/immersiveads/ImmersiveInGameDisplayAdDebugOverlay.h"

namespace {
eng::Rect widgetRect(eng::Object* o) {
    auto* w = o ? o->getComponentInChildren<eng::UIWidget>(true) : nullptr;
    return w ? w->screenRect() : eng::Rect{};
}
} // namespace

class ToolkitPanelTest : public AdPlacementTest {
protected:
    void SetUp() override {
        AdPlacementTest::SetUp();
        DeviceUtil::inited = false;
        DeviceUtil::SetLandscape(true);
    }
    void TearDown() override {
        DeviceUtil::SetLandscape(true);
        AdPlacementTest::TearDown();
    }
    void buildScene() {
        buildAds();
        AdTestScene::Build(e());
        screen = UIAdTest::instance;
        ASSERT_NE(screen, nullptr);
        interstitial = screen->interstitial;
        loading = screen->loading;
        e().frame();
    }
    eng::Object* adObject(const char* slot) {
        const auto* rt = overlay->RuntimeFor(slot);
        return rt ? rt->AdGo : nullptr;
    }
    // Frames until the close delay has run its course (or `limit` seconds).
    void runUntilCloseEnabled(double limit = 8.0) {
        for (int f = 0; f < limit * 60 && !interstitial->CloseEnabled(); ++f) e().frame();
    }

    UIAdTest* screen = nullptr;
    ImmersiveInterstitialPanel* interstitial = nullptr;
    ImmersiveLoadingPanel* loading = nullptr;
};

TEST_F(ToolkitPanelTest, InterstitialCountsDownThenClosesOnceAndRefusesASecondShow) {
    buildScene();
    int hidden = 0, refused = 0;
    ASSERT_TRUE(interstitial->Show([&] { ++hidden; }));
    EXPECT_TRUE(interstitial->IsOverlayShowing());
    EXPECT_FALSE(interstitial->CanOnBack());
    EXPECT_EQ(interstitial->CountdownShown(), 5);
    EXPECT_FALSE(interstitial->closeButton->object().activeSelf());

    // A second show is refused at once, runs its own onHide and leaves the first as it was.
    EXPECT_FALSE(interstitial->Show([&] { ++refused; }));
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(log->contains("[ImmersiveInterstitialPanel] already showing, skip"));
    EXPECT_TRUE(interstitial->IsShowing());
    EXPECT_TRUE(interstitial->CloseDelayRunning());

    // Close before the delay has passed does nothing.
    runSeconds(2);
    interstitial->Close();
    EXPECT_TRUE(interstitial->IsShowing());
    EXPECT_EQ(hidden, 0);

    std::vector<int> shown{interstitial->CountdownShown()};
    for (int f = 0; f < 60 * 6 && !interstitial->CloseEnabled(); ++f) {
        e().frame();
        if (shown.back() != interstitial->CountdownShown()) shown.push_back(interstitial->CountdownShown());
    }
    EXPECT_EQ(shown, (std::vector<int>{4, 3, 2, 1, 0}));
    ASSERT_TRUE(interstitial->CloseEnabled());
    EXPECT_TRUE(interstitial->closeButton->object().activeInHierarchy());

    // The player's tap on the close button: the ad goes, onHide runs once.
    auto* closeWidget = interstitial->closeButton->object().getComponent<eng::UIWidget>();
    EXPECT_EQ(eng::UIEventSystem::raycast(e(), closeWidget->screenCenter()), closeWidget);
    tap(closeWidget->screenCenter());
    EXPECT_FALSE(interstitial->IsShowing());
    EXPECT_FALSE(interstitial->IsOverlayShowing());
    EXPECT_FALSE(interstitial->object().activeSelf());
    interstitial->ForceClose();
    e().runFrames(3);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(interstitial->CanOnBack());
}

TEST_F(ToolkitPanelTest, InterstitialWithoutAnAdRunsOnHideAndStaysClosed) {
    network->setDefault("house-overlay-interstitial", mobileads::ScriptedAdNetwork::Outcome::NoFill());
    buildAds();
    AdTestScene::Build(e());
    interstitial = UIAdTest::instance->interstitial;
    int hidden = 0;
    EXPECT_FALSE(interstitial->Show([&] { ++hidden; }));
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(log->contains("[ImmersiveInterstitialPanel] 插屏尚未 Ready adName=overlay_interstitial"));
    EXPECT_FALSE(interstitial->IsShowing());
    EXPECT_FALSE(interstitial->object().activeSelf());
}

TEST_F(ToolkitPanelTest, MissingReasonNamesTheFirstFaultInOrder) {
    buildScene();
    EXPECT_EQ(interstitial->InterstitialUiMissingReason(), "showing=false");
    ASSERT_TRUE(interstitial->Show({}));
    runUntilCloseEnabled();
    EXPECT_EQ(interstitial->InterstitialUiMissingReason(), "none");
    EXPECT_TRUE(interstitial->IsInterstitialUiShowing());

    // Every fault at once, then mended one by one: each reason shows only once those before it
    // in the chain are gone.
    eng::UIButton* close = interstitial->closeButton;
    eng::Object& fullScreen = close->object().transform().parent()->parent()->object();
    eng::Object* bg = nullptr;
    for (eng::Transform* c : fullScreen.transform().children())
        if (c->object().name() == "bg") bg = &c->object();
    ASSERT_NE(bg, nullptr);
    const eng::Vec3 fullScale = fullScreen.transform().localScale();
    bg->setActive(false);
    fullScreen.transform().setLocalScale({0.f, fullScale.y, 1.f});
    interstitial->setEnabled(false);

    EXPECT_EQ(interstitial->InterstitialUiMissingReason(), "panelInactive activeSelf=True");
    EXPECT_TRUE(interstitial->IsShowing()) << "a switched-off component is no hide";
    interstitial->setEnabled(true);
    interstitial->closeButton = nullptr;
    EXPECT_EQ(interstitial->InterstitialUiMissingReason(), "closeButton=null");
    interstitial->closeButton = close;
    EXPECT_EQ(interstitial->InterstitialUiMissingReason().rfind("scale=0,", 0), 0u) << interstitial->InterstitialUiMissingReason();
    fullScreen.transform().setLocalScale(fullScale);
    EXPECT_EQ(interstitial->InterstitialUiMissingReason(), "bgInactive");
    bg->setActive(true);
    EXPECT_EQ(interstitial->InterstitialUiMissingReason(), "none");
    fullScreen.setActive(false);
    EXPECT_EQ(interstitial->InterstitialUiMissingReason(), "fullScreenInactive");
    EXPECT_FALSE(interstitial->IsInterstitialUiShowing());
    fullScreen.setActive(true);

    // Taking the panel's object away while its ad is up takes the ad too, with a warning.
    interstitial->object().setActive(false);
    EXPECT_TRUE(log->contains("[ImmersiveInterstitialPanel] 插屏界面被关掉时广告还在显示，关闭广告"));
    EXPECT_FALSE(interstitial->IsOverlayShowing());
    EXPECT_EQ(interstitial->InterstitialUiMissingReason(), "showing=false");
}

// The close button sits beside the ad on a landscape screen (its top on the ad's top, clear of
// the ad's right edge) and above the ad's top-right corner on a portrait one, inside the screen.
TEST_F(ToolkitPanelTest, CloseButtonPlacementFollowsTheAdAtEachShape) {
    struct Case {
        int w, h;
        bool landscape;
    };
    buildScene();
    auto* root = interstitial->object().getComponentInParent<eng::UIRoot>();
    for (Case c : {Case{1920, 1080, true}, Case{1024, 768, true}, Case{2560, 1080, true}, Case{1080, 1920, false}, Case{720, 1280, false}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        setScreen(c.w, c.h);
        DeviceUtil::SetLandscape(c.landscape);
        // A portrait UI is designed 480 wide and 800 tall.
        root->designWidth = c.landscape ? 800.f : 480.f;
        root->designHeight = c.landscape ? 480.f : 800.f;
        e().frame();
        ASSERT_TRUE(interstitial->Show({}));
        runUntilCloseEnabled();
        e().frame();
        const eng::Rect ad = widgetRect(adObject("overlay_interstitial"));
        const eng::Rect close = interstitial->closeButton->object().getComponent<eng::UIWidget>()->screenRect();
        ASSERT_GT(ad.width, 0.f);
        const float px = static_cast<float>(c.h) / (c.landscape ? 480.f : 800.f);  // pixels per UI unit
        EXPECT_TRUE(log->contains(std::string("[ImmersiveInterstitialPanel] AlignClose landscape=") + (c.landscape ? "True" : "False")));
        if (c.landscape) {
            EXPECT_NEAR(close.y + close.height, ad.y + ad.height, 1.5f);
            EXPECT_GE(close.x, ad.x + ad.width);
        } else {
            EXPECT_NEAR(close.y, ad.y + ad.height + interstitial->closePortraitGap * px, 1.5f);
            EXPECT_NEAR(close.x + close.width, ad.x + ad.width, 1.5f);
        }
        EXPECT_GE(close.x, 0.f);
        EXPECT_LE(close.x + close.width, static_cast<float>(c.w) + 0.5f);
        EXPECT_LE(close.y + close.height, static_cast<float>(c.h) + 0.5f);
        interstitial->ForceClose();
        e().frame();
    }
}

TEST_F(ToolkitPanelTest, LoadingPanelContinueDelay) {
    struct Case {
        float delay;
        bool availableAtOnce;
    };
    buildScene();
    for (Case c : {Case{0.f, true}, Case{-1.f, true}, Case{1.5f, false}}) {
        SCOPED_TRACE(c.delay);
        loading->continueDelaySeconds = c.delay;
        int hidden = 0;
        ASSERT_TRUE(loading->Show([&] { ++hidden; }));
        EXPECT_TRUE(overlay->IsShowing("overlay_loading"));
        EXPECT_FALSE(loading->CanOnBack());
        EXPECT_EQ(loading->ContinueEnabled(), c.availableAtOnce);
        EXPECT_EQ(loading->continueButton->object().activeSelf(), c.availableAtOnce);
        if (!c.availableAtOnce) {
            runSeconds(1.2);
            loading->Close();  // too early: nothing
            EXPECT_TRUE(loading->IsShowing());
            EXPECT_FALSE(loading->ContinueEnabled());
            runSeconds(0.5);
            EXPECT_TRUE(loading->ContinueEnabled());
        }
        // The ad keeps above the loading bar.
        const eng::Rect ad = widgetRect(adObject("overlay_loading"));
        const float barTop = 110.f * static_cast<float>(1080) / 480.f;
        EXPECT_GE(ad.y, barTop - 1.f);
        tap(loading->continueButton->object().getComponent<eng::UIWidget>()->screenCenter());
        EXPECT_FALSE(loading->IsShowing());
        EXPECT_FALSE(overlay->IsShowing("overlay_loading"));
        EXPECT_EQ(hidden, 1);
        EXPECT_TRUE(loading->CanOnBack());

        int refused = 0;
        ASSERT_TRUE(loading->Show({}));
        EXPECT_FALSE(loading->Show([&] { ++refused; }));
        EXPECT_EQ(refused, 1);
        EXPECT_TRUE(log->contains("[ImmersiveLoadingPanel] already showing, skip"));
        loading->ForceClose();
        e().frame();
    }
}

// While the game's interstitial is up, the keyboard and the pad reach nothing behind it: the focus
// cannot land on the screen's buttons, Return / A presses none of them, and Escape / B is refused.
// Once the countdown ends the close button takes the focus and Return / A closes the ad.
TEST_F(ToolkitPanelTest, KeysAndPadReachOnlyTheInterstitialWhileItShows) {
    struct Case {
        const char* name;
        std::function<void(bool)> confirm, back, down;
    };
    const auto key = [](eng::Key k) { return [k](bool d) { eng::Input::injectKey(k, d); }; };
    const auto pad = [](eng::GamepadButton b) { return [b](bool d) { eng::Input::injectGamepadButton(b, d); }; };
    const Case cases[] = {
        {"keyboard", key(eng::Key::Return), key(eng::Key::Escape), key(eng::Key::DownArrow)},
        {"pad", pad(eng::GamepadButton::A), pad(eng::GamepadButton::B), pad(eng::GamepadButton::DpadDown)},
    };
    bool leftScene = false;
    e().registerScene("MainMenu", [&](eng::Engine&) { leftScene = true; });
    buildScene();
    auto* nav = e().createObject("UINavigation")->addComponent<eng::UINavigation>();
    eng::Object* screenObj = &UIAdTest::instance->object();
    const auto behind = [&](eng::UIWidget* w) {
        for (eng::Transform* t = w ? &w->object().transform() : nullptr; t; t = t->parent())
            if (&t->object() == screenObj) return true;
        return false;
    };
    const auto press = [&](const std::function<void(bool)>& input) {
        input(true);
        e().frame();
        input(false);
        e().frame();
        e().frame();
    };
    eng::UIWidget* toolkitButton = nullptr;
    for (auto* b : screenObj->getComponentsInChildren<eng::UIButton>())
        if (b->object().name() == "btToolkitInterstitial") toolkitButton = b->object().getComponent<eng::UIWidget>();
    ASSERT_NE(toolkitButton, nullptr);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The focus rests on a button of the screen when the interstitial comes up.
        nav->setFocus(toolkitButton);
        ASSERT_TRUE(DEZOverlayAds::ShowInterstitial());
        e().frame();

        press(c.confirm);
        EXPECT_FALSE(interstitial->IsShowing()) << "the focused button behind the ad was pressed";
        for (int i = 0; i < 4; ++i) {
            press(c.down);
            EXPECT_FALSE(nav->ringShown() && behind(nav->focused())) << "focus reached " << nav->focused()->object().name();
            press(c.confirm);
        }
        EXPECT_FALSE(interstitial->IsShowing());
        EXPECT_FALSE(panel->CanOnBack());
        press(c.back);
        EXPECT_FALSE(leftScene) << "the back key acted behind the interstitial";
        EXPECT_TRUE(DEZOverlayAds::IsInterstitialShowing());

        for (int f = 0; f < 60 * 8 && !panel->CloseEnabled(); ++f) e().frame();
        ASSERT_TRUE(panel->CloseEnabled());
        press(c.down);
        ASSERT_TRUE(nav->ringShown());
        ASSERT_NE(nav->focused(), nullptr);
        EXPECT_EQ(nav->focused()->object().name(), "btCloseAd");
        press(c.confirm);
        EXPECT_FALSE(DEZOverlayAds::IsInterstitialShowing());
        EXPECT_FALSE(interstitial->IsShowing());
        EXPECT_FALSE(leftScene);
    }
    // With the ad gone the back key works again.
    press(cases[0].back);
    e().frame();
    EXPECT_TRUE(leftScene);
}

// The ad debug panel's button is the tester's way into the scene from any screen.
TEST_F(ToolkitPanelTest, DebugPanelOpensTheAdTestScene) {
    buildAds();
    AdTestScene::Register(e());
    auto* debug = placement->getComponentInChildren<ImmersiveInGameDisplayAdDebugOverlay>(true);
    ASSERT_NE(debug, nullptr);
    std::function<void()> open;
    for (const auto& [label, action] : debug->actions)
        if (label == "Open the ad test scene") open = action;
    ASSERT_TRUE(open);
    EXPECT_EQ(UIAdTest::instance, nullptr);
    open();
    e().runFrames(2);
    EXPECT_EQ(e().activeSceneName(), AdTestScene::SceneName);
    ASSERT_NE(UIAdTest::instance, nullptr);
    EXPECT_NE(UIAdTest::instance->interstitial, nullptr);
    EXPECT_NE(UIAdTest::instance->loading, nullptr);
}
