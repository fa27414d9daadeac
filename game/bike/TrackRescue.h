#pragma once
// Puts a bike that has left the world back on its lane line: at the waypoint ahead of the place
// it was last seen on the road, facing the one after, with the bike's waypoint cursors and its
// passed-waypoint count moved to match, so it rides on from there instead of chasing a waypoint
// it no longer has in front of it.
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

class MotorController;

class TrackRescue {
public:
    // Metres below the waypoint it is heading for at which a bike has fallen off the track; no
    // road drops that much within one waypoint.
    static constexpr float FALL_DEPTH = 30.f;
    // A bike counts as on the road while it is no more than this below its target waypoint.
    static constexpr float ON_ROAD_DEPTH = 2.f;
    // Waypoints searched behind and ahead of the cursor for the nearest one.
    static constexpr int SEARCH_BACK = 6, SEARCH_AHEAD = 12;

    // The last place and cursor at which the bike was on the road.
    struct Watch {
        eng::Vec3 position{0.f};
        int cursor = -1;
        void note(const MotorController& c, eng::Vec3 pos);
        void clear() { cursor = -1; }
    };

    static bool hasFallen(const MotorController& c, eng::Vec3 pos);
    // The middle-line waypoint nearest to `from` in the ground plane among those around `around`,
    // moved on by one when `from` is already past it: the first waypoint ahead of `from`.
    static int waypointAhead(const MotorController& c, eng::Vec3 from, int around);
    // Places the bike on `lane` at waypoint `index`, still, heading for the next waypoint, and
    // moves the cursors there. Returns the position it was given.
    static eng::Vec3 placeAt(MotorController& c, const std::vector<eng::Vec3>& lane, int index, std::uint32_t roadMask);
    // Both steps, from the watch (or from where the bike is when the watch is empty).
    static eng::Vec3 rescue(MotorController& c, const std::vector<eng::Vec3>& lane, const Watch& w, std::uint32_t roadMask);
};
