#include "game/gamedata/MotoData.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/gamedata/TableText.h"
#include "game/gamedata/Util.h"

#include <array>
#include <cmath>
#include <vector>

std::optional<std::string> MotoData::playerMotoAttribute;
std::string MotoData::playerMotoOriginData;
std::array<MotoInfo, 10> MotoData::allMoto = {
    MotoInfo{"moto1"}, MotoInfo{"moto2"}, MotoInfo{"moto3"}, MotoInfo{"moto4"}, MotoInfo{"moto5"},
    MotoInfo{"moto6"}, MotoInfo{"moto7"}, MotoInfo{"moto8"}, MotoInfo{"moto9"}, MotoInfo{"moto10"}};

namespace {

constexpr int MOTO_COUNT = 10;
constexpr int LEVELS = 6;
constexpr int FIELD_COUNT = 7;

struct FieldRange {
    float lo, hi;
};
// By field: 2 top speed km/h, 3 seconds to 100 km/h, 4 braking metres, 5 upgrade price, 6 upgrade
// seconds (fields 0 and 1 are not numbers the game reads).
constexpr std::array<FieldRange, FIELD_COUNT> FIELD_RANGES = {
    FieldRange{0, 0}, FieldRange{0, 0}, FieldRange{1, 1000}, FieldRange{0.1f, 120}, FieldRange{0.1f, 2000},
    FieldRange{0, 1e9f}, FieldRange{0, 1e8f}};

bool validMoto(int motoID) { return motoID >= 0 && motoID < MOTO_COUNT; }

// The fields of bike b at level L; empty when the table has no such line (a truncated table).
std::vector<std::string> lineFields(const std::vector<std::string>& lines, int motoID, int levelID) {
    const size_t index = static_cast<size_t>(LEVELS * motoID + levelID);
    if (index >= lines.size()) return {};
    return Util::split(lines[index], ',');
}

// Field `field` of one line: none when it is absent or empty; a field that is there but not a
// number is logged and counts as absent.
std::optional<float> fieldValue(const std::vector<std::string>& fields, size_t field, int motoID, int levelID) {
    if (field >= fields.size() || TableText::trim(fields[field]).empty()) return std::nullopt;
    auto v = TableText::toFloat(fields[field]);
    if (!v) {
        eng::Log::errorf("MotoData: bike {} level {} field {} '{}' is not a number", motoID, levelID, field, fields[field]);
        return v;
    }
    // What the garage and the physics can use: a finite value of a plausible size. Anything else
    // (nan, inf, 1e10) would turn into nonsense prices, timers or torques further on.
    const FieldRange& range = FIELD_RANGES[field < FIELD_RANGES.size() ? field : 0];
    if (!std::isfinite(*v) || *v < range.lo || *v > range.hi) {
        eng::Log::errorf("MotoData: bike {} level {} field {} '{}' is outside {}-{}", motoID, levelID, field,
                         TableText::trim(fields[field]), range.lo, range.hi);
        return std::nullopt;
    }
    return v;
}

// The raw value (0 top speed, 1 acceleration time, 3 braking distance) at levelID or the nearest
// lower level that defines it; 0 when none does.
float searchDown(int motoID, int rawID, int levelID) {
    const size_t field = rawID == 0 ? 2 : rawID == 1 ? 3 : 4;
    const auto lines = Util::split_data(MotoData::playerMotoOriginData);
    for (int level = levelID; level >= 1; --level)
        if (auto v = fieldValue(lineFields(lines, motoID, level), field, motoID, level)) return *v;
    return 0.f;
}

float lookup(int motoID, int valueID, int levelID) {
    switch (valueID) {
    case 0: return searchDown(motoID, 0, levelID);
    case 1: return searchDown(motoID, 1, levelID);
    case 2: return MotoData::torqueForAccelerationTime(searchDown(motoID, 1, levelID));
    case 3: return searchDown(motoID, 3, levelID);
    case 4: return MotoData::brakeTorqueForDistance(searchDown(motoID, 3, levelID));
    default: return 0.f;  // 5-8 carry no value
    }
}

int upgradeField(int motoID, int toLevel, size_t field) {
    if (!validMoto(motoID) || toLevel < 2 || toLevel > LEVELS) return -1;
    const auto fields = lineFields(Util::split_data(MotoData::playerMotoOriginData), motoID, toLevel);
    if (fields.size() < FIELD_COUNT) return -1;
    auto v = fieldValue(fields, field, motoID, toLevel);
    return v ? static_cast<int>(*v) : -1;
}

} // namespace

bool MotoData::init() {
    playerMotoAttribute = eng::Resources::loadText("gameData/motoData");
    if (!playerMotoAttribute) {
        eng::Log::error("MotoData: the bike table gameData/motoData is missing; every bike reads as 0");
        playerMotoOriginData.clear();
        return false;
    }
    playerMotoOriginData = *playerMotoAttribute;
    const size_t lines = Util::split_data(playerMotoOriginData).size();
    if (lines < 1 + MOTO_COUNT * LEVELS)
        eng::Log::errorf("MotoData: the bike table has {} data lines, expected {}; missing levels read as the level below",
                         lines == 0 ? 0 : lines - 1, MOTO_COUNT * LEVELS);
    // Only the kept copy is needed from here on; let go of whatever nothing holds any more.
    playerMotoAttribute.reset();
    eng::Resources::clearCache();
    return true;
}

float MotoData::getCurrentMotoValue(int motoID, int valueID, int levelID) {
    if (levelID < 1 || levelID > LEVELS || valueID < 0 || valueID > 8 || !validMoto(motoID)) return -1;
    return lookup(motoID, valueID, levelID);
}

float MotoData::getMaxValue(int motoID, int valueID) {
    if (valueID < 0 || valueID > 8 || !validMoto(motoID)) return -1;
    return lookup(motoID, valueID, LEVELS);
}

float MotoData::getBaseValue(int motoID, int valueID) {
    if (valueID < 0 || valueID > 6 || !validMoto(motoID)) return -1;
    if (valueID == 5 || valueID == 6) return -1;
    const auto fields = lineFields(Util::split_data(playerMotoOriginData), motoID, 1);
    if (fields.size() < FIELD_COUNT) return -1;
    const size_t field = valueID <= 2 ? (valueID == 0 ? 2 : 3) : 4;
    auto v = fieldValue(fields, field, motoID, 1);
    if (!v) return -1;
    if (valueID == 2) return torqueForAccelerationTime(*v);
    if (valueID == 4) return brakeTorqueForDistance(*v);
    return *v;
}

int MotoData::getUpGradePrice(int motoID, int toLevel) { return upgradeField(motoID, toLevel, 5); }
int MotoData::getUpGradeTime(int motoID, int toLevel) { return upgradeField(motoID, toLevel, 6); }

float MotoData::torqueForAccelerationTime(float seconds) {
    // The line through (6 s, 165) and (3 s, 320), evaluated in the written order.
    return seconds * -155.f / 3.f + 475.f;
}

float MotoData::brakeTorqueForDistance(float metres) {
    // The line through (65 m, 250) and (10 m, 800).
    return metres * -550.f / 55.f + 900.f;
}
