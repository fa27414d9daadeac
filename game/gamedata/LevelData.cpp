#include "game/gamedata/LevelData.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/gamedata/GameEnums.h"
#include "game/gamedata/TableText.h"
#include "game/gamedata/Util.h"

#include <algorithm>
#include <vector>

std::optional<std::string> LevelData::levelOriginData;
std::string LevelData::levelData;
std::array<LevelStruct, LevelData::levelTotalCount> LevelData::levels{};

namespace {

constexpr int MAX_REWARD = 100000000;
constexpr int MAX_LAPS = 9;
constexpr int MAX_KNOCKOUT_SECONDS = 600;

// A field that is missing or not a number reads as 0 and is reported once per lookup.
int intField(const std::vector<std::string>& fields, size_t index, int levelID) {
    if (index >= fields.size()) {
        eng::Log::errorf("LevelData: level {} has no field {}; reading it as 0", levelID, index);
        return 0;
    }
    auto v = TableText::toInt(fields[index]);
    if (!v) {
        eng::Log::errorf("LevelData: level {} field {} '{}' is not a whole number; reading it as 0", levelID, index,
                         fields[index]);
        return 0;
    }
    return *v;
}

LevelStruct parseLevel(const std::vector<std::string>& lines, int levelID) {
    LevelStruct level;
    level.levelID = levelID;
    if (static_cast<size_t>(levelID) >= lines.size()) {
        eng::Log::errorf("LevelData: the level table has no line for level {}", levelID);
        return level;
    }
    const auto fields = Util::split(lines[levelID], ',');
    level.trackID = intField(fields, 1, levelID);
    level.raceType = intField(fields, 2, levelID);
    // Only the field of the level's own rule is read; the others stay 0 whatever the line says.
    switch (static_cast<PlayMethod>(level.raceType)) {
    case PlayMethod::Normal: level.lapsInNormal = intField(fields, 3, levelID); break;
    case PlayMethod::KnockOut: level.timePerKnockOut = intField(fields, 4, levelID); break;
    case PlayMethod::TimeTrail: level.lapsInTimeTrail = intField(fields, 5, levelID); break;
    default: eng::Log::errorf("LevelData: level {} has unknown rule {}", levelID, level.raceType); break;
    }
    level.rewardMoney = intField(fields, 6, levelID);
    level.difficulty = intField(fields, 7, levelID);
    // Counts the race and the wallet use are held to what a race can be: a negative reward
    // would take money, a lap count of a million would never end.
    auto clampField = [levelID](int& v, int lo, int hi, const char* what) {
        if (v >= lo && v <= hi) return;
        const int was = v;
        v = std::clamp(v, lo, hi);
        eng::Log::errorf("LevelData: level {} has {} {}, outside {}-{}; using {}", levelID, what, was, lo, hi, v);
    };
    clampField(level.rewardMoney, 0, MAX_REWARD, "reward");
    switch (static_cast<PlayMethod>(level.raceType)) {
    case PlayMethod::Normal: clampField(level.lapsInNormal, 1, MAX_LAPS, "laps"); break;
    case PlayMethod::KnockOut: clampField(level.timePerKnockOut, 1, MAX_KNOCKOUT_SECONDS, "seconds per knock-out"); break;
    case PlayMethod::TimeTrail: clampField(level.lapsInTimeTrail, 1, MAX_LAPS, "time-trial laps"); break;
    default: break;
    }
    // Kept as written, so the table's author sees the same number the log names.
    if (level.trackID < 0 || level.trackID > 8)
        eng::Log::errorf("LevelData: level {} names track {}, which does not exist", levelID, level.trackID);
    if (level.difficulty < 1 || level.difficulty > 3)
        eng::Log::errorf("LevelData: level {} has difficulty {}, expected 1-3", levelID, level.difficulty);
    return level;
}

} // namespace

bool LevelData::init() {
    levelOriginData = eng::Resources::loadText("gameData/levelData");
    if (!levelOriginData) {
        eng::Log::error("LevelData: the level table gameData/levelData is missing; every level reads as empty");
        levelData.clear();
        return false;
    }
    levelData = *levelOriginData;
    // Only the kept copy is needed from here on; let go of whatever nothing holds any more.
    levelOriginData.reset();
    eng::Resources::clearCache();
    return true;
}

void LevelData::getLevels() {
    const auto lines = Util::split_data(levelData);
    for (int i = 0; i < levelTotalCount; ++i) levels[i] = parseLevel(lines, i + 1);
}

LevelStruct LevelData::getLevel(int levelID) {
    if (levelID < 1 || levelID > levelTotalCount) {
        eng::Log::errorf("LevelData: there is no level {}", levelID);
        return LevelStruct{};
    }
    return parseLevel(Util::split_data(levelData), levelID);
}
