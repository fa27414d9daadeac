// The rider: lean input, speed with its boost and roadside braking, drift, labels, pickups, the
// crash sequence with the automatic restart, the world's shift back at maxPosz and a long ride.
#include "VrFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/UILabel.h"
#include "game/vr/VRTriggerBox.h"

#include <cmath>

namespace {

using RideTest = VrFixture;

// Covers both sources of ratioX: the accelerometer through whole frames, and the key ramp through
// keyboardStep alone, where the step can be chosen freely.
TEST_F(RideTest, TiltPassesBeyondTheDeadZoneUnclampedAndTheKeysRampWithinOne) {
    struct Case {
        // The dead zone includes its edge, so -0.05 gives 0. Beyond it the reading passes whole,
        // with the zone not subtracted: 0.051 stays 0.051 rather than becoming 0.001.
        float accel, ratio;
    } cases[] = {{0.8f, 0.8f}, {1.3f, 1.3f}, {0.04f, 0.f}, {-0.05f, 0.f}, {-0.5f, -0.5f}, {0.051f, 0.051f}};
    startRide();
    for (const Case& c : cases) {
        lean(c.accel);
        engine->runFrames(2);
        EXPECT_FLOAT_EQ(VRInputController::ratioX, c.ratio) << "accelerometer x " << c.accel;
    }
    // The curve decides what an out-of-range lean turns into.
    EXPECT_FLOAT_EQ(game()->directionCtrl.evaluate(1.3f), 1.f);

    // The arguments are the current lean, the key direction and the step. 0.9 + 0.5 would be 1.4
    // and is held at 1; direction 0 drops 0.7 straight to 0 instead of ramping down.
    EXPECT_FLOAT_EQ(VRInputController::keyboardStep(0.f, 1, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(VRInputController::keyboardStep(0.9f, 1, 0.5f), 1.f);
    EXPECT_FLOAT_EQ(VRInputController::keyboardStep(-0.9f, -1, 0.5f), -1.f);
    EXPECT_FLOAT_EQ(VRInputController::keyboardStep(0.7f, 0, 0.5f), 0.f) << "released: straight at once";
}

TEST_F(RideTest, DesktopKeysRampTheLeanAtOnePerSecond) {
    startRide();
    // Clears the accelerometer reading so that the key alone drives the lean.
    eng::Input::clearAcceleration();
    eng::Input::injectKey(eng::Key::D, true);
    seconds(0.5f);
    EXPECT_NEAR(VRInputController::ratioX, 0.5f, 0.03f);
    // 1.5 s of holding would ramp to 1.5 at one per second, so exactly 1 shows the cap.
    seconds(1.f);
    EXPECT_FLOAT_EQ(VRInputController::ratioX, 1.f);
    eng::Input::injectKey(eng::Key::D, false);
    engine->runFrames(2);
    EXPECT_FLOAT_EQ(VRInputController::ratioX, 0.f);
}

TEST_F(RideTest, WithoutLeanTheBikeDriftsLeftUntilTheRoadsideBrakesIt) {
    startRide();
    clearRoad();
    lean(0.f);
    const float x0 = riderPos().x;
    seconds(2.f);
    EXPECT_NEAR(riderPos().x, x0 - 2.f, 0.1f) << "one unit a second to the left";
    EXPECT_FALSE(rider()->isCollidLeftSide);
    // Starting from cruise speed leaves the roadside brake enough range to be measured before it
    // reaches minSpeed.
    rider()->currentSpeed = rider()->maxSpeed;
    ASSERT_TRUE(engine->runUntil([&] { return rider()->isCollidLeftSide; }, 60 * 20));
    const float atWall = riderPos().x;
    const float speed = rider()->currentSpeed;
    engine->runFrames(30);
    // 30 frames are half a second, hence the factor 0.5. The max keeps the expectation right even
    // if the brake has already reached its floor.
    EXPECT_NEAR(rider()->currentSpeed, std::max(rider()->minSpeed, speed - rider()->brakeAccWhenCollider * 0.5f), 0.5f);
    seconds(5.f);
    EXPECT_FLOAT_EQ(rider()->currentSpeed, rider()->minSpeed) << "braked down to the lowest speed, no lower";
    // Some 5.5 s have passed since the contact; at one unit a second a free drift would have moved
    // the bike about 5.5 units.
    EXPECT_NEAR(riderPos().x, atWall, 0.05f) << "no more drift while scraping the left side";
}

TEST_F(RideTest, ABoostRisesToItsTopHoldsAndFallsBackToCruise) {
    startRide();
    clearRoad();
    lean(0.f);
    VRInputController::ratioX = 0.f;
    rider()->currentSpeed = rider()->maxSpeed;
    // The boost climbs the whole gap between cruise and top speed in one second, so after 0.5 s
    // the bike is halfway and by 1.1 s it is at the top.
    const float rate = rider()->maxSpeedWhenAddOil - rider()->maxSpeed;
    // Calling the trigger handler directly starts the boost at a known moment; riding through a
    // pickup would blur the times checked below.
    rider()->onTriggerEnterTag("Oil");
    EXPECT_TRUE(rider()->speedEffect->activeSelf());
    seconds(0.5f);
    EXPECT_NEAR(rider()->currentSpeed, rider()->maxSpeed + rate * 0.5f, 1.f);
    seconds(0.6f);
    EXPECT_FLOAT_EQ(rider()->currentSpeed, rider()->maxSpeedWhenAddOil);
    seconds(3.7f);  // 4.8 s into the boost
    EXPECT_FLOAT_EQ(rider()->currentSpeed, rider()->maxSpeedWhenAddOil) << "held for the rest of the 5 s";
    seconds(0.5f);  // 5.3 s
    EXPECT_FALSE(rider()->speedEffect->activeSelf());
    // At 5.3 s the fall has begun but not ended, so the speed must lie strictly between cruise and
    // top; an instant drop to cruise would fail here.
    EXPECT_LT(rider()->currentSpeed, rider()->maxSpeedWhenAddOil);
    EXPECT_GT(rider()->currentSpeed, rider()->maxSpeed);
    seconds(1.2f);
    EXPECT_FLOAT_EQ(rider()->currentSpeed, rider()->maxSpeed) << "back to cruise, not below it";
    EXPECT_FALSE(rider()->isOilReduceSpeed);
}

TEST_F(RideTest, TheSpeedLabelShowsThreeDigitsAndTheScoreItsWholePart) {
    startRide();
    rider()->currentSpeed = rider()->minSpeed;
    // Without acceleration the speed stays at minSpeed through the frame, so the label text can be
    // compared exactly.
    rider()->motorAcc = 0.f;
    clearRoad();
    engine->frame();
    EXPECT_EQ(rider()->speedLabel->text(), "030km/h");
    // The cast cuts off the fraction, it does not round: a score of 12.9 reads 12.
    EXPECT_EQ(rider()->disLabel->text(), std::to_string(static_cast<int>(game()->currentScore)));
}

TEST_F(RideTest, ACoinPaysOneGoldOnceAndStoresIt) {
    startRide();
    clearRoad();
    lean(0.f);
    const int gold = GameData::currentGold;
    const eng::Vec3 p = riderPos();
    // A coin just ahead in the rider's own line: ridden through over several frames.
    VRCoinPool::instance->setCoin(p.x, 0.f, p.z + 3.f);
    seconds(0.5f);
    EXPECT_EQ(GameData::currentGold, gold + 1);
    // The default of -1 tells a key that was never written apart from a stored amount.
    EXPECT_EQ(eng::KeyValueStore::shared().getInt(GameData::GOLD, -1), gold + 1) << "stored at once";
    EXPECT_EQ(rider()->currentCoin, 1);
    EXPECT_EQ(rider()->coinLabel->text(), "1");
    EXPECT_TRUE(rider()->coinObj->activeSelf());
    EXPECT_TRUE(VRCoinPool::instance->pool.usingList.empty()) << "the coin is taken off the road";
    seconds(3.1f);
    EXPECT_FALSE(rider()->coinObj->activeSelf()) << "the icon goes after 3 s";
    // Checked again 3.6 s after the coin was placed, so a second payment for the same coin would
    // show.
    EXPECT_EQ(GameData::currentGold, gold + 1);
}

TEST_F(RideTest, TouchingACarEndsTheRunAndTheRideRestartsByItselfWithEveryFieldReset) {
    startRide();
    clearRoad();
    lean(0.f);
    seconds(3.f);
    // Dirty the fields a restart must reset.
    rider()->currentCoin = 4;
    // These values must differ from those of a fresh ride, or the checks after the restart would
    // pass even if nothing were reset.
    rider()->isAddOilSpeed = true;
    rider()->hasPassSetOilTime = 7.f;
    rider()->setCoinDisCount = 150.f;
    game()->currentRoadIndex = 2;
    rider()->spawnAiDis = 10.f;
    // Moves one segment ahead and advances currentIndex, so the road needs a reset too.
    VRRoadManager::instance->setRoad();
    rider()->onTriggerEnterTag("AICar");
    EXPECT_TRUE(rider()->isPlayCrashAnim);
    EXPECT_EQ(rider()->currentSpeed, 0.f);
    EXPECT_EQ(rider()->speedLabel->text(), "0km/h");
    // Taken after the crash has begun, so it serves both as the frozen score and as the source of
    // the best score, which keeps only the whole part.
    const float score = game()->currentScore;
    seconds(0.9f);
    EXPECT_EQ(game()->currentScore, score) << "no score during the crash";
    EXPECT_FALSE(rider()->hasStop);
    seconds(0.2f);
    EXPECT_TRUE(rider()->hasStop);
    EXPECT_FALSE(rider()->uiPlay->activeSelf());
    EXPECT_FALSE(game()->uicomplete->object().activeSelf());
    seconds(1.f);
    ASSERT_TRUE(game()->uicomplete->object().activeSelf()) << "the result panel at 2 s";
    EXPECT_EQ(GameData::bestScore, static_cast<int>(score));
    seconds(3.7f);
    EXPECT_TRUE(rider()->hasStop) << "the restart waits 4 s after the panel";
    seconds(0.4f);
    EXPECT_FALSE(rider()->hasStop);
    EXPECT_FALSE(rider()->isPlayCrashAnim);
    EXPECT_FALSE(game()->uicomplete->object().activeSelf());
    EXPECT_TRUE(rider()->uiPlay->activeSelf());
    EXPECT_EQ(game()->currentRoadIndex, 0);
    // The new ride has already run for about 0.2 s by now, so the running values are checked
    // against small bounds instead of zero.
    EXPECT_LT(game()->currentScore, 10.f);
    EXPECT_EQ(rider()->currentCoin, 0);
    EXPECT_FALSE(rider()->isAddOilSpeed);
    EXPECT_LT(rider()->hasPassSetOilTime, 0.3f);
    EXPECT_LT(rider()->setCoinDisCount, 10.f);
    EXPECT_FLOAT_EQ(rider()->spawnAiDis, 20.f);
    EXPECT_EQ(VRRoadManager::instance->currentIndex, 0);
    EXPECT_NEAR(riderPos().z, rider()->originPos.z, 10.f);
    EXPECT_EQ(rider()->motoBackUI->localPosition(), eng::Vec3(0.f, VRCameraController::MOTO_BACK_REST_Y, 0.f));
    EXPECT_EQ(rider()->playerCamera->localPosition(), eng::Vec3(0.f));
    EXPECT_EQ(rider()->coinLabel->text(), "0");
}

TEST_F(RideTest, AtMaxPoszEverythingShiftsBackKeepingItsPlaceAndTrafficPassesComeSooner) {
    startRide();
    clearRoad();
    lean(0.f);
    VRCoinPool::instance->setCoin(30.f, 0.f, riderPos().z + 150.f);
    // Measures distances from the rider, so a shift applied equally to everything cancels out,
    // while an object left behind shows up as a changed entry.
    auto relative = [&] {
        std::vector<float> d;
        const float z = riderPos().z;
        for (eng::Transform* t : VRRoadManager::instance->road) d.push_back(t->position().z - z);
        for (eng::Transform* t : VRCoinPool::instance->pool.usingList) d.push_back(t->position().z - z);
        return d;
    };
    const std::vector<float> before = relative();
    // Called directly, without riding to maxPosz, so no movement mixes into the comparison.
    game()->wrapAround();
    const std::vector<float> after = relative();
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(before[i], after[i], 0.01f);
    EXPECT_EQ(game()->currentRoadIndex, 1);
    // The spacing between traffic passes goes from 20 to 15 to 10 as the stage index rises, then
    // stays at 10 when the index runs past the last stage.
    EXPECT_FLOAT_EQ(rider()->spawnAiDis, 15.f);
    game()->wrapAround();
    EXPECT_FLOAT_EQ(rider()->spawnAiDis, 10.f);
    game()->wrapAround();
    EXPECT_FLOAT_EQ(rider()->spawnAiDis, 10.f) << "the last stage's spacing holds";
}

// Simulates 30 × 3600 = 108,000 frames, checking the score and the leftovers once a minute and the
// peaks in every frame.
TEST_F(RideTest, AThirtyMinuteRideStaysNearTheOriginWhileTheScoreKeepsGrowing) {
    startRide();
    clearRoad();
    lean(0.f);
    rider()->maxSpeed = 80.f;
    rider()->motorAcc = 40.f;
    float lastScore = 0.f, maxZ = 0.f;
    size_t coinsMax = 0, oilMax = 0;
    for (int minute = 0; minute < 30; ++minute) {
        for (int f = 0; f < 60 * 60; ++f) {
            // Keep off the walls: the long ride is about the world's shift, not the braking.
            const float x = riderPos().x;
            // Steers right below 30 and left above 37; in between, the bike is left to its own
            // drift to the left.
            lean(x < 30.f ? 0.2f : (x > 37.f ? -0.2f : 0.f));
            engine->frame();
            maxZ = std::max(maxZ, riderPos().z);
            coinsMax = std::max(coinsMax, VRCoinPool::instance->pool.usingList.size());
            oilMax = std::max(oilMax, VROilPool::instance->pool.usingList.size());
        }
        // A crash would also be caught here, since the restart puts the score back near zero.
        ASSERT_GT(game()->currentScore, lastScore) << "minute " << minute;
        lastScore = game()->currentScore;
        // Nothing is left behind the rider.
        const float z = riderPos().z;
        // Coins are taken back 30 units behind the rider and boosts one unit behind, so both
        // bounds leave one unit to spare.
        for (eng::Transform* c : VRCoinPool::instance->pool.usingList) EXPECT_GE(c->position().z, z - 31.f);
        for (eng::Transform* o : VROilPool::instance->pool.usingList) EXPECT_GE(o->position().z, z - 2.f);
        for (eng::Transform* r : VRRoadManager::instance->road) EXPECT_GT(r->position().z, z - 60.f);
    }
    // At 80 units a second one frame covers about 1.33 units, so the rider can overshoot maxPosz
    // slightly before the shift.
    EXPECT_LT(maxZ, game()->maxPosz + 2.f) << "positions stay bounded";
    // 1800 s at 75 make 135,000, against 144,000 at the full 80; the gap leaves room for speeding
    // up and roadside braking.
    EXPECT_GT(game()->currentScore, 30.f * 60.f * 75.f);
    // Each shift raises the index by one while the score runs on, so the two must agree: three
    // shifts mean a score of at least three times maxPosz.
    EXPECT_EQ(game()->currentRoadIndex, static_cast<int>(game()->currentScore / game()->maxPosz));
    EXPECT_LE(coinsMax, VRCoinPool::instance->coinList.size());
    EXPECT_LE(oilMax, VROilPool::instance->oilList.size());
}

TEST_F(RideTest, TheBackKeyLeavesForTheMainMenuThroughTheLoadingScreen) {
    startRide();
    eng::Input::injectKey(eng::Key::Escape, true);
    engine->frame();
    // Released after one frame, so the key is not still held down when the next scene runs.
    eng::Input::injectKey(eng::Key::Escape, false);
    // The flag is set in the frame of the key press, and the loading scene is active only after
    // the next one.
    EXPECT_TRUE(MainMenuGameControl::isVrBack);
    engine->frame();
    EXPECT_EQ(engine->activeSceneName(), "VRLoading");
    ASSERT_TRUE(engine->runUntil([&] { return engine->activeSceneName() == "MainMenu"; }, 60 * 5));
}

} // namespace
