/*
 * Builds the constant track tables when the program starts. Each allTrack row is one call to
 * track(), which copies the per-track names and placements and fills in what all tracks share: six
 * bikes, their lanes and which of them are AI. Start positions come from gridFrom(), fed with a
 * point just above the track's position, except for the first track, which passes its own list.
 * Slot number ties the per-bike arrays together, so position, angle, AI flag and lane at one index
 * describe the same bike.
 */
#include "game/gamedata/TrackData.h"

namespace {

using eng::Vec3;

// Two staggered rows of three across the track, all facing `yaw`: slots 0-2 on the front row
// around `front`, slots 3-5 one row back, shifted half a bike width so nobody starts in the
// slipstream of the rider ahead. The player's slot 5 is at the back.
std::array<Vec3, 6> gridFrom(Vec3 front, float yaw) {
    // Yaw is in degrees, measured from +z towards +x: 0 gives forward (0, 0, 1) and right (1, 0,
    // 0), 90 gives forward (1, 0, 0) and right (0, 0, -1).
    const float rad = yaw * eng::math::DEG2RAD;
    const Vec3 forward{std::sin(rad), 0.f, std::cos(rad)};
    const Vec3 right{std::cos(rad), 0.f, -std::sin(rad)};
    constexpr float across = 4.7f, rowGap = 5.0f;
    std::array<Vec3, 6> slots{};
    for (int i = 0; i < 3; ++i) {
        // i - 1 centres the row on `front`: the offsets to the right are -4.7, 0 and 4.7.
        slots[i] = front + right * ((i - 1) * across);
        // The back row adds half the spacing, 2.35, giving offsets of -2.35, 2.35 and 7.05. With
        // yaw 90 and front (0, 0.5, 67.32), slot 5 lands near (-5, 0.5, 60.27).
        slots[i + 3] = front - forward * rowGap + right * ((i - 1) * across + across * 0.5f);
    }
    return slots;
}

// Euler angles in degrees with the yaw in y, one copy for each grid slot.
std::array<Vec3, 6> sameAngle(float yaw) {
    std::array<Vec3, 6> a;
    a.fill(Vec3{0.f, yaw, 0.f});
    return a;
}

// `yaw` only turns the bikes; the grid arrives already laid out. A row that uses gridFrom() must
// therefore give both the same yaw, or the bikes would not face along their own rows.
TrackInfo track(std::string name, std::string extra, std::string high, std::string miniMap, Vec3 pos,
                std::string lightMap, std::string probes, std::string sky, std::string wayPoints, Vec3 mapPos,
                Vec3 uiCameraPos, Vec3 uiCameraAngle, float grey, std::array<Vec3, 6> grid, float yaw) {
    TrackInfo t;
    t.name = std::move(name);
    t.extraCollider = std::move(extra);
    t.highLoad = std::move(high);
    t.miniMapName = std::move(miniMap);
    t.pos = pos;
    t.angle = Vec3{0.f};
    t.lightMapName = std::move(lightMap);
    t.lightProbes = std::move(probes);
    t.skyBoxName = std::move(sky);
    t.renderColor = eng::Color{0.f, 0.f, 0.f, 1.f};
    t.wayPointName = std::move(wayPoints);
    t.mapPos = mapPos;
    t.mapAngle = Vec3{0.f};
    t.uiCameraPos = uiCameraPos;
    t.uiCameraAngle = uiCameraAngle;
    // Must match the six entries of the per-slot arrays below.
    t.motoNum = 6;
    t.motoMainColor = eng::Color{grey, grey, grey, 1.f};
    t.motoPos = grid;
    t.motoAngle = sameAngle(yaw);
    // Slot 5 is the one rider who is not AI.
    t.isAI = {true, true, true, true, true, false};
    // Lanes follow the columns of the grid, left to right, once for each row.
    t.curRoad = {CurrentRoad::Left, CurrentRoad::Mid, CurrentRoad::Right,
                 CurrentRoad::Left, CurrentRoad::Mid, CurrentRoad::Right};
    return t;
}

// Mountain's grid is surveyed on its model; the other tracks start a little above their model's
// origin, where their start straights are laid.
const std::array<Vec3, 6> MOUNTAIN_GRID = {Vec3{-72.73f, 5.4f, 268.5f}, Vec3{-77.1f, 5.4f, 268.7f},
                                           Vec3{-82.2f, 5.4f, 269.3f},  Vec3{-75.2f, 5.4f, 273.1f},
                                           Vec3{-79.9f, 5.4f, 274.f},   Vec3{-86.2f, 5.4f, 276.8f}};

// Half a unit of height keeps the start points off the height of the track's origin.
Vec3 startAbove(Vec3 pos) { return pos + Vec3{0.f, 0.5f, 0.f}; }

} // namespace

