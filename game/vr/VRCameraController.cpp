/*
 * Runs the rider each frame: speed, steering, the roll of the view and contact with trigger boxes,
 * and through these the score, the gold and the end of the run. Distance and time counters place
 * coins and boosts directly, while traffic is only requested by raising canSpawnAiCar, which
 * VRAiControl lowers again. A run goes from riding to the crash animation (isPlayCrashAnim) and
 * then to standstill (hasStop); reset brings it back to the beginning. start must come before the
 * first update, because it fixes the speed, the return position and the engine's pitch line.
 */
#include "game/vr/VRCameraController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/UILabel.h"
#include "game/gamedata/GameData.h"
#include "game/vr/VRCoinPool.h"
#include "game/vr/VRGameController.h"
#include "game/vr/VRInputController.h"
#include "game/vr/VROilPool.h"
#include "game/vr/VRRoadManager.h"
#include "game/vr/VRTriggerBox.h"
#include "game/vr/VRUIComplete.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

VRCameraController* VRCameraController::instance = nullptr;

namespace {
// LerpAngle: along the shorter arc, t clamped to [0, 1].
float lerpAngle(float from, float to, float t) {
    // From 350 to 10 the raw difference of -340 folds to 20, the short way round. The result may
    // leave [0, 360), here 370 at t = 1, so ride folds its yaw again.
    float d = eng::math::repeat(to - from, 360.f);
    if (d > 180.f) d -= 360.f;
    return from + d * std::clamp(t, 0.f, 1.f);
}

float yaw360(const eng::Transform& t) { return eng::math::repeat(t.localEulerAngles().y, 360.f); }

eng::Vec3 insideUnitSphere() {
    // Draws from the enclosing cube and rejects points outside the sphere, which keeps the spread
    // even; about half the draws pass.
    for (;;) {
        eng::Vec3 p(eng::Random::range(-1.f, 1.f), eng::Random::range(-1.f, 1.f), eng::Random::range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

void play(eng::AudioSource* s) {
    if (s) s->play();
}
void stop(eng::AudioSource* s) {
    if (s) s->stop();
}
void setShown(eng::Object* o, bool shown) {
    if (o) o->setActive(shown);
}
} // namespace

void VRCameraController::awake() { instance = this; }
void VRCameraController::onDestroy() {
    if (instance == this) instance = nullptr;
}

void VRCameraController::start() {
    currentSpeed = minSpeed;
    eng::Vec3 p = transform().position();
    p.y = height;
    transform().setPosition(p);
    // Taken after the height is set, so reset returns the rider to the corrected position.
    originPos = p;
    if (coinLabel) coinLabel->setText("0");
    setShown(coinObj, false);
    placeBoost();
    // A straight line through (minSpeed, minPitch) and (maxSpeedWhenAddOil, maxPitch); the two
    // speeds must differ. With speeds 10 to 50 and pitches 1 to 2, pitchK is 0.025 and pitchB
    // 0.75, so speed 10 gives pitch 1 again.
    pitchK = (maxPitch - minPitch) / (maxSpeedWhenAddOil - minSpeed);
    pitchB = maxPitch - maxSpeedWhenAddOil * pitchK;
    setShown(speedEffect, false);
    spawnAiDis = spawnAiDisDiffStage.empty() ? spawnAiDis : spawnAiDisDiffStage[0];
    if (VRGameController* g = VRGameController::instance) {
        g->moto = &transform();
        // Zeroed before refreshLabels below, so the first distance shown is 0.
        g->currentScore = 0.f;
    }
    _touching.reserve(16);
    _touchingNow.reserve(16);
    refreshLabels();
}

void VRCameraController::placeBoost() {
    const float x = roadPos[static_cast<size_t>(eng::Random::range(0, 4))];
    const float s = eng::Random::range(50.f, 100.f);
    // The boost lands 1050 to 1100 units ahead of the rider.
    if (VROilPool::instance) VROilPool::instance->setOil(x, 0.f, transform().position().z + 1000.f + s);
}

void VRCameraController::update() {
    if (hasStop) return;
    const float dt = eng::Time::deltaTime();
    if (isPlayCrashAnim) {
        crashFrame(dt);
        return;
    }
    ride(dt);
    rollView(dt);
    // Tested after the move, so contacts are judged at this frame's position. The crash branch
    // above returns early, so a crashing rider triggers nothing more.
    checkTriggers();
}

void VRCameraController::crashFrame(float dt) {
    // The shake ends after shakeTime, but the drift and spin below last until stopPlayCrash sets
    // hasStop.
    if (hasShakeTime < shakeTime) {
        hasShakeTime += dt;
        shake(dt);
    }
    transform().setPosition(transform().position() + eng::Vec3(0.f, 0.f, 10.f * dt));
    const float a = cameraRotateSpeedWhenCrash * dt;
    const eng::Vec3 spin(a, 5.f * a, 5.f * a);
    transform().setLocalEulerAngles(transform().localEulerAngles() + spin);
    if (skyCamera) skyCamera->setLocalEulerAngles(skyCamera->localEulerAngles() + spin);
}

void VRCameraController::ride(float dt) {
    // Speed: the roadside brakes; a boost rises to its top and, once over, falls back to cruise.
    if (isCollidLeftSide || isCollideRightSide) {
        if (currentSpeed > minSpeed) currentSpeed = std::max(minSpeed, currentSpeed - brakeAccWhenCollider * dt);
    } else {
        // The whole gap between cruise and boost top is covered in one second: with 30 and 45 the
        // rate is 15 per second, both rising and falling.
        const float oilRate = maxSpeedWhenAddOil - maxSpeed;
        if (isAddOilSpeed) {
            currentSpeed += oilRate * dt;
            if (currentSpeed >= maxSpeedWhenAddOil) {
                currentSpeed = maxSpeedWhenAddOil;
                // With both flags down and the speed above maxSpeed no branch below applies, so
                // the top speed holds until startReduceSpeed.
                isAddOilSpeed = false;
            }
        } else if (isOilReduceSpeed) {
            currentSpeed -= oilRate * dt;
            if (currentSpeed <= maxSpeed) {
                currentSpeed = maxSpeed;
                isOilReduceSpeed = false;
            }
        } else if (currentSpeed < maxSpeed) {
            currentSpeed = std::min(maxSpeed, currentSpeed + motorAcc * dt);
        }
    }
    topSpeed = std::max(topSpeed, currentSpeed);

    // Heading eases towards the lean.
    wantedAngle = VRGameController::instance ? VRGameController::instance->directionCtrl.evaluate(VRInputController::ratioX)
                                             : std::clamp(VRInputController::ratioX, -1.f, 1.f);
    wantedAngle *= maxAngleY;
    float yaw = 0.f;
    if (fakeTransForTurn) {
        // Folding makes a left heading of -20 read as 340, the form the wall tests here and the
        // roll in rollView rely on.
        yaw = eng::math::repeat(lerpAngle(fakeTransForTurn->localEulerAngles().y, wantedAngle, turnSpeed * dt), 360.f);
        fakeTransForTurn->setLocalEulerAngles({0.f, yaw, 0.f});
    }
    if (moveDirTrans) moveDirTrans->setLocalEulerAngles({0.f, yaw, 0.f});

    // A wall the rider leans into holds it straight instead of letting it through.
    const bool intoLeft = isCollidLeftSide && yaw > 300.f;
    const bool intoRight = isCollideRightSide && yaw > 0.f && yaw < 90.f;
    if (intoLeft || intoRight || !moveDirTrans) moveDirection = eng::Vec3(0.f, 0.f, 1.f);
    else moveDirection = moveDirTrans->forward();
    deltaMove = moveDirection * (currentSpeed * dt);
    eng::Vec3 p = transform().position() + deltaMove;
    // With no lean the bike wanders left, as a real one on a cambered road.
    if (!isCollidLeftSide && std::abs(VRInputController::ratioX) < 0.001f) p.x -= leftOffsetSpeed * dt;
    transform().setPosition(p);

    // Score and spawn distances count the path ridden, speed times time, not the gain in z.
    const float ridden = currentSpeed * dt;
    hasPassDis += ridden;
    setCoinDisCount += ridden;
    if (VRGameController* g = VRGameController::instance) g->currentScore += ridden;
    refreshLabels();

    if (hasPassDis >= spawnAiDis) {
        // Restarted from zero, so any overshoot is dropped. The request stays raised until a spawn
        // pass has answered it.
        hasPassDis = 0.f;
        canSpawnAiCar = true;
    }
    if (setCoinDisCount >= setCoinDis) {
        setCoinDisCount = 0.f;
        const float x = roadPos[static_cast<size_t>(eng::Random::range(0, 4))];
        if (VRCoinPool::instance) VRCoinPool::instance->setCoin(x, 0.f, p.z + 200.f);
    }
    // Boosts are spaced by time, coins by distance, so a faster rider covers more road between
    // boosts.
    hasPassSetOilTime += dt;
    if (hasPassSetOilTime > setOilTime) {
        hasPassSetOilTime = 0.f;
        placeBoost();
    }
    if (hideCoinTime > 0.f) {
        // Each pickup sets this back to 3 seconds, so the counter disappears 3 seconds after the
        // last coin.
        hideCoinTime -= dt;
        if (hideCoinTime <= 0.f) {
            hideCoinTime = 0.f;
            setShown(coinObj, false);
        }
    }
    if (engineAudio) engineAudio->setPitch(pitchB + currentSpeed * pitchK);
}

void VRCameraController::rollView(float dt) {
    const float y = moveDirTrans ? yaw360(*moveDirTrans) : 0.f;
    const float lean = std::abs(VRInputController::ratioX);
    // A right turn rolls negative and a left turn positive: at lean 0.5 with maxOffsetAnglz 10 the
    // target is -5 or 5. At a yaw of exactly 0 neither branch runs and the previous targets stay.
    if (y > 0.f && y < 90.f) {
        wantedAnglez = -lean * maxOffsetAnglz;
        wantedMotoAnglez = -lean * motoMaxAnglez;
    } else if (y > 300.f) {
        wantedAnglez = lean * maxOffsetAnglz;
        wantedMotoAnglez = lean * motoMaxAnglez;
    }
    currentAnglez = lerpAngle(currentAnglez, wantedAnglez, rotateDamping * dt);
    currentMotoAnglez = lerpAngle(currentMotoAnglez, wantedMotoAnglez, motoAngleLerpzSpeed * dt);
    if (playerCamera) {
        eng::Vec3 e = playerCamera->localEulerAngles();
        playerCamera->setLocalEulerAngles({e.x, e.y, currentAnglez});
        // Copied after the roll is applied, so the sky tilts together with the view.
        if (skyCamera) skyCamera->setLocalRotation(playerCamera->localRotation());
    }
    if (motoBackUI) motoBackUI->setLocalEulerAngles({0.f, 0.f, currentMotoAnglez});
}

void VRCameraController::shake(float dt) {
    // One pair of random vectors serves both cameras, so they jolt together. The steps add up from
    // frame to frame, and reset is what puts the cameras back.
    const eng::Vec3 p = insideUnitSphere(), q = insideUnitSphere();
    for (eng::Transform* cam : {playerCamera, skyCamera}) {
        if (!cam) continue;
        cam->setLocalPosition(cam->localPosition() + p * (dt * shakeDistance));
        cam->setLocalEulerAngles(cam->localEulerAngles() + q * (dt * shakeEuler));
    }
    if (motoBackUI) {
        eng::Vec3 m = motoBackUI->localPosition();
        m.x += p.x * dt * shakeDistance * 1000.f;
        motoBackUI->setLocalPosition(m);
    }
}

void VRCameraController::setSpeedText(float speed) {
    const int shown = static_cast<int>(speed * 1.5f);
    // Compares the truncated number, so the text is rebuilt only when the display changes: speed
    // 40 shows as 060km/h, and 40.5 still does.
    if (shown == _lastSpeedShown || !speedLabel) return;
    _lastSpeedShown = shown;
    char buf[24];
    std::snprintf(buf, sizeof buf, "%03dkm/h", shown);
    speedLabel->setText(buf);
}

void VRCameraController::refreshLabels() {
    setSpeedText(currentSpeed);
    const float score = VRGameController::instance ? VRGameController::instance->currentScore : 0.f;
    const int whole = static_cast<int>(score);
    if (disLabel && whole != _lastScoreShown) {
        _lastScoreShown = whole;
        char buf[24];
        std::snprintf(buf, sizeof buf, "%d", whole);
        disLabel->setText(buf);
    }
}

void VRCameraController::checkTriggers() {
    // Enter and exit events for the boxes touched this frame, as a trigger system reports them.
    const eng::Vec3 me = transform().position();
    // Exits are reported before enters, so when one LeftSide box gives way to another within a
    // frame, the flag ends up set. The comparison with the previous frame's list makes each
    // contact count once.
    _touchingNow.clear();
    for (VRTriggerBox* b : VRTriggerBox::active())
        if (b->overlaps(me, riderHalfExtents)) _touchingNow.push_back(b);
    for (VRTriggerBox* b : _touching)
        if (std::find(_touchingNow.begin(), _touchingNow.end(), b) == _touchingNow.end()) onTriggerExitTag(b->object().tag());
    // Entering can recycle the box (a coin) or end the ride; the list was taken before.
    for (size_t i = 0; i < _touchingNow.size(); ++i) {
        VRTriggerBox* b = _touchingNow[i];
        if (std::find(_touching.begin(), _touching.end(), b) != _touching.end()) continue;
        onTriggerEnterTag(b->object().tag());
        if (b->object().compareTag("Coin") && VRCoinPool::instance) VRCoinPool::instance->recycleCoin(&b->transform());
        if (b->object().compareTag("Oil") && VROilPool::instance) VROilPool::instance->recycleOil(&b->transform());
        // A crash ends the walk, so a coin listed after the car is not collected.
        if (isPlayCrashAnim) break;
    }
    // Swapping keeps the storage of both lists for reuse; the old one is cleared at the next
    // check.
    _touching.swap(_touchingNow);
    // Picked-up objects are gone: they must be able to trigger again when placed anew.
    std::erase_if(_touching, [](VRTriggerBox* b) { return !b->object().activeInHierarchy(); });
}

void VRCameraController::onTriggerEnterTag(const std::string& tag) {
    if (tag == "LeftSide") isCollidLeftSide = true;
    else if (tag == "RightSide") isCollideRightSide = true;
    else if (tag == "RoadEnd") {
        if (VRRoadManager::instance) VRRoadManager::instance->setRoad();
    } else if (tag == "AICar") {
        // Only the first car hit counts; a second would schedule the ending twice.
        if (isPlayCrashAnim || hasStop) return;
        stop(engineAudio);
        stop(background);
        play(crashAudio);
        isPlayCrashAnim = true;
        currentSpeed = 0.f;
        if (speedLabel) speedLabel->setText("0km/h");
        // The label was written without setSpeedText, so the remembered number is invalidated and
        // the next refresh writes again.
        _lastSpeedShown = -1;
        // The animation plays for one second, then the rider stands still for another before the
        // results appear.
        invoke("stopPlayCrash", 1.f, [this] { stopPlayCrash(); });
        invoke("showComplete", 2.f, [this] { showComplete(); });
    } else if (tag == "Coin") {
        setShown(coinObj, true);
        GameData::currentGold += 1;
        // Gold is handed to GameData coin by coin, while currentCoin counts this run only.
        GameData::setGold(GameData::currentGold);
        play(coinSound);
        ++currentCoin;
        if (coinLabel) coinLabel->setText(std::to_string(currentCoin));
        hideCoinTime = 3.f;
    } else if (tag == "Oil") {
        play(coinSound);
        setShown(speedEffect, true);
        isAddOilSpeed = true;
        // A boost taken while the last one is fading turns the fall back into a climb.
        isOilReduceSpeed = false;
        ++boostsTaken;
        // A second boost while one runs starts the hold again instead of ending it early.
        if (_oilRoutine) stopRoutine(_oilRoutine);
        // The rider is passed as a parameter because parameters are copied into the coroutine's
        // frame. A capture would live in the temporary lambda, which is gone by the time the wait
        // ends.
        _oilRoutine = startRoutine([](VRCameraController* self) -> eng::Routine {
            co_await eng::WaitSeconds{self->oilMaxSpeedTime};
            self->startReduceSpeed();
        }(this));
    }
}

void VRCameraController::onTriggerExitTag(const std::string& tag) {
    if (tag == "LeftSide") isCollidLeftSide = false;
    else if (tag == "RightSide") isCollideRightSide = false;
}

void VRCameraController::startReduceSpeed() {
    // The routine is finishing, so its handle is dropped first; a later pickup or reset then has
    // nothing stale to stop.
    _oilRoutine = {};
    isAddOilSpeed = false;
    isOilReduceSpeed = true;
    setShown(speedEffect, false);
}

void VRCameraController::stopPlayCrash() {
    isPlayCrashAnim = false;
    // Besides freezing this update, hasStop halts the traffic cars and the spawner.
    hasStop = true;
    setShown(uiPlay, false);
}

void VRCameraController::showComplete() {
    setShown(uiPlay, false);
    if (VRGameController* g = VRGameController::instance; g && g->uicomplete) {
        g->uicomplete->object().setActive(true);
        g->uicomplete->show();
    }
}

void VRCameraController::hideComplete() {
    if (VRGameController* g = VRGameController::instance; g && g->uicomplete) g->uicomplete->object().setActive(false);
    setShown(uiPlay, true);
}

void VRCameraController::setOriginPos(float deltaPosz) {
    // Moves the rider along z alone. Whatever keeps its distance to the rider needs the same
    // shift, or the gaps change.
    transform().setPosition(transform().position() - eng::Vec3(0.f, 0.f, deltaPosz));
}

// Rebuilds the state of a fresh run in place, without going through start again, so a new per-run
// field needs its own line here.
void VRCameraController::reset() {
    play(background);
    hasPassSetOilTime = 0.f;
    setCoinDisCount = 0.f;
    currentCoin = 0;
    currentSpeed = minSpeed;
    isCollidLeftSide = isCollideRightSide = false;
    moveDirection = eng::Vec3(0.f, 0.f, 1.f);
    transform().setPosition(originPos);
    canSpawnAiCar = false;
    hasPassDis = 0.f;
    isPlayCrashAnim = false;
    hasStop = false;
    hasShakeTime = 0.f;
    // Without these cancels, a restart within two seconds of a crash would still be stopped or
    // covered by the old run's results.
    cancelInvoke("stopPlayCrash");
    cancelInvoke("showComplete");
    // A boost that was still running before the crash must not end this new run's cruise.
    if (_oilRoutine) stopRoutine(_oilRoutine);
    _oilRoutine = {};
    transform().setLocalRotation(eng::Quat(1.f, 0.f, 0.f, 0.f));
    // Undoes the offsets and turns that the shake and the crash spin have piled up.
    for (eng::Transform* t : {skyCamera, playerCamera}) {
        if (!t) continue;
        t->setLocalPosition(eng::Vec3(0.f));
        t->setLocalRotation(eng::Quat(1.f, 0.f, 0.f, 0.f));
    }
    if (fakeTransForTurn) fakeTransForTurn->setLocalRotation(eng::Quat(1.f, 0.f, 0.f, 0.f));
    if (moveDirTrans) moveDirTrans->setLocalRotation(eng::Quat(1.f, 0.f, 0.f, 0.f));
    currentAnglez = currentMotoAnglez = wantedAnglez = wantedMotoAnglez = 0.f;
    if (motoBackUI) {
        motoBackUI->setLocalRotation(eng::Quat(1.f, 0.f, 0.f, 0.f));
        motoBackUI->setLocalPosition({0.f, MOTO_BACK_REST_Y, 0.f});
    }
    hideComplete();
    // No displayed value is -1, so both labels are rewritten by the refresh that follows.
    _lastSpeedShown = _lastScoreShown = -1;
    refreshLabels();
    if (coinLabel) coinLabel->setText("0");
    setShown(coinObj, false);
    hideCoinTime = 0.f;
    isAddOilSpeed = isOilReduceSpeed = false;
    play(engineAudio);
    setShown(speedEffect, false);
    spawnAiDis = spawnAiDisDiffStage.empty() ? spawnAiDis : spawnAiDisDiffStage[0];
    // Forgets old contacts without sending exit events, which is why the two side flags are
    // cleared by hand above.
    _touching.clear();
    topSpeed = currentSpeed;
    boostsTaken = 0;
}
