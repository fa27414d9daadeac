// The race's small components: the sound player's switches and range checks, the wall-clock
// timer, the minimap markers of knocked-out riders, the checkpoint flags, and animations that
// keep playing on real time while the game is paused.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationState.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/audio/AudioSource.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/LocalClock.h"
#include "game/race/AudioController.h"
#include "game/race/GameController.h"
#include "game/race/MiniMap.h"
#include "game/race/PlayAnimationWhenPause.h"
#include "game/race/SceneLoader.h"
#include "game/race/TimeFlagTrack.h"
#include "game/race/Timer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// Gives each test its own engine on a manual clock of 1/60 s per frame. The static game state is
// not part of that engine, so tests that override the clock, the scene pointers or the time scale
// put them back at the end.
class PropsTest : public ::testing::Test {
protected:
    eng::Engine e{{std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP}};
};

TEST_F(PropsTest, SoundPlayerFollowsTheSwitchesAndIgnoresBadTypes) {
    auto* sound = e.createObject("AudioController")->addComponent<AudioController>();
    // The sources have to exist before the first play, since the checks below index them by audio
    // type.
    sound->createSources();
    // Music off with sound on separates the two switches: the background track must stay silent
    // while the coin sound plays.
    GameData::isMusicOn = false;
    GameData::isSoundOn = true;
    sound->play(AudioType::BackGroundMusicInPlay);
    sound->play(AudioType::Coin);
    EXPECT_FALSE(sound->audioSources[static_cast<size_t>(AudioType::BackGroundMusicInPlay)]->isPlaying());
    EXPECT_TRUE(sound->audioSources[static_cast<size_t>(AudioType::Coin)]->isPlaying());
    // Values on either side of the valid range must be ignored by both play and stop, not used as
    // an index.
    sound->play(static_cast<AudioType>(-1));
    sound->play(static_cast<AudioType>(10));
    sound->stop(static_cast<AudioType>(10));
    // stopAll has to clear this flag as well as stop the sources.
    sound->isPlayingShatu = true;
    sound->stopAll();
    EXPECT_FALSE(sound->isPlayingShatu);
    EXPECT_FALSE(sound->audioSources[static_cast<size_t>(AudioType::Coin)]->isPlaying());
    // Resuming when nothing is paused must leave the paused flag false.
    sound->ResumeAll();
    EXPECT_FALSE(sound->allPaused);
    sound->PauseAll();
    EXPECT_TRUE(sound->allPaused);
    sound->ResumeAll();
    EXPECT_FALSE(sound->allPaused);
}

TEST_F(PropsTest, TimerNeverGoesBelowZero) {
    using namespace std::chrono;
    auto* timer = e.createObject("Timer")->addComponent<Timer>();
    auto t0 = system_clock::now();
    // Pins the clock, so the elapsed times below are exact whatever the test's real running time.
    LocalClock::setNowOverride(t0);
    std::int64_t start = timer->StartCountTime();
    LocalClock::setNowOverride(t0 + hours(1) + seconds(10));
    // 3610 seconds have passed of 3600, so the time left is held at 0 instead of -10, while the
    // passed time is not capped.
    EXPECT_EQ(timer->GetTimeLeft(3600, start), 0);
    EXPECT_EQ(timer->GetPassedTime(start), 3610);
    LocalClock::setNowOverride(t0 - hours(2));  // the clock was set back
    // Two hours back would make the elapsed time -7200; it counts as 0, so the full 3600 remain
    // and not 10800.
    EXPECT_EQ(timer->GetTimeLeft(3600, start), 3600);
    EXPECT_EQ(timer->GetPassedTime(start), 0);
    // The override is static and would otherwise stay in force for later tests.
    LocalClock::setNowOverride(std::nullopt);
}

