#pragma once
// The game's real ad objects (placement, overlay manager with its screen rectangles, the
// interstitial panel) on a manual-clock engine with input, the scripted network filling every
// slot, and a screen whose shape each test sets.
#include "tests/game/immersiveads/AdsTestFixture.h"

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UIScreen.h"
#include "game/adplacement/AdPlacementScene.h"
#include "game/adplacement/DEZOverlayAds.h"
#include "game/adplacement/ImmersiveInterstitialPanelCanvas.h"
#include "game/immersiveads/AdsBootstrapTemplate.h"
#include "game/immersiveads/ImmersiveOverlayMgr.h"

#include <optional>

class AdPlacementTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        eng::Input::reset();
        input.emplace(e());
        setScreen(1920, 1080);
    }
    void TearDown() override {
        input.reset();
        eng::Input::reset();
        AdsTest::TearDown();
    }

    void setScreen(int w, int h) {
        e().systemInfo().screenWidth = w;
        e().systemInfo().screenHeight = h;
        eng::UIScreen::poll(e());
    }

    // Every game slot loaded and ready, and the placement's objects built.
    void buildAds() {
        makeInitializedManager();
        inventory = makeInventory(AdsBootstrapTemplate::GameSlots());
        placement = AdPlacementScene::BuildOverlays(nullptr);
        overlay = ImmersiveOverlayMgr::Instance();
        panel = DEZOverlayAds::FindInterstitialPanel();
        e().runUntil([this] {
            for (const char* s : {"overlay_main", "overlay_loading", "overlay_playgame", "overlay_gameresult", "overlay_interstitial"})
                if (!inventory->IsReady(s)) return false;
            return true;
        }, 120);
    }

    void press(eng::Vec2 p) {
        eng::Input::injectMousePosition(p);
        eng::Input::injectMouseButton(0, true);
        e().frame();
    }
    void release(eng::Vec2 p) {
        eng::Input::injectMousePosition(p);
        eng::Input::injectMouseButton(0, false);
        e().frame();
    }
    void tap(eng::Vec2 p) {
        press(p);
        release(p);
    }

    std::optional<eng::InputSystem> input;
    ImmersiveAdInventory* inventory = nullptr;
    eng::Object* placement = nullptr;
    ImmersiveOverlayMgr* overlay = nullptr;
    ImmersiveInterstitialPanelCanvas* panel = nullptr;
};
