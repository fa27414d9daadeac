/*
 * Recovers a bike that has dropped off the track. While the bike is on the road, `Watch::note`
 * keeps its last good position and cursor; `rescue` passes these to `waypointAhead`, and `placeAt`
 * then moves the transform, the body, the cursors and the passed count together. Waypoint indices
 * go through `wrap`, which treats the line as a closed loop.
 */
#include "game/bike/TrackRescue.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/bike/MotorController.h"

#include <cmath>

using eng::Vec3;
namespace m = eng::math;

namespace {
// The remainder of a negative number is negative in C++, hence the second step: with n = 10, -1
// becomes 9. n must not be zero.
int wrap(int i, int n) { return ((i % n) + n) % n; }
}

void TrackRescue::Watch::note(const MotorController& c, Vec3 pos) {
    if (!c.hasTrack()) return;
    const Vec3& target = c.mWayPoints[static_cast<size_t>(wrap(c.currentTargetCursor, c.wayPointsCount))];
    // Once the bike is too low the older note is kept, so a fall never overwrites the last place
    // on the road.
    if (pos.y < target.y - ON_ROAD_DEPTH) return;
    position = pos;
    cursor = c.currentTargetCursor;
}

bool TrackRescue::hasFallen(const MotorController& c, Vec3 pos) {
    // This limit needs no waypoints, so it also catches a bike without a track.
    if (pos.y < -1000.f) return true;
    if (!c.hasTrack()) return false;
    return pos.y < c.mWayPoints[static_cast<size_t>(wrap(c.currentTargetCursor, c.wayPointsCount))].y - FALL_DEPTH;
}

int TrackRescue::waypointAhead(const MotorController& c, Vec3 from, int around) {
    const int n = c.wayPointsCount;
    const auto& pts = c.mWayPoints;
    int best = wrap(around, n);
    float bestD = 1e30f;
    // Only waypoints near the cursor are tried, so a distant stretch of track that passes close by
    // is not picked.
    for (int k = -SEARCH_BACK; k <= SEARCH_AHEAD; ++k) {
        const int i = wrap(around + k, n);
        const float d = glm::length(m::groundPlane(pts[static_cast<size_t>(i)] - from));
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    const eng::Vec2 along = m::groundPlane(pts[static_cast<size_t>(wrap(best + 1, n))] - pts[static_cast<size_t>(best)]);
    // A positive dot product means `from` lies beyond the nearest waypoint in the direction of
    // travel.
    if (glm::dot(m::groundPlane(from - pts[static_cast<size_t>(best)]), along) > 0.f) best = wrap(best + 1, n);
    return best;
}

Vec3 TrackRescue::placeAt(MotorController& c, const std::vector<Vec3>& lane, int index, std::uint32_t roadMask) {
    const int n = c.wayPointsCount;
    // A lane is indexed like the middle line, so one with a different point count is replaced by
    // that line.
    const std::vector<Vec3>& line = lane.size() == static_cast<size_t>(n) ? lane : c.mWayPoints;
    index = wrap(index, n);
    const int next = wrap(index + 1, n);
    Vec3 place = line[static_cast<size_t>(index)] + Vec3(0.f, 1.f, 0.f);
    eng::RaycastHit hit;
    // The ray starts 3 m above the lane point and reaches 5 m below it. A miss leaves the bike 1 m
    // above the point.
    if (eng::Physics::raycast(place + Vec3(0.f, 2.f, 0.f), Vec3(0.f, -1.f, 0.f), &hit, 8.f, roadMask))
        place = hit.point + Vec3(0.f, 0.1f, 0.f);
    Vec3 look = line[static_cast<size_t>(next)] - place;
    look.y = 0.f;
    const eng::Quat rot = glm::length(look) > 1e-4f ? m::lookRotation(look) : c.transform().rotation();

    // The passed count moves with the cursor, so ranks and the lap's progress stay true.
    int moved = wrap(next - c.currentTargetCursor, n);
    // Takes the shorter way round: with n = 100, cursor 98 to 2 counts +4, and 5 to 3 gives 98,
    // which becomes -2.
    if (moved > n / 2) moved -= n;
    c.hasPassedPoint += static_cast<float>(moved);
    c.currentTargetCursor = next;
    c.previousTargetCursor = index;

    c.transform().setPositionAndRotation(place, rot);
    if (eng::RigidBody* rb = c.rigidBody()) {
        rb->setPosition(place);
        rb->setRotation(rot);
        rb->setVelocity(Vec3(0.f));
        rb->setAngularVelocity(Vec3(0.f));
    }
    return place;
}

Vec3 TrackRescue::rescue(MotorController& c, const std::vector<Vec3>& lane, const Watch& w, std::uint32_t roadMask) {
    if (!c.hasTrack()) return c.transform().position();
    const bool seen = w.cursor >= 0;
    const int at = waypointAhead(c, seen ? w.position : c.transform().position(), seen ? w.cursor : c.currentTargetCursor);
    const Vec3 lost = c.transform().position();
    eng::Log::warningf("{} left the track near ({:.0f}, {:.0f}, {:.0f}), fell to y = {:.0f}; back on it at waypoint {}",
                       c.object().name(), w.position.x, w.position.y, w.position.z, lost.y, at);
    return placeAt(c, lane, at, roadMask);
}
