#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

namespace {

// One second of silence at a round sample rate, so frame counts are exact.
eng::AudioClipPtr clipOfSeconds(float seconds) {
    int rate = 1000;
    return std::make_shared<eng::AudioClip>("test", rate, 1, std::vector<std::int16_t>(static_cast<size_t>(seconds * rate), 0));
}

struct AudioFixture : ::testing::Test {
    std::shared_ptr<eng::ManualClock> clock = std::make_shared<eng::ManualClock>(0.1);
    eng::Engine engine{{clock, eng::PHYSICS_STEP}};
    eng::AudioSystem audio{engine, eng::AudioSystem::Mode::Silent};
    eng::AudioSource* source = engine.createObject("speaker")->addComponent<eng::AudioSource>();
    void TearDown() override { eng::AudioListener::setPause(false); }
};

TEST_F(AudioFixture, OneShotPlaysForItsLengthThenStops) {
    source->setClip(clipOfSeconds(1.f));
    EXPECT_FLOAT_EQ(source->clip()->length(), 1.f);
    source->play();
    EXPECT_TRUE(source->isPlaying());
    engine.runFrames(9);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.9f, 1e-4);
    engine.runFrames(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFixture, PitchShortensPlaybackAndLoopWraps) {
    source->setClip(clipOfSeconds(1.f));
    source->setPitch(2.f);
    source->play();
    engine.runFrames(5);
    EXPECT_FALSE(source->isPlaying());

    source->setPitch(1.f);
    source->setLoop(true);
    source->play();
    engine.runFrames(25);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-3);
}

TEST_F(AudioFixture, PlayRestartsAndStopEnds) {
    source->setClip(clipOfSeconds(1.f));
    source->play();
    engine.runFrames(6);
    source->play();
    EXPECT_NEAR(source->time(), 0.f, 1e-6);
    engine.runFrames(6);
    EXPECT_TRUE(source->isPlaying());   // 0.6 s into the restarted clip
    source->stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFixture, GlobalPauseHoldsSoundsAndTimeScaleDoesNot) {
    source->setClip(clipOfSeconds(1.f));
    source->play();
    engine.runFrames(5);
    eng::AudioListener::setPause(true);
    engine.runFrames(50);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-4);
    eng::AudioListener::setPause(false);

    // Pausing the game (time scale 0) does not hold sounds: they run in real time.
    engine.time().setTimeScale(0.f);
    engine.runFrames(5);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFixture, DisablingTheObjectStopsItsSound) {
    source->setClip(clipOfSeconds(1.f));
    source->setLoop(true);
    source->play();
    source->object().setActive(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFixture, PlayWithoutClipWarnsAndStaysQuiet) {
    eng::LogCapture log;
    source->play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "without a clip"));
}

// Without any audio system a source still keeps time, so game logic behaves the same.
TEST(AudioWithoutSystem, SourceKeepsSilentTime) {
    eng::Engine engine({std::make_shared<eng::ManualClock>(0.1), eng::PHYSICS_STEP});
    auto* s = engine.createObject("speaker")->addComponent<eng::AudioSource>();
    s->setClip(clipOfSeconds(0.5f));
    s->play();
    engine.runFrames(4);
    EXPECT_TRUE(s->isPlaying());
    engine.runFrames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioClips, GeneratedClipsResolveThroughResources) {
    int made = 0;
    eng::AudioClips::registerGenerated("sounds/test_beep", [&] {
        ++made;
        return clipOfSeconds(0.25f);
    });
    auto a = eng::Resources::load<eng::AudioClip>("sounds/test_beep");
    auto b = eng::Resources::load<eng::AudioClip>("sounds/test_beep");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(made, 1);
    EXPECT_FLOAT_EQ(a->length(), 0.25f);
    eng::LogCapture log;
    EXPECT_FALSE(eng::Resources::load<eng::AudioClip>("sounds/../../etc/passwd"));
    EXPECT_FALSE(eng::Resources::load<eng::AudioClip>("sounds/none_such"));
}

TEST(AudioClips, DecodesPcmWaveAndRejectsDamagedFiles) {
    // 44-byte header + four 16-bit mono samples at 8000 Hz.
    std::vector<std::uint8_t> wav = {'R', 'I', 'F', 'F', 44, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                     1, 0, 1, 0, 0x40, 0x1f, 0, 0, 0x80, 0x3e, 0, 0, 2, 0, 16, 0,
                                     'd', 'a', 't', 'a', 8, 0, 0, 0, 0, 0, 0xff, 0x7f, 0, 0x80, 1, 0};
    auto clip = eng::AudioClips::decodeWav("w", wav);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->sampleRate(), 8000);
    EXPECT_EQ(clip->frames(), 4);
    EXPECT_EQ(clip->samples()[1], 32767);
    EXPECT_EQ(clip->samples()[2], -32768);

    eng::LogCapture log;
    auto truncated = wav;
    truncated.resize(46);   // the data chunk claims more than is there
    EXPECT_FALSE(eng::AudioClips::decodeWav("t", truncated));
    auto notPcm = wav;
    notPcm[20] = 3;         // float format
    EXPECT_FALSE(eng::AudioClips::decodeWav("f", notPcm));
    EXPECT_FALSE(eng::AudioClips::decodeWav("x", {1, 2, 3}));
    EXPECT_GE(log.count("AudioClip:"), 3);
}

} // namespace
