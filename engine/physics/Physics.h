#pragma once
// Queries and settings of the current engine's physics world, for game code. Without a world
// every query hits nothing.
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayCache.h"

namespace eng::Physics {

bool raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance = 1e30f,
             std::uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask = DEFAULT_RAYCAST_LAYERS);
// A ray cast again and again from a moving object, its static neighbourhood kept in `cache`.
bool raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, std::uint32_t layerMask, RayCache& cache);
int raycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& hits, float maxDistance = 1e30f,
               std::uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit* hit, float maxDistance = 1e30f,
                std::uint32_t layerMask = DEFAULT_RAYCAST_LAYERS,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool linecast(Vec3 start, Vec3 end, RaycastHit* hit = nullptr, std::uint32_t layerMask = DEFAULT_RAYCAST_LAYERS);
int overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, std::uint32_t layerMask = LayerMask::ALL);

void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
bool getIgnoreLayerCollision(int layerA, int layerB);

Vec3 gravity();
void setGravity(Vec3 g);

} // namespace eng::Physics
