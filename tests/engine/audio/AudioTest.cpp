/*
 * Checks when sounds start, how far they have played and when they end, without any sound device.
 * Many tests attach a source to an engine whose manual clock moves 0.1 s a frame, run some frames
 * and ask the source for its state. Others look at the clips themselves: found by name, made only
 * on first use, or decoded from wave bytes. One drives the silent backend's voices directly, with
 * no engine.
 */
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
    // One frame is one millisecond: 0.25 s makes 250 zero samples.
    int rate = 1000;
    return std::make_shared<eng::AudioClip>("test", rate, 1, std::vector<std::int16_t>(static_cast<size_t>(seconds * rate), 0));
}

// Members are built in this order: the engine needs the clock, the audio system needs the engine,
// and the source is created once both are there.
struct AudioFixture : ::testing::Test {
    std::shared_ptr<eng::ManualClock> clock = std::make_shared<eng::ManualClock>(0.1);
    eng::Engine engine{{clock, eng::PHYSICS_STEP}};
    eng::AudioSystem audio{engine, eng::AudioSystem::Mode::Silent};
    eng::AudioSource* source = engine.createObject("speaker")->addComponent<eng::AudioSource>();
    // The pause is static and would otherwise hold the sounds of the next test too, also when a
    // test fails halfway.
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
    // At pitch 2 the 1 s clip lasts 0.5 s, so five frames finish it.
    engine.runFrames(5);
    EXPECT_FALSE(source->isPlaying());

    source->setPitch(1.f);
    source->setLoop(true);
    source->play();
    // After 2.5 s the loop has gone round twice and is 0.5 s into the third round.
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
    // It is 1.2 s since the first play: without the restart the clip would have ended by now.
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
    // Five seconds, several times the clip's length, yet the source stays at 0.5 s and still
    // counts as playing.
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
    // The clip loops and no frame runs, so only the switch-off can have ended it, and at once.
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
    // The maker runs for the first load alone; the second load gives the same clip object.
    auto a = eng::Resources::load<eng::AudioClip>("sounds/test_beep");
    auto b = eng::Resources::load<eng::AudioClip>("sounds/test_beep");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(made, 1);
    EXPECT_FLOAT_EQ(a->length(), 0.25f);
    eng::LogCapture log;
    // Neither a name with .. steps in it nor an unregistered one yields a clip; both give an empty
    // pointer.
    EXPECT_FALSE(eng::Resources::load<eng::AudioClip>("sounds/../../etc/passwd"));
    EXPECT_FALSE(eng::Resources::load<eng::AudioClip>("sounds/none_such"));
}

// A clip made on first use: one second of a ramp at 1000 Hz, counting how often it was rendered.
struct RampMaker {
    std::shared_ptr<int> made = std::make_shared<int>(0);
    int renderFrames = 1000;
    // The clip is told its length apart from what the maker returns, so a test can make the two
    // disagree. renderFrames is copied here and must be set before the call. Each sample equals
    // its index, which shows where a clip was cut or filled up.
    eng::AudioClipPtr clip(int frames) const {
        return std::make_shared<eng::AudioClip>("ramp", 1000, 1, frames, [made = made, n = renderFrames] {
            ++*made;
            std::vector<std::int16_t> s(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) s[static_cast<size_t>(i)] = static_cast<std::int16_t>(i);
            return s;
        });
    }
};

TEST_F(AudioFixture, ClipMadeOnUsePlaysSilentlyWithoutItsSamples) {
    RampMaker ramp;
    auto clip = ramp.clip(1000);
    EXPECT_FLOAT_EQ(clip->length(), 1.f);
    EXPECT_FALSE(clip->empty());
    source->setClip(clip);
    source->play();
    engine.runFrames(5);
    EXPECT_TRUE(source->isPlaying());
    engine.runFrames(5);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(*ramp.made, 0) << "silence never needs the samples";
    EXPECT_FALSE(clip->ready());
    // Asked for, they are made once, and are what the maker made.
    const auto& s = clip->samples();
    const auto& again = clip->samples();
    EXPECT_EQ(&s, &again);
    EXPECT_EQ(*ramp.made, 1);
    EXPECT_TRUE(clip->ready());
    ASSERT_EQ(s.size(), 1000u);
    EXPECT_EQ(s[999], 999);
}

