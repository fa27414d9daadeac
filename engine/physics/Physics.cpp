/*
 * Forwards free-function calls to the current physics world, looked up anew on each call, so no
 * world pointer is kept here between calls. Queries and getters use whatever world there is and
 * fall back to a fixed answer without one. The two setters use a second lookup that can first ask
 * the engine for a world.
 */
#include "engine/physics/Physics.h"

namespace eng::Physics {

namespace {
PhysicsWorld* world() { return PhysicsWorld::current(); }
// Settings made before anything physical exists still need a world to hold them.
PhysicsWorld* worldForSettings() {
    if (PhysicsWorld* w = PhysicsWorld::current()) return w;
    Engine* e = Engine::current();
    // Without an engine this is null, and the setter calling it drops the value without a report.
    return e ? &PhysicsWorld::ensure(*e) : nullptr;
}
} // namespace

bool raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, std::uint32_t mask,
             QueryTriggerInteraction q) {
    PhysicsWorld* w = world();
    // With no world the call ends here, so `hit` keeps whatever the caller had in it: read it only
    // after true.
    return w && w->raycast(origin, direction, hit, maxDistance, mask, q);
}

bool raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t mask) {
    return raycast(origin, direction, nullptr, maxDistance, mask);
}

bool raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, std::uint32_t mask, RayCache& cache) {
    PhysicsWorld* w = world();
    return w && w->raycast(origin, direction, hit, maxDistance, mask, cache);
}

int raycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& hits, float maxDistance, std::uint32_t mask,
               QueryTriggerInteraction q) {
    // Emptied before the lookup, so a reused vector holds no hits of an earlier call even when
    // there is no world.
    hits.clear();
    PhysicsWorld* w = world();
    return w ? w->raycastAll(origin, direction, hits, maxDistance, mask, q) : 0;
}

bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit* hit, float maxDistance, std::uint32_t mask,
                QueryTriggerInteraction q) {
    PhysicsWorld* w = world();
    return w && w->sphereCast(origin, radius, direction, hit, maxDistance, mask, q);
}

bool linecast(Vec3 start, Vec3 end, RaycastHit* hit, std::uint32_t mask) {
    PhysicsWorld* w = world();
    return w && w->linecast(start, end, hit, mask);
}

int overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, std::uint32_t mask) {
    out.clear();
    PhysicsWorld* w = world();
    return w ? w->overlapSphere(center, radius, out, mask) : 0;
}

void ignoreLayerCollision(int a, int b, bool ignore) {
    if (PhysicsWorld* w = worldForSettings()) w->ignoreLayerCollision(a, b, ignore);
}

bool getIgnoreLayerCollision(int a, int b) {
    PhysicsWorld* w = world();
    return w && w->getIgnoreLayerCollision(a, b);
}

Vec3 gravity() {
    PhysicsWorld* w = world();
    // Reading makes no world; until one exists the answer is 9.81 downwards along y.
    return w ? w->gravity() : Vec3(0.f, -9.81f, 0.f);
}

void setGravity(Vec3 g) {
    if (PhysicsWorld* w = worldForSettings()) w->setGravity(g);
}

} // namespace eng::Physics
