#include "engine/physics/RayCache.h"

#include "engine/physics/NearbyTriangles.h"

namespace eng {

RayCache::RayCache() = default;
RayCache::~RayCache() = default;
RayCache::RayCache(RayCache&&) noexcept = default;
RayCache& RayCache::operator=(RayCache&&) noexcept = default;

void RayCache::clear() {
    if (_wide) _wide->epoch = 0;
    if (_narrow) _narrow->epoch = 0;
}

} // namespace eng
