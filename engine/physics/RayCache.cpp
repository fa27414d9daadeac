#include "engine/physics/RayCache.h"

#include "engine/physics/NearbyTriangles.h"

namespace eng {

// The neighbourhoods and their room are made with the cache (when the rider is built), not at
// its first cast in the middle of a race.
RayCache::RayCache()
    : _wide(std::make_unique<physics::NearbyTriangles>()), _narrow(std::make_unique<physics::NearbyTriangles>()) {
    _wide->makeRoom();
    _narrow->makeRoom();
}
RayCache::~RayCache() = default;
RayCache::RayCache(RayCache&&) noexcept = default;
RayCache& RayCache::operator=(RayCache&&) noexcept = default;

void RayCache::clear() {
    if (_wide) _wide->epoch = 0;
    if (_narrow) _narrow->epoch = 0;
}

} // namespace eng
