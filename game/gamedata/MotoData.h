#pragma once
// The bike catalogue: ten models, each with six upgrade levels read from the text table
// "gameData/motoData" (a header line, then 60 lines bike by bike, levels ascending; fields
// 2 top speed, 3 acceleration time 0-100 km/h in s, 4 braking distance 100-0 km/h in m,
// 5 upgrade price, 6 upgrade duration in s). An empty speed, acceleration or braking field means
// "unchanged from the level below".
#include "game/gamedata/MotoInfo.h"

#include <array>
#include <optional>
#include <string>

class MotoData {
public:
    static constexpr float motoMinTorque = 165;
    static constexpr float motoMaxTorque = 320;
    static constexpr float motoMinSpeedTime = 6;
    static constexpr float motoMaxSpeedTime = 3;
    static constexpr float motoMinBrakeDis = 65;
    static constexpr float motoMaxBrakeDis = 10;
    static constexpr float motoMaxBrakeTorque = 800;
    static constexpr float motoMinBrakeTorque = 250;

    // The loaded resource, released right after loading.
    static std::optional<std::string> playerMotoAttribute;
    // The table text, kept for the whole process; every lookup reads it afresh.
    static std::string playerMotoOriginData;
    static std::array<MotoInfo, 10> allMoto;

    // Loads "gameData/motoData". False (and a log line) when it is missing; lookups then answer
    // their neutral values.
    static bool init();

    // valueID: 0 top speed, 1 acceleration time, 2 motor torque, 3 braking distance,
    // 4 brake torque, 5-8 none (0). -1 for an unknown bike, value or level.
    static float getCurrentMotoValue(int motoID, int valueID, int levelID);
    // The value at the highest level that defines it.
    static float getMaxValue(int motoID, int valueID);
    // The level-1 value; -1 for valueID 5 and 6, an empty field or a short line.
    static float getBaseValue(int motoID, int valueID);
    // Price and duration (s) of the upgrade that reaches toLevel (2-6); -1 when unknown.
    static int getUpGradePrice(int motoID, int toLevel);
    static int getUpGradeTime(int motoID, int toLevel);

    // The two straight-line conversions, in single precision as the bike set-up expects.
    static float torqueForAccelerationTime(float seconds);
    static float brakeTorqueForDistance(float metres);
};