// Runs parallel to allTrack: entry i names the track in row i, so both lists have to be reordered
// or extended together.
const std::array<std::string, 9> TrackData::trackName = {
    "Mountain Track", "Holland Track", "Argentina Track", "Indiana Track", "Brazil Track 01",
    "Brazil Track 02", "Japan Track", "Malaysia Track", "Italy Track"};

// MOUNTAIN_GRID has to stay defined above this table, which copies it while being built. Where a
// row's position is not the origin, it appears twice, as the track's position and inside
// startAbove(); change both, or the grid stays behind when the model moves. The two Brazil rows
// load the same model and differ in extra collider, mini map, way points and map position.
const std::array<TrackInfo, 9> TrackData::allTrack = {
    track("trackForMountains", "null", "highLoadMountain", "mountain_map", Vec3{0, 0, 0}, "LightmapFarMountain",
          "LightProbesMountain", "sky", "WayPoints", Vec3{-2.16f, 0, -1.5f}, Vec3{0, 0.5f, 2}, Vec3{30, 180, 0}, 0.62f,
          MOUNTAIN_GRID, 151.72f),
    track("speedwayForHolland", "null", "highloadHolland", "map02_hl", Vec3{0, 0, 67.32f}, "LightmapFarHolland",
          "LightProbesHolland", "sky_hl", "WayPointsHolland", Vec3{-2.16f, 0, -1.5f}, Vec3{-7.2f, 2, 1.2f},
          Vec3{30, 90, 0}, 0.47f, gridFrom(startAbove(Vec3{0, 0, 67.32f}), 90.f), 90.f),
    track("SpeedwayForAGT", "null", "highloadAGT", "agt_map", Vec3{0, 0, 0}, "LightmapFarAGT", "LightProbesAGT", "sky",
          "WayPointAGT", Vec3{-2.19f, 0, -1.25f}, Vec3{-7.2f, 2, 1.2f}, Vec3{30, 90, 0}, 0.52f,
          gridFrom(startAbove(Vec3{0, 0, 0}), 10.7f), 10.7f),
    track("speedwayForIndiana", "null", "highLoadIndiana", "map_indiana", Vec3{182.79f, 72.27f, -330.19f},
          "LightmapFarIndiana", "LightProbesIndiana", "skybox_yd", "WayPointIndiana", Vec3{-2.66f, 0, -1.03f},
          Vec3{-0.07f, 0.23f, 1}, Vec3{30, 180, 0}, 0.52f, gridFrom(startAbove(Vec3{182.79f, 72.27f, -330.19f}), 0.f),
          0.f),
    track("speedWayForBrazil", "arrow1Brazil", "highloadBrazil", "map01_br", Vec3{0, 0, 0}, "LightmapFarBrazil",
          "LightProbesBrazil", "sky", "WayPointBrazil1", Vec3{-2.5f, 0, -0.8f}, Vec3{-0.07f, 0.05f, 1}, Vec3{30, 180, 0},
          0.52f, gridFrom(startAbove(Vec3{0, 0, 0}), 0.f), 0.f),
    track("speedWayForBrazil", "arrow2Brazil", "highloadBrazil", "map02_br", Vec3{0, 0, 0}, "LightmapFarBrazil",
          "LightProbesBrazil", "sky", "WayPointBrazil2", Vec3{-2.5f, 0, -0.9f}, Vec3{-0.07f, 0.05f, 1}, Vec3{30, 180, 0},
          0.52f, gridFrom(startAbove(Vec3{0, 0, 0}), 0.f), 0.f),
    track("speedWayForJapan", "null", "highloadJapan", "map_jp", Vec3{0, 0, 0}, "LightmapFarJapan", "LightProbesBrazil",
          "sky", "WayPointJapan", Vec3{-2.2f, 0, -1}, Vec3{-4.2f, 0.07f, 1.3f}, Vec3{30, 90, 0}, 0.62f,
          gridFrom(startAbove(Vec3{0, 0, 0}), 270.f), 270.f),
    track("speedWayForMalaysia", "null", "highloadMala", "map_mala", Vec3{0, 0, 0}, "LightmapFarMala", "LightProbesMala",
          "sky", "WaypointMala", Vec3{-2.4f, 0, -1}, Vec3{-4.2f, -0.13f, 1.3f}, Vec3{30, 90, 0}, 0.62f,
          gridFrom(startAbove(Vec3{0, 0, 0}), 70.8f), 70.8f),
    track("speedWayForMugello", "null", "highLoadMugo", "Italy_map", Vec3{0, 0, 0}, "LightmapFarMugo", "LightProbesMugo",
          "sky", "WaypointMugo", Vec3{-2.26f, 0, -1.5f}, Vec3{-0.12f, 0.07f, -4.09f}, Vec3{30, 270, 0}, 0.62f,
          gridFrom(startAbove(Vec3{0, 0, 0}), 270.f), 270.f),
};
