#pragma once
// The Bullet side of a PhysicsWorld (internal to the physics module).
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collision.h"
#include "engine/physics/NearbyTriangles.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace eng {

class Collider;
class RigidBody;
class WheelCollider;
class Joint;
class Object;

namespace physics {

// What a Bullet collision object stands for: user index OWNER_COLLIDER (user pointer: the
// Collider) or OWNER_BODY (user pointer: the RigidBody, parts by child index).
constexpr int OWNER_COLLIDER = 1;
constexpr int OWNER_BODY = 2;
// User index 2: how the object moves.
constexpr int MOBILITY_STATIC = 0;
constexpr int MOBILITY_KINEMATIC = 1;
constexpr int MOBILITY_DYNAMIC = 2;
// User index 3: the object's layer.

Collider* colliderOf(const btCollisionObject* o, int part);
RigidBody* bodyOf(const btCollisionObject* o);

using LayerMatrix = std::array<std::uint32_t, 32>;

// A stable sort that never allocates (std::stable_sort takes a temporary buffer from the heap):
// the lists sorted every step are short and mostly in order already, where insertion is quick.
template <class It, class Less> void stableSortInPlace(It first, It last, Less less) {
    if (first == last) return;
    for (It i = first + 1; i != last; ++i) {
        if (!less(*i, *(i - 1))) continue;
        auto value = std::move(*i);
        It j = i;
        do {
            *j = std::move(*(j - 1));
            --j;
        } while (j != first && less(value, *(j - 1)));
        *j = std::move(value);
    }
}

inline bool layersCollide(const LayerMatrix& m, int a, int b) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return (m[static_cast<size_t>(a)] >> b) & 1u;
}

// Bullet's pair cache, except that the deterministic order (pairs sorted by their proxies' ids, as
// Bullet sorts them) is worked out in an array kept from step to step: Bullet's own takes a new
// one from the heap every step.
class MappedTriangleMeshShape;

class SortedPairCache : public btHashedOverlappingPairCache {
public:
    void processAllOverlappingPairs(btOverlapCallback* callback, btDispatcher* dispatcher,
                                    const btDispatcherInfo& info) override;

private:
    struct Entry {
        int index;
        int uid0;
        int uid1;
    };
    btAlignedObjectArray<Entry> _order;
    // The pairs as last sorted, in the cache's own order: while they stay the same (most steps),
    // so does their sorted order.
    btAlignedObjectArray<Entry> _sorted;
    btAlignedObjectArray<Entry> _fresh;
};

// Pairs only what can touch: never two static objects, and kinematic ones only with dynamic bodies
// or triggers; never a body with its own triggers. Layers are left to the dispatcher so that the
// matrix can change between steps.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

class LayerDispatcher : public btCollisionDispatcher {
public:
    LayerDispatcher(btCollisionConfiguration* config, const LayerMatrix& matrix, const std::uint64_t& staticEpoch)
        : btCollisionDispatcher(config), _matrix(matrix), _staticEpoch(staticEpoch) {
        setNearCallback(&LayerDispatcher::nearCallback);
        // Room for more pairs near meshes at once than a race of six bikes meets.
        _poolBoxes.reserve(512);
    }
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

private:
    // Bullet's own pair processing, except for a body next to a static mesh while Bullet's work
    // would change nothing (most such pairs of a race, every step): while the body stays inside
    // a box that no triangle of the mesh reaches and the pair holds no contact, or while none of
    // the body's parts reaches the mesh's bounds and the pair holds no part's work.
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
    struct ClearBox {
        int revision = -1;        // the body's shape revision the pair's algorithm last saw
        std::uint64_t epoch = 0;  // the statics the box was found clear against
        bool clear = false;
        int wait = 0;             // pairs processed before the next look for a box
        btVector3 lo{0, 0, 0}, hi{0, 0, 0};  // world space
        const btCollisionObject* mesh = nullptr;     // the pair's mesh (an algorithm's memory is reused)
        btVector3 meshLo{0, 0, 0}, meshHi{0, 0, 0};  // its bounds, as Bullet finds them
        const MappedTriangleMeshShape* shape = nullptr;  // the mesh's, if it is one of ours
        btTransform toMesh = btTransform::getIdentity();  // world to the mesh's frame
        bool meshUnturned = false;                        // that frame only shifts
        // What the pair's part work held when last looked at: only working the pair changes it
        // (a layer change only empties manifolds), so it is known again until the pair is worked.
        enum class Parts : std::uint8_t { Unknown, None, AllEmpty } parts = Parts::Unknown;
    };
    bool canSkip(const btBroadphasePair& pair);
    void findClearBox(ClearBox& box, const btCollisionObject* body) const;
    // The pair's box, made on first use when `make` (otherwise nullptr until then).
    ClearBox* boxOf(const btCollisionAlgorithm* algorithm, bool make);

