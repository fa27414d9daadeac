#include "game/frontend/MainMenuScene.h"

#include "engine/core/Engine.h"
#include "game/frontend/LoadingView.h"
#include "game/frontend/MainMenuGameControl.h"
#include "game/host/Platform.h"
#include "game/race/AudioController.h"

void buildMainMenuScene(eng::Engine& engine) {
    // The bridge comes first: the menu reads its launch wait when it starts.
    engine.createObject("Platform")->addComponent<Platform>();
    // The menu's own sound player: its music and the button sounds.
    engine.createObject("AudioController")->addComponent<AudioController>()->createSources();
    engine.createObject("MainMenuGameControl")->addComponent<MainMenuGameControl>();
    // Back from a race the loading screen counts on to 100 here, then opens the menu's screen.
    LoadingView::createContinuation(true);
}

void registerMainMenuScene(eng::Engine& engine) { engine.registerScene("MainMenu", buildMainMenuScene); }