TEST_F(PropsTest, KnockedOutMarkersHideAndComeBackOnRestart) {
    auto* gc = e.createObject("GameController")->addComponent<GameController>();
    gc->hasComplete = true;
    auto* map = e.createObject("MiniMap")->addComponent<MiniMap>();
    std::array<eng::Object*, 6> bikes{};
    for (int i = 0; i < 6; ++i) {
        bikes[static_cast<size_t>(i)] = e.createObject("bike");
        // Bikes stand 100 apart along x, all at z = 50, so each one maps to a different marker
        // position; bike 5 is at x = 500.
        bikes[static_cast<size_t>(i)]->transform().setPosition(eng::Vec3(100.f * i, 0, 50.f));
        SceneLoader::aiMoto[static_cast<size_t>(i)] = bikes[static_cast<size_t>(i)];
        eng::Object* m = e.createObject("miniPoint");
        m->transform().setPosition(eng::Vec3(0, 0.3f, 0));
        gc->miniPoint.push_back(&m->transform());
    }
    gc->playerLoadID = 5;
    // Track points (0,0,0)-(100,0,0) map onto (1,0,1)-(2,0,1): k = 0.01, b = (1, 0, 1).
    auto point = [&](const char* name, eng::Vec3 p) {
        eng::Object* o = e.createObject(name);
        o->transform().setPosition(p);
        return &o->transform();
    };
    map->mapPoint1 = point("mapPoint1", {0, 0, 0});
    map->mapPoint2 = point("mapPoint2", {100, 0, 0});
    map->miniMapPoint1 = point("miniMapPoint1", {1, 5, 1});
    map->miniMapPoint2 = point("miniMapPoint2", {2, 5, 1});
    // Kept before init, which reorders the list: the marker starts at index 0 and ends up at the
    // player's index, 5.
    eng::Transform* playerMarker = gc->miniPoint[0];  // the player's marker comes first
    map->init();
    EXPECT_FLOAT_EQ(map->k, 0.01f);
    EXPECT_EQ(gc->miniPoint[5], playerMarker) << "swapped into the player's grid slot";
    // Bike 5 at x = 500 gives 500 × 0.01 + 1 = 6, and z = 50 gives 50 × 0.01 + 1 = 1.5.
    EXPECT_NEAR(playerMarker->position().x, 1.f + 5.f, 1e-4f) << "the player's marker follows the player's bike";
    // The map points sit at y = 5, but that height must not be carried over to the markers.
    EXPECT_NEAR(playerMarker->position().y, 0.3f, 1e-5f) << "markers keep their own height";
    EXPECT_NEAR(playerMarker->position().z, 1.5f, 1e-4f);
    gc->hasKnockOut[2] = true;
    map->setPointPos();
    EXPECT_FALSE(gc->miniPoint[2]->object().activeSelf());
    // Cleared before the reset, so the marker is not hidden again for a rider who is back in the
    // race.
    gc->hasKnockOut[2] = false;
    map->reset();
    EXPECT_TRUE(gc->miniPoint[2]->object().activeSelf());

    // Frame by frame: with nothing drawing, the markers stay put but a knock-out still hides one.
    gc->loadAI = true;
    // This would put the marker at 300 × 0.01 + 1 = 4, yet it must stay at 6 until a graphics
    // device is available.
    bikes[5]->transform().setPosition(eng::Vec3(300.f, 0, 50.f));
    gc->hasKnockOut[1] = true;
    e.frame();
    EXPECT_FALSE(gc->miniPoint[1]->object().activeSelf());
    EXPECT_NEAR(playerMarker->position().x, 6.f, 1e-4f);
    e.systemInfo().graphicsDeviceAvailable = true;
    e.frame();
    EXPECT_NEAR(playerMarker->position().x, 1.f + 3.f, 1e-4f) << "drawn, the marker follows its bike";
    // The static rider slots point at objects of this test's engine, so they are emptied before it
    // is destroyed.
    SceneLoader::clear();
}