    const LayerMatrix& _matrix;
    const std::uint64_t& _staticEpoch;
    // Keyed by the pair's algorithm: after a change of the body's parts Bullet rebuilds the pair's
    // own, which only its processing may do, so a pair is skipped only once it has seen them.
    // An algorithm from Bullet's pool has its box at its slot's index in the pool (a flat look-up
    // that never allocates while the race stays within the room made up front); one Bullet had
    // to take from the heap, the pool being full, has it in the map.
    struct PoolBox {
        bool made = false;
        ClearBox box;
    };
    std::vector<PoolBox> _poolBoxes;
    std::unordered_map<const btCollisionAlgorithm*, ClearBox> _boxes;
    btManifoldArray _manifolds;
};

// Bullet's world, less the per-body work whose results nothing here reads: with Bullet's own
// continuous collision off, the predicted poses of its predictive-contact pass and of the
// between-steps pose go unused, and our bodies' motion states take nothing back from a step.
class StepWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void synchronizeMotionStates() override;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
    void createPredictiveContacts(btScalar timeStep) override;
};

// Ray query with our filters: a layer mask (checked per part for compound bodies), triggers on
// or off, and one body left out (a wheel's own). Closest hit, or every hit into `all`.
struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, std::uint32_t mask, bool triggers,
                const RigidBody* exclude);
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;
    // Records a hit at a fraction of the ray.
    void take(const btCollisionObject* o, int part, int triangle, btScalar fraction, const btVector3& normal);

    btVector3 from, to;
    std::uint32_t mask;
    bool triggers;
    const RigidBody* exclude;
    btVector3 hitPoint{0, 0, 0}, hitNormal{0, 0, 0};
    int part = -1;
    int triangle = -1;
    std::vector<RaycastHit>* all = nullptr;
    float length = 0.f;
};

struct PairKey {
    std::uint64_t key = 0;   // low id << 32 | high id
    Collider* low = nullptr;
    Collider* high = nullptr;
    bool operator<(const PairKey& o) const { return key < o.key; }
};

struct ContactRecord {
    PairKey pair;            // keyed by the two sides (bodies, or colliders of their own)
    std::uint64_t parts = 0; // the two colliders' ids, to pick a pair's representative
    bool touching = false;   // some point at or inside the surface
    const btPersistentManifold* manifold = nullptr;
    bool lowIsBody0 = true;
};

