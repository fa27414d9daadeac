// Into the ride from the real home page and back: a capable device gets the hint dialog and rides,
// a weak one only gets the note; the back key in the ride re-opens the home page.
#include "../frontend/MenuTestFixture.h"

#include "game/frontend/UIHomePage.h"
#include "game/vr/UIVRHintWindow.h"
#include "game/vr/UIVRPopWindow.h"
#include "game/vr/VRGameController.h"
#include "game/vr/VrPanels.h"

namespace {

// Each test starts on the home page with a named player and the ride's scenes registered. The
// asserts are fatal in SetUp, so a missing page or button ends the test before its body
// dereferences either.
class VrMenuEntry : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        startNamedPlayer();
        registerVrScenes(*engine);
        ASSERT_NE(UIHomePage::instance, nullptr);
        ASSERT_NE(UIHomePage::instance->btVRMode, nullptr) << "the home page offers the ride once its dialogs exist";
    }
};

TEST_F(VrMenuEntry, AWeakDeviceOnlyGetsTheNote) {
    // The device class is a plain global, so it must be set before the click that reads it.
    GlobalData::isGoodDevice = false;
    click("UIHomePage", "btVRMode");
    ASSERT_NE(UIVRPopWindow::instance, nullptr);
    EXPECT_EQ(UIVRHintWindow::instance, nullptr);
    EXPECT_FALSE(UIHomePage::instance->btCareer->isEnabled()) << "the page waits behind the note";
    click("UIVRPopWindow", "btOK");
    // The window gets one frame to finish closing before its instance is expected to be null.
    engine->runFrames(1);
    EXPECT_EQ(UIVRPopWindow::instance, nullptr);
    EXPECT_TRUE(UIHomePage::instance->btCareer->isEnabled());
    EXPECT_EQ(engine->activeSceneName(), "MainMenu");
}

TEST_F(VrMenuEntry, ACapableDeviceRidesAndTheBackKeyReturnsToTheHomePage) {
    GlobalData::isGoodDevice = true;
    click("UIHomePage", "btVRMode");
    ASSERT_NE(UIVRHintWindow::instance, nullptr);
    EXPECT_EQ(UIVRPopWindow::instance, nullptr);
    // Refusing comes first: it must leave the page usable, because the same button is clicked
    // again below.
    click("UIVRHintWindow", "btCancle");
    engine->runFrames(1);
    EXPECT_EQ(UIVRHintWindow::instance, nullptr);
    EXPECT_TRUE(UIHomePage::instance->btCareer->isEnabled());

    click("UIHomePage", "btVRMode");
    click("UIVRHintWindow", "btOK");
    EXPECT_EQ(engine->activeSceneName(), "VRLoading");
    // Loading takes several frames, so this waits for the controller, and a ride that never starts
    // fails after 300 frames instead of hanging.
    ASSERT_TRUE(engine->runUntil([&] { return VRGameController::instance != nullptr; }, 60 * 5));
    engine->runFrames(120);
    pressKey(eng::Key::Escape);
    ASSERT_TRUE(engine->runUntil([&] { return UIHomePage::instance != nullptr; }, 60 * 10));
    EXPECT_EQ(state(), GameState::HomePage);
    // The back key raises this flag in the ride; left set, it would outlive the return it stands
    // for.
    EXPECT_FALSE(MainMenuGameControl::isVrBack) << "the menu took the way back";
}

} // namespace