TEST_F(PropsTest, CheckpointFlagsShowOneAtATimeAndStopOnTheLastLap) {
    GlobalData::isGoodDevice = false;
    eng::Object* group = e.createObject("TimeFlagTrack");
    eng::Object* parent = e.createObject("timeFlagParent", group);
    for (int i = 0; i < 4; ++i) e.createObject("glare", e.createObject("timeFlag", parent));
    e.createObject("tempTerminal", group);
    // Added after the flags and the terminal, because its lists are expected to be filled as soon
    // as addComponent returns.
    auto* flags = group->addComponent<TimeFlagTrack>();
    ASSERT_EQ(flags->timeFlags.size(), 4u);
    ASSERT_NE(flags->tempTerminal, nullptr);
    flags->showTimeFlag(0);
    EXPECT_TRUE(flags->timeFlags[0]->activeSelf());
    EXPECT_FALSE(flags->timeFlags[1]->activeSelf());
    EXPECT_FALSE(flags->timeGlares[0]->activeSelf()) << "no glare on a low-end device";
    // Four flags, so the step after index 3 wraps back to 0.
    for (int expected : {1, 2, 3, 0}) {
        flags->advance(false);
        EXPECT_EQ(flags->currentIndex, expected);
        EXPECT_TRUE(flags->timeFlags[static_cast<size_t>(expected)]->activeSelf());
    }
    // Index and visible flag are set together, because advance works from currentIndex and the
    // flag it hides must be the one on show.
    flags->currentIndex = 2;
    flags->showTimeFlag(2);
    flags->advance(true);  // the last lap: the third flag was the last to pass
    // On the last lap the index stays at 2: flag 2 is hidden and flag 3 is not brought up in its
    // place.
    EXPECT_EQ(flags->currentIndex, 2);
    EXPECT_FALSE(flags->timeFlags[2]->activeSelf());
    EXPECT_FALSE(flags->timeFlags[3]->activeSelf());
}

TEST_F(PropsTest, AnimationsPlayOnRealTimeAndEndOnce) {
    auto* player = e.createObject("anim")->addComponent<PlayAnimationWhenPause>();
    // Capturing begins after the first player exists, so the warning can come only from the second
    // one.
    eng::LogCapture log;
    e.createObject("second")->addComponent<PlayAnimationWhenPause>();
    EXPECT_TRUE(log.contains("PlayAnimationWhenPause should be singleton"));
    EXPECT_EQ(PlayAnimationWhenPause::getInstance(), player);

    auto clip = std::make_shared<eng::AnimationClip>("hint");
    clip->addPositionKey("", 0.f, eng::Vec3(0.f));
    // The last key at 1 s sets the length of the clip, which plays once.
    clip->addPositionKey("", 1.f, eng::Vec3(1.f));
    clip->wrapMode = eng::WrapMode::Once;
    eng::AnimationState hint("hint", clip);
    int ended = 0;
    player->playAnimation(&hint, [&] { ++ended; });
    // If this second request were accepted, its callback would raise ended to 2.
    player->playAnimation(&hint, [&] { ++ended; });  // already driven: ignored
    EXPECT_TRUE(hint.enabled);
    EXPECT_EQ(hint.weight, 1.f);
    eng::Time::setTimeScale(0.f);  // paused
    // Twelve steps of 0.1 s go past the end of the 1 s clip, so the steps after the end also show
    // that the callback does not fire again. The time is passed in directly, so the zero time
    // scale does not hold it back.
    for (int i = 0; i < 12; ++i) player->advance(0.1f);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(hint.enabled);
    // Ending rewinds the state as well as disabling it, and takes it off the list, so the player
    // no longer holds a pointer to this local object.
    EXPECT_EQ(hint.time, 0.f);
    EXPECT_TRUE(player->animList.empty());
    // The time scale is shared by the whole process, so it is restored for the tests that follow.
    eng::Time::setTimeScale(1.f);
}

} // namespace
