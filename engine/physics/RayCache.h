#pragma once
// What one ray cast again and again from a moving object (a rider's look-ahead) keeps between
// casts: the static triangles around where it is going, gathered in a wide box now and then and
// cut down to a narrow box around the ray every few casts. Bodies are never kept: each cast tests
// them where they are. Pass it to PhysicsWorld::raycast (or Physics::raycast); one cache per ray.
#include <memory>

namespace eng {

namespace physics {
struct NearbyTriangles;
}

class RayCache {
public:
    RayCache();
    ~RayCache();
    RayCache(RayCache&&) noexcept;
    RayCache& operator=(RayCache&&) noexcept;
    RayCache(const RayCache&) = delete;
    RayCache& operator=(const RayCache&) = delete;

    // How far ahead along the ray a wide box reaches beyond the ray itself (m): a rider's ray
    // moves on with the rider, so the box is gathered again about once per this distance.
    float reach = 5.f;

    // Forgets what was gathered (the next cast gathers afresh).
    void clear();
    // Times a wide box was gathered and a narrow one cut from it, for tests and benchmarks.
    long long wideGathers() const { return _wideGathers; }
    long long narrowCuts() const { return _narrowCuts; }

private:
    friend class PhysicsWorld;
    std::unique_ptr<physics::NearbyTriangles> _wide, _narrow;
    long long _wideGathers = 0, _narrowCuts = 0;
};

} // namespace eng
