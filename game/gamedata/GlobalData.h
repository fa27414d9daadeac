#pragma once
// Run-time race settings: the hand-over point between the front end, which chooses track, bike,
// colour, level and rule, and the race scene, which reads them when it starts. Lives for the whole
// process and is never saved (what must survive a restart lives in GameData).
#include "engine/core/Math.h"
#include "game/gamedata/GameEnums.h"
#include "game/gamedata/LevelStruct.h"

#include <array>
#include <string>

class GlobalData {
public:
    static constexpr int motoColorNum = 5;
    static constexpr int MAX_LAPS = 9;
    static constexpr int MIN_LAPS = 1;
    static constexpr int playerMotoNum = 10;
    static constexpr int maxTrackNum = 9;
    static constexpr int motoMaxLevel = 6;
    static constexpr int flagCount = 4;

    static std::array<std::string, 6> rankString;
    // Never changed; the first-run colour of each bike in the progress store.
    static std::array<int, playerMotoNum> motoDefaultColorIndex;
    static std::array<eng::Color, motoColorNum> motoColor;
    static int currentPlayMethod;      // a PlayMethod value
    static int currentColorIndex;      // -1 until init
    static int currentTrackID;
    static int currentPlayerMotoID;
    static int laps;
    // Set once per process before the main menu builds; false on low-memory devices.
    static bool isGoodDevice;
    static int gameState;              // a GameState value
    static int previousState;          // a GameState value
    static int currentRaceType;        // a RaceType value
    static bool isGravityControl;
    static bool unlockNextLevelSuccess;
    static LevelStruct currentLevel;
    static bool canPressVedioReward;
    static std::array<float, 6> rewardRatioWithRank;

    // Copies the stored track, bike, steering choice and that bike's colour from GameData.
    static void init();

    // The device class rule: low on system memory (< 500 MB) or graphics memory (< 120 MB) is a
    // low-end device that skips optional work.
    static bool isGoodDeviceFor(int systemMemoryMB, int graphicsMemoryMB);
};
