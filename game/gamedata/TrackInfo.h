#pragma once
// Everything the race scene needs to assemble one track. "null" names mean none.
#include "engine/core/Math.h"
#include "game/gamedata/GameEnums.h"

#include <array>
#include <string>

struct TrackInfo {
    std::string name;           // "track/" + name
    std::string extraCollider;  // "track/" + name at the origin, or "null"
    std::string highLoad;       // detail model, good devices only, or "null"
    std::string miniMapName;    // "miniMap/" + name, or "null"
    eng::Vec3 pos{0};
    eng::Vec3 angle{0};
    std::string lightMapName;   // "lightMap/" + name, or "null"
    std::string lightProbes;    // "lightMap/" + name, or "null"
    std::string skyBoxName;     // "skyBox/" + name
    eng::Color renderColor{0, 0, 0, 1};
    std::string wayPointName;   // lane files "M"/"L"/"R" + name
    eng::Vec3 mapPos{0};
    eng::Vec3 mapAngle{0};
    eng::Vec3 uiCameraPos{0};
    eng::Vec3 uiCameraAngle{0};
    int motoNum = 6;
    eng::Color motoMainColor{1, 1, 1, 1};
    std::array<eng::Vec3, 6> motoPos{};
    std::array<eng::Vec3, 6> motoAngle{};
    std::array<bool, 6> isAI{};
    std::array<CurrentRoad, 6> curRoad{};
};
