#pragma once
// The forty career levels, read from the text table "gameData/levelData": a header line, then
// line i for level ID i with fields 1 track, 2 rule (PlayMethod 1-3), 3 laps of a lap race,
// 4 seconds per knock-out, 5 laps of a time trial, 6 reward money, 7 difficulty.
#include "game/gamedata/LevelStruct.h"

#include <array>
#include <optional>
#include <string>

class LevelData {
public:
    static constexpr int levelTotalCount = 40;

    static std::optional<std::string> levelOriginData;  // the resource, released after loading
    static std::string levelData;                       // its text, kept
    static std::array<LevelStruct, levelTotalCount> levels;  // index = level ID - 1

    // Loads the table text; false (and a log line) when it is missing.
    static bool init();
    // Builds all forty records from the text. A missing or damaged line leaves a record with its
    // level ID and zero fields, and a log line.
    static void getLevels();
    // The record of one level ID (1-40) built from its line alone.
    static LevelStruct getLevel(int levelID);
};
