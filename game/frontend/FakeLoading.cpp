/*
 * Finishes the loading count in the new scene and then hands control on. `start` removes the
 * object straight away for the `Null` and `HomePage` states; otherwise `update` advances the
 * shared `Loading::progress` until it passes 100.
 */
#include "game/frontend/FakeLoading.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "game/frontend/MainMenuGameControl.h"
#include "game/frontend/UIBikerShow.h"
#include "game/gamedata/GameEnums.h"
#include "game/gamedata/GlobalData.h"
#include "game/host/Platform.h"

FakeLoading* FakeLoading::instance = nullptr;

void FakeLoading::awake() { instance = this; }

void FakeLoading::onDestroy() {
    if (instance == this) instance = nullptr;
}

void FakeLoading::removeSelf() {
    // Keeps the destroy and the cache clearing to a single run; `update` checks the same flag.
    if (_removing) return;
    _removing = true;
    eng::destroy(&object());
    eng::Resources::clearCache();
}

// The menu's start-up step is reached by its method name, as the menu controller answers it.
void FakeLoading::startMenu() {
    if (MainMenuGameControl::instance) MainMenuGameControl::instance->object().sendMessage("init");
}

void FakeLoading::start() {
    if (Loading::showTrack) screen.showTrackAndRule();
    else screen.hideTrackAndRule();
    auto state = static_cast<GameState>(GlobalData::gameState);
    if (state == GameState::Null || state == GameState::HomePage) {
        if (MainMenuGameControl::instance && MainMenuGameControl::isVrBack) {
            startMenu();
            // Cleared after use, so one return starts the menu only once.
            MainMenuGameControl::isVrBack = false;
        }
        removeSelf();
    }
}

void FakeLoading::update() {
    if (_removing) return;
    if (!Loading::hasGet100) {
        ++Loading::progress;
        // Counting from 90, ten frames show 91 to 100 and the eleventh reaches 101, is set back to
        // 100 and ends the screen.
        if (Loading::progress > 100) {
            Loading::progress = 100;
            Loading::hasGet100 = true;
            // The biker show takes precedence; the menu starts only without one and with the
            // platform's flag set.
            if (UIBikerShow::instance) UIBikerShow::instance->autoContinue();
            else if (MainMenuGameControl::instance && Platform::hasWaitFakeLoadingOver)
                startMenu();
            removeSelf();
        }
    }
    screen.progressText = std::to_string(Loading::progress) + "%";
    screen.spinnerAngle -= rotateSpeed * eng::Time::deltaTime();
}
