/*
 * Prepares the line-up shown before a race and hands over to the race itself. init() hides the
 * race controls and fills the texts and flag paths, autoContinue() starts a two-second wait, and
 * continueGame() then starts play and hides the panel. The rider data comes from
 * SceneLoader::aiInfo, so that must be filled before init() runs.
 */
#include "game/frontend/UIBikerShow.h"

#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "game/gamedata/BikerData.h"
#include "game/gamedata/GlobalData.h"
#include "game/race/AudioController.h"
#include "game/race/GameController.h"
#include "game/race/RaceUI.h"
#include "game/race/SceneLoader.h"

#include <algorithm>

UIBikerShow* UIBikerShow::instance = nullptr;
const std::array<std::string, 9> UIBikerShow::trackNameStr = {"Mountain",  "Holland", "Argentina", "Indiana", "Brazil 01",
                                                              "Brazil 02", "Japan",   "Malaysia",  "Italy"};

void UIBikerShow::awake() { instance = this; }

void UIBikerShow::onDestroy() {
    if (instance == this) instance = nullptr;
}

void UIBikerShow::init() {
    if (RaceUI::instance) RaceUI::instance->hide();
    countryName = trackNameStr[static_cast<size_t>(std::clamp(GlobalData::currentTrackID, 0, 8))];
    for (size_t c = 0; c < flagTexture.size(); ++c) flagTexture[c] = "UITexture/" + BikerData::countryFlagName[c];
    // Without a controller the player is taken to be in the last of the six slots, index 5.
    int player = GameController::instance ? GameController::instance->playerLoadID : 5;
    for (size_t i = 0; i < 6; ++i) {
        const AiInfo& e = SceneLoader::aiInfo[i];
        // The player's own slot gets an empty path, which hides its flag; a country outside 0 to 5
        // is clamped so the lookup stays in range.
        flag[i] = static_cast<int>(i) == player ? std::string() : flagTexture[static_cast<size_t>(std::clamp(e.countryID, 0, 5))];
        bikerName[i] = e.name;
    }
    shown = true;
    object().setActive(true);
}

void UIBikerShow::autoContinue() {
    if (GlobalData::isGoodDevice && AudioController::instance) AudioController::instance->play(AudioType::BackGroundMusicInPlay);
    invoke("continueGame", 2.f, [this] { continueGame(); });
}

void UIBikerShow::continueGame() {
    GameController* gc = GameController::instance;
    // Play is set before the controls are adjusted and the countdown starts.
    if (gc) gc->setState(GameState::Play);
    if (RaceUI::instance) {
        RaceUI::instance->disableControl();
        RaceUI::instance->enableAddSpeed();
    }
    if (gc) gc->startCountTime();
    hide();
}

void UIBikerShow::hide() {
    shown = false;
    flagTexture.fill(std::string());
    eng::Resources::clearCache();
    // The panel object stays (deactivated) so the pending call above has finished; it goes with
    // the scene.
    object().setActive(false);
}