TEST(AudioClips, ClipMadeOnUseKeepsTheLengthItPromised) {
    struct Case {
        int promised, rendered;
        bool warns;
    };
    // 800 promised and 1000 made are cut to 800; 1200 promised keep samples 0 to 999 and get 200
    // zeros after them. Either mismatch warns, while an empty clip made empty does not.
    for (const Case& c : {Case{1000, 1000, false}, Case{800, 1000, true}, Case{1200, 1000, true}, Case{0, 0, false}}) {
        RampMaker ramp;
        ramp.renderFrames = c.rendered;
        auto clip = ramp.clip(c.promised);
        eng::LogCapture log;
        const auto& s = clip->samples();
        EXPECT_EQ(static_cast<int>(s.size()), c.promised) << c.promised;
        EXPECT_EQ(clip->frames(), c.promised);
        EXPECT_EQ(log.contains(eng::LogLevel::Warning, "\"ramp\" made"), c.warns) << c.promised;
        if (c.promised > c.rendered) {
            EXPECT_EQ(s[static_cast<size_t>(c.rendered) - 1], c.rendered - 1);
            EXPECT_EQ(s.back(), 0) << "padded with silence";
        }
    }
    // Float samples made on use are converted as fromFloat converts them.
    auto eager = eng::AudioClip::fromFloat("f", 1000, 1, {0.5f, -2.f, 1.f});
    // The 3 is the promised frame count. The −2 lies outside the range of −1 to 1, so the
    // comparison covers that case as well.
    auto later = eng::AudioClip::fromFloatOnUse("f", 1000, 1, 3, [] { return std::vector<float>{0.5f, -2.f, 1.f}; });
    EXPECT_EQ(later->samples(), eager->samples());
}

// A device backend is asked to get a clip's samples when a source is given it, so that a drawn
// and heard run makes its sounds while the scene loads, not at their first play.
TEST(AudioClips, DeviceMakesSamplesWhenASourceTakesTheClip) {
    struct Device : eng::SilentAudioBackend {
        // Goes past the silent backend's own prepare to the base one, which makes the samples, so
        // it acts like a device without needing one.
        void prepare(const eng::AudioClipPtr& clip) override { eng::AudioBackend::prepare(clip); }
    };
    for (bool device : {false, true}) {
        eng::Engine engine({std::make_shared<eng::ManualClock>(0.1), eng::PHYSICS_STEP});
        std::unique_ptr<eng::AudioBackend> backend =
            device ? std::make_unique<Device>() : std::make_unique<eng::SilentAudioBackend>();
        eng::AudioSystem audio(engine, std::move(backend));
        RampMaker ramp;
        auto clip = ramp.clip(1000);
        engine.createObject("speaker")->addComponent<eng::AudioSource>()->setClip(clip);
        // No play and no frame has happened: taking the clip is enough for a device, and the
        // silent backend leaves it unmade.
        EXPECT_EQ(clip->ready(), device);
        EXPECT_EQ(*ramp.made, device ? 1 : 0);
    }
}

TEST(SilentBackend, DestroyedVoicesAreGoneAndTheirSlotsServeAgain) {
    eng::SilentAudioBackend b;
    const int a = b.createVoice(), v = b.createVoice(), c = b.createVoice();
    EXPECT_EQ(b.voiceCount(), 3);
    for (int id : {a, v, c}) b.play(id, clipOfSeconds(1.f), false);
    b.destroyVoice(v);
    b.destroyVoice(v);   // twice is harmless
    EXPECT_EQ(b.voiceCount(), 2);
    EXPECT_FALSE(b.isPlaying(v));
    b.setVolume(v, 0.5f);   // a gone voice takes no settings and nothing breaks
    EXPECT_TRUE(b.isPlaying(a) && b.isPlaying(c));
    // The freed slot is handed out again with the same number, so an old number kept after
    // destroyVoice would now reach the new voice.
    const int d = b.createVoice();
    EXPECT_EQ(d, v);
    EXPECT_FALSE(b.isPlaying(d)) << "a new voice starts quiet";
    EXPECT_FALSE(b.isPlaying(0));
    EXPECT_FALSE(b.isPlaying(99));
    b.update(0.5f);
    EXPECT_NEAR(b.playbackTime(c), 0.5f, 1e-6);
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
    // 32767 and −32768 are the ends of the 16-bit range, so sign and byte order must both be
    // right.
    EXPECT_EQ(clip->samples()[1], 32767);
    EXPECT_EQ(clip->samples()[2], -32768);

    eng::LogCapture log;
    auto truncated = wav;
    // Two bytes are left after the 44-byte header, where four samples need eight.
    truncated.resize(46);   // the data chunk claims more than is there
    EXPECT_FALSE(eng::AudioClips::decodeWav("t", truncated));
    auto notPcm = wav;
    notPcm[20] = 3;         // float format
    EXPECT_FALSE(eng::AudioClips::decodeWav("f", notPcm));
    EXPECT_FALSE(eng::AudioClips::decodeWav("x", {1, 2, 3}));
    EXPECT_GE(log.count("AudioClip:"), 3);
}

} // namespace
