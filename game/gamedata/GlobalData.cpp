/*
 * Holds the starting values of the shared race settings and fills some of them from stored
 * progress. The track, bike and steering choice are copied straight from GameData's static fields,
 * so GameData has to be loaded before init runs. Until then the values below apply, such as track
 * 0, bike 0 and three laps.
 */
#include "game/gamedata/GlobalData.h"

#include "engine/core/Log.h"
#include "game/gamedata/GameData.h"

std::array<std::string, 6> GlobalData::rankString = {"1st", "2nd", "3rd", "4th", "5th", "6th"};
std::array<int, GlobalData::playerMotoNum> GlobalData::motoDefaultColorIndex = {};
std::array<eng::Color, GlobalData::motoColorNum> GlobalData::motoColor = {
    eng::Color{0.94f, 0.39f, 0.27f, 1.f}, eng::Color{1.0f, 0.78f, 0.33f, 1.f},
    eng::Color{0.27f, 0.75f, 0.35f, 1.f}, eng::Color{0.25f, 0.31f, 0.76f, 1.f},
    eng::Color{0.85f, 0.33f, 0.33f, 1.f}};
int GlobalData::currentPlayMethod = static_cast<int>(PlayMethod::Normal);
int GlobalData::currentColorIndex = -1;
int GlobalData::currentTrackID = 0;
int GlobalData::currentPlayerMotoID = 0;
int GlobalData::laps = 3;
bool GlobalData::isGoodDevice = true;
int GlobalData::gameState = static_cast<int>(GameState::Null);
int GlobalData::previousState = static_cast<int>(GameState::Null);
int GlobalData::currentRaceType = static_cast<int>(RaceType::Normal);
bool GlobalData::isGravityControl = true;
bool GlobalData::unlockNextLevelSuccess = false;
LevelStruct GlobalData::currentLevel{};
bool GlobalData::canPressVedioReward = false;
std::array<float, 6> GlobalData::rewardRatioWithRank = {1.5f, 1.2f, 1.0f, 0.7f, 0.5f, 0.3f};

// The bike must be copied before the colour is read, because the colour lookup takes
// currentPlayerMotoID as its index.
void GlobalData::init() {
    currentTrackID = GameData::currentTrack;
    currentPlayerMotoID = GameData::currentPlayerMoto;
    isGravityControl = GameData::isGravityControl;
    currentColorIndex = GameData::readMotoColorIndex(currentPlayerMotoID);
    // Informational, but kept at error level so it shows in release logs too.
    eng::Log::errorf("GlobalData.init: currentColorIndex={}", currentColorIndex);
}

// Both limits count as good: 500 MB with 120 MB passes, while 499 MB fails whatever the graphics
// memory.
bool GlobalData::isGoodDeviceFor(int systemMemoryMB, int graphicsMemoryMB) {
    return !(systemMemoryMB < 500 || graphicsMemoryMB < 120);
}