struct PendingEvent {
    bool enter = true;
    bool trigger = false;
    Collider* low = nullptr;
    Collider* high = nullptr;
    Collision* lowView = nullptr;    // what the low side sees (enter collisions)
    Collision* highView = nullptr;
};

} // namespace physics

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    PhysicsWorld& owner;
    physics::LayerMatrix matrix;
    btDefaultCollisionConfiguration config;
    std::unique_ptr<physics::LayerDispatcher> dispatcher;
    std::unique_ptr<physics::SortedPairCache> pairCache;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    physics::PairFilter pairFilter;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    std::vector<Collider*> colliders;      // registration order
    std::vector<RigidBody*> bodies;
    std::vector<RigidBody*> writeOrder;    // dynamic bodies, parents first
    // Orders bodies parents first (by hierarchy depth, stable), so that placing them in that
    // order never moves one already placed.
    static void sortParentsFirst(std::vector<RigidBody*>& order);
    std::vector<WheelCollider*> wheels;
    std::vector<WheelCollider*> groundedWheels;  // this step's, for the friction passes
    // Changes whenever a wheel comes, goes or finds another body, so that the wheels' grouping
    // by body is worked out again.
    std::uint64_t wheelsVersion = 1, wheelGroupsVersion = 0;
    // Works the grouping out again if the wheels changed since it was last.
    void groupWheelsByBody();
    std::vector<Joint*> joints;
    std::uint32_t nextId = 1;
    long long steps = 0;
    bool warnedLongStep = false;
    Vec3 gravity{0.f, -9.81f, 0.f};
    // Changes whenever a static collider changes, so that gathered neighbourhoods are re-gathered.
    std::uint64_t staticEpoch = physics::nextStaticEpoch();

    // Contact tracking, reused every step.
    std::vector<physics::ContactRecord> records;
    std::vector<physics::PairKey> current;
    std::vector<physics::PairKey> previous;
    std::vector<physics::PendingEvent> pending;
    std::vector<std::unique_ptr<Collision>> collisionPool;
    size_t poolUsed = 0;
    bool delivering = false;

    // Steps.
    void bringIn();
    void syncBeforeStep(float dt);
    void computeSprungMasses();
    void stepWheels(float dt);
    void writeBack();
    void sweepFastBodies();
    void collectContacts();
    void deliverEvents();
    void forget(Collider* c);
    Collision* makeCollision(Collider* self, Collider* other, const btPersistentManifold* m, bool selfIsBody0);
    void placeColliderObject(Collider* c);
    void addColliderObject(Collider* c);
    void removeColliderObject(Collider* c);
    int mobilityOf(const Collider* c) const;
    RigidBody* nearestBody(Object& from, const RigidBody* excluding) const;
    // A closest-hit ray answered from a neighbourhood of static triangles kept by the caller
    // (gathered again when the ray leaves it or the statics change) and the bodies tested one by
    // one: what a wheel casts every step, without walking the whole world's trees each time.
    // `ahead` stretches a new neighbourhood towards where the ray is going; a new one also takes
    // in the box `alsoMin`…`alsoMax` (where the other rays sharing it were cast).
    void castNear(physics::NearbyTriangles& near, physics::RayCallback& ray, float margin, const btVector3& ahead,
                  const btVector3& alsoMin, const btVector3& alsoMax);
    // The ray against the bodies (and, if it wants them, their triggers) alone.
    void castBodies(physics::RayCallback& ray);
    // A closest-hit ray that wants no triggers, answered like castNear from one of a few
    // neighbourhoods the world keeps for the rays cast again and again from about the same place
    // (a computer rider's look-ahead moves a few decimetres a step); where the neighbourhood holds
    // too many triangles for a plain walk to pay, the world's own trees answer instead.
    void castCached(physics::RayCallback& ray);
    struct RayNeighbourhood {
        physics::NearbyTriangles near;
        std::uint64_t lastUse = 0;
        bool crowded = false;
    };
    std::array<RayNeighbourhood, 16> rayNeighbourhoods;
    std::uint64_t rayUses = 0;
    // The layers that some static collider is on: a ray whose mask misses them all need only
    // try the bodies.
    std::uint32_t staticLayers();
    std::uint64_t staticLayersEpoch = 0;
    std::uint32_t staticLayerBits = 0;
    // What the wheels of one body share in a step, worked out by the first of them.
    struct WheelBodyFrame {
        const btRigidBody* body = nullptr;   // whose pose this is; cleared at each step's start
        Quat rotation{1.f, 0.f, 0.f, 0.f};   // the body's object, from its centre-of-mass frame
        Vec3 origin{0.f};
        float gravity = 0.f;                 // |g|
    } wheelBodyFrame;
};

} // namespace eng
