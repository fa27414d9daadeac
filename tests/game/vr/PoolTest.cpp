// The road conveyor and the pools: placing and recycling without allocating, requests dropped
// when a pool is full, the traffic spawner's per-stage limits and lane rule, and the resets.
#include "VrFixture.h"

#include "game/vr/VRPool.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
}

// Counts every allocation of the test binary, so a steady-state loop can show it makes none.
// Every form is replaced, so what one form allocates another can free.
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using PoolTest = VrFixture;

TEST_F(PoolTest, PlacingAndRecyclingInSteadyStateAllocatesNothing) {
    startRide();
    VRPool& pool = VRCoinPool::instance->pool;
    const auto& all = VRCoinPool::instance->coinList;
    // Every coin once in play for a frame, so its components have started as in a real ride.
    for (size_t i = 0; i < all.size(); ++i) pool.place({26.f, 0.f, 1000.f});
    engine->frame();
    VRCoinPool::instance->recycleAllCoin();
    // The first cycles fill the engine's reusable lists; after them nothing more is needed.
    long before = 0;
    for (int i = 0; i < 1010; ++i) {
        if (i == 10) before = g_allocations.load();
        eng::Transform* a = pool.place({26.f, 0.f, static_cast<float>(i)});
        eng::Transform* b = pool.place({31.f, 0.f, static_cast<float>(i)});
        pool.shiftBack(10.f);
        pool.recycle(a);
        pool.recycle(b);
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_EQ(pool.useableList.size(), all.size());
    EXPECT_TRUE(pool.usingList.empty());
}

TEST_F(PoolTest, AFullPoolDropsTheRequestAndTheFreeListKeepsItsOrder) {
    startRide();
    VRCoinPool* coins = VRCoinPool::instance;
    coins->recycleAllCoin();
    const size_t n = coins->coinList.size();
    ASSERT_GE(n, 2u);
    EXPECT_EQ(coins->pool.useableList.front(), coins->coinList.front()) << "free in list order";
    for (size_t i = 0; i < n; ++i) coins->setCoin(26.f, 0.f, 100.f + static_cast<float>(i));
    EXPECT_EQ(coins->pool.usingList.size(), n);
    coins->setCoin(26.f, 0.f, 500.f);
    EXPECT_EQ(coins->pool.usingList.size(), n) << "nothing left to place";
    for (eng::Transform* t : coins->pool.usingList) EXPECT_LT(t->position().z, 500.f);
    for (eng::Transform* t : coins->coinList) EXPECT_TRUE(t->object().activeSelf());
    coins->recycleAllCoin();
    for (eng::Transform* t : coins->coinList) EXPECT_FALSE(t->object().activeSelf());
}

TEST_F(PoolTest, PassedCoinsAndBoostsGoBackToTheirPools) {
    startRide();
    clearRoad();
    const float z = riderPos().z;
    VRCoinPool::instance->setCoin(41.f, 0.f, z - 29.f);   // not yet 30 behind
    VRCoinPool::instance->setCoin(41.f, 0.f, z - 31.f);   // passed
    VROilPool::instance->setOil(41.f, 0.f, z - 0.5f);     // within a unit: still in play
    VROilPool::instance->setOil(41.f, 0.f, z - 1.5f);     // passed
    rider()->motorAcc = 0.f;
    rider()->currentSpeed = 0.001f;
    engine->frame();
    engine->frame();
    ASSERT_EQ(VRCoinPool::instance->pool.usingList.size(), 1u);
    EXPECT_NEAR(VRCoinPool::instance->pool.usingList[0]->position().z, z - 29.f, 0.01f);
    ASSERT_EQ(VROilPool::instance->pool.usingList.size(), 1u);
    EXPECT_NEAR(VROilPool::instance->pool.usingList[0]->position().z, z - 0.5f, 0.01f);
}

TEST_F(PoolTest, TrafficPassesObeyTheStageLimitAndNeverFillALaneTwiceInARow) {
    startRide();
    clearRoad();
    VRAiControl* ai = VRAiControl::instance;
    VRAiPool* cars = VRAiPool::instance;
    // Every draw succeeds, so only the limits decide.
    ai->spawnAiCarRate = {1.f, 1.f, 1.f};
    rider()->currentSpeed = 40.f;
    struct Pass {
        int stage;
        std::array<bool, 4> lanes;
    } passes[] = {
        {0, {true, false, false, false}},   // one car at the first stage
        {0, {false, true, false, false}},   // lane 0 had one: cleared and skipped
        {1, {true, false, true, false}},    // two at later stages; lane 1 skipped after its car
        {1, {false, true, false, true}},
        {5, {true, false, true, false}},    // past the table's end the last stage holds
    };
    // A pool large enough for every pass, so only the spawner's rules show.
    for (int i = 0; i < 12; ++i) cars->carList.push_back(&eng::createObject("testCar" + std::to_string(i), &cars->object())->transform());
    cars->recycleAllCar();
    for (const Pass& p : passes) {
        game()->currentRoadIndex = p.stage;
        const size_t before = cars->pool.usingList.size();
        rider()->canSpawnAiCar = true;
        ai->spawnPass();
        EXPECT_FALSE(rider()->canSpawnAiCar);
        EXPECT_EQ(ai->hasSpawnCar, p.lanes) << "stage " << p.stage;
        EXPECT_EQ(cars->pool.usingList.size() - before, static_cast<size_t>(ai->hasSetCarCount));
        EXPECT_LE(ai->hasSetCarCount, VRAiControl::maxCarsAt(p.stage));
    }
    // Lanes 0 and 1 carry oncoming traffic, 2 and 3 ride with the rider, 200 ahead.
    for (eng::Transform* c : cars->pool.usingList) {
        const bool oncoming = c->position().x < 33.5f;
        EXPECT_NEAR(c->forward().z, oncoming ? -1.f : 1.f, 1e-4f);
        EXPECT_FLOAT_EQ(c->position().y, 0.2f);
    }
    ai->reset();
    EXPECT_EQ(ai->hasSpawnCar, (std::array<bool, 4>{}));
    EXPECT_EQ(ai->hasSetCarCount, 0);
}

TEST_F(PoolTest, CarsAreTakenBackHalfALengthBehindTheRider) {
    startRide();
    clearRoad();
    VRAiPool* cars = VRAiPool::instance;
    for (int i = 0; i < 2; ++i) cars->carList.push_back(&eng::createObject("testCar" + std::to_string(i), &cars->object())->transform());
    cars->recycleAllCar();
    const float z = riderPos().z;
    cars->setAiCar(26.f, 0.2f, z - 9.f, 0.f, 180.f, 0.f);
    cars->setAiCar(41.f, 0.2f, z - 11.f, 0.f, 0.f, 0.f);
    rider()->currentSpeed = 40.f;
    VRAiControl::instance->recyclePassed();
    ASSERT_EQ(cars->pool.usingList.size(), 1u);
    EXPECT_NEAR(cars->pool.usingList[0]->position().z, z - 9.f, 0.01f);
}

TEST_F(PoolTest, TheRoadLeapfrogsAheadAndAResetPutsItBackWhereItStarted) {
    startRide();
    VRRoadManager* road = VRRoadManager::instance;
    std::vector<eng::Vec3> start;
    for (eng::Transform* t : road->road) start.push_back(t->position());
    const float jump = road->roadLength * static_cast<float>(road->visionRoadNum);
    road->setRoad();
    EXPECT_NEAR(road->road[0]->position().z, start[0].z + jump, 1e-3f);
    for (size_t i = 1; i < road->road.size(); ++i) road->setRoad();
    EXPECT_EQ(road->currentIndex, 0) << "wraps after the last segment";
    road->setRoad();
    EXPECT_NEAR(road->road[0]->position().z, start[0].z + 2.f * jump, 1e-3f);
    road->reset();
    for (size_t i = 0; i < road->road.size(); ++i) EXPECT_EQ(road->road[i]->position(), start[i]);
    EXPECT_EQ(road->currentIndex, 0);
}

} // namespace
