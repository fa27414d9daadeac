/*
 * Checks the synthesised sounds of the game: their length, loudness, tuning, loop seams, and how
 * they reach audio sources. Clips come either from GameSounds, which makes each once and shares
 * it, or straight from the composers when a test needs one not yet synthesised. Asking a clip for
 * its samples is what triggers the synthesis, so the order of calls matters where readiness is
 * checked. The helpers work on the raw 16-bit samples and report fractions of full scale.
 */
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "game/sounds/EffectSounds.h"
#include "game/sounds/EngineSound.h"
#include "game/sounds/GameSounds.h"
#include "game/sounds/MusicComposer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// Samples are widened to int before the absolute value, so -32768 is handled too and gives a
// result a hair above 1.
float peak(const eng::AudioClip& c) {
    int m = 0;
    for (auto s : c.samples()) m = std::max(m, std::abs(static_cast<int>(s)));
    return m / 32767.f;
}

// The largest step between neighbouring samples, as a fraction of full scale.
float largestStep(const std::vector<std::int16_t>& s) {
    // A step can span the whole 16-bit range, so the result may reach about 2, not 1.
    int m = 0;
    for (size_t i = 1; i < s.size(); ++i) m = std::max(m, std::abs(s[i] - s[i - 1]));
    return m / 32767.f;
}

TEST(GameSounds, EverySlotHasAnAudibleClipOfSensibleLength) {
    struct Case {
        AudioType type;
        float minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {AudioType::Menu, 8.f, 30.f},           {AudioType::Button_Press, 0.03f, 0.3f},
        {AudioType::Coin, 0.2f, 1.5f},          {AudioType::Collider, 0.1f, 1.f},
        {AudioType::CountDown321, 0.1f, 0.6f},  {AudioType::CountDownGo, 0.3f, 1.2f},
        {AudioType::Money, 0.3f, 2.f},          {AudioType::Shatu, 0.5f, 5.f},
        {AudioType::Shuaidao, 0.5f, 3.f},       {AudioType::BackGroundMusicInPlay, 8.f, 30.f},
    };
    for (const Case& c : cases) {
        auto clip = GameSounds::clipFor(c.type);
        ASSERT_TRUE(clip) << static_cast<int>(c.type);
        EXPECT_GE(clip->length(), c.minSeconds) << clip->name;
        EXPECT_LE(clip->length(), c.maxSeconds) << clip->name;
        // The floor keeps a sound from being practically silent; the ceiling leaves headroom below
        // full scale.
        EXPECT_GT(peak(*clip), 0.3f) << clip->name;
        EXPECT_LE(peak(*clip), 0.9f) << clip->name;
        // Compares pointers, not contents: a second request must return the very same clip.
        EXPECT_EQ(clip, GameSounds::clipFor(c.type)) << "made once and shared";
    }
    EXPECT_TRUE(GameSounds::loops(AudioType::Menu));
    EXPECT_TRUE(GameSounds::loops(AudioType::Shatu));
    EXPECT_TRUE(GameSounds::loops(AudioType::BackGroundMusicInPlay));
    EXPECT_FALSE(GameSounds::loops(AudioType::Coin));
}

// Every sound knows its length before it is synthesised (a silent race needs only that), and the
// synthesis then makes exactly that many samples.
TEST(GameSounds, EachSoundKnowsItsLengthBeforeItIsMade) {
    struct Case {
        const char* name;
        eng::AudioClipPtr (*make)();
    };
    // These makers are called directly because a clip from GameSounds is shared and may already
    // have been synthesised by an earlier test, which would fail the ready() check.
    const Case cases[] = {{"menu", &MusicComposer::menuLoop},          {"button", &EffectSounds::buttonClick},
                          {"coin", &EffectSounds::coin},               {"collision", &EffectSounds::collision},
                          {"beep", &EffectSounds::countdownBeep},      {"go", &EffectSounds::countdownGo},
                          {"money", &EffectSounds::money},             {"sand", &EffectSounds::sandLoop},
                          {"fall", &EffectSounds::fall},               {"race", &MusicComposer::raceLoop},
                          {"engine", &EngineSound::makeLoop}};
    for (const Case& c : cases) {
        eng::AudioClipPtr clip = c.make();
        ASSERT_TRUE(clip) << c.name;
        EXPECT_FALSE(clip->ready()) << c.name;
        EXPECT_GT(clip->frames(), 0) << c.name;
        // Opened just before samples() so that it catches whatever the synthesis logs; a single
        // line fails the case.
        eng::LogCapture log;
        EXPECT_EQ(clip->samples().size(), static_cast<size_t>(clip->frames())) << c.name;
        EXPECT_TRUE(log.lines().empty()) << c.name << ": " << (log.lines().empty() ? "" : log.lines().front().text);
    }
}

TEST(GameSounds, OutOfRangeTypesHaveNoClip) {
    eng::LogCapture log;
    EXPECT_FALSE(GameSounds::clipFor(AudioType::Null_Start));
    EXPECT_FALSE(GameSounds::clipFor(AudioType::Null_End));
    // A value cast from outside the enumerators must be refused like the two Null markers, not
    // used as an index.
    EXPECT_FALSE(GameSounds::clipFor(static_cast<AudioType>(42)));
    EXPECT_EQ(GameSounds::resourcePath(AudioType::Null_End), "");
    EXPECT_FALSE(GameSounds::loops(AudioType::Null_Start));
}

// Loops must join without a click: the jump from the last sample back to the first is no larger
// than the steps inside the clip.
TEST(GameSounds, LoopsJoinWithoutAClick) {
    for (auto clip : {GameSounds::engineLoop(), GameSounds::clipFor(AudioType::Shatu), GameSounds::clipFor(AudioType::Menu),
                      GameSounds::clipFor(AudioType::BackGroundMusicInPlay)}) {
        ASSERT_TRUE(clip);
        const auto& s = clip->samples();
        // When the source wraps, the last sample is followed by the first, so this is a step the
        // listener hears like the inner ones. The limit allows 5% over the largest of those.
        float seam = std::abs(s.front() - s.back()) / 32767.f;
        EXPECT_LE(seam, largestStep(s) * 1.05f) << clip->name;
    }
}

// Strength of one frequency in a clip (Goertzel), for checking what a sound is tuned to.
double strengthAt(const eng::AudioClip& c, double hz) {
    const auto& s = c.samples();
    // Each step needs only the two previous values, so one frequency is measured without a full
    // transform. The division by the sample count makes clips of different length comparable: a
    // steady sine of amplitude A gives about A/2.
    double w = 2.0 * 3.14159265358979 * hz / c.sampleRate(), k = 2.0 * std::cos(w), s1 = 0, s2 = 0;
    for (auto v : s) {
        double s0 = v / 32768.0 + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return std::sqrt(s1 * s1 + s2 * s2 - k * s1 * s2) / s.size();
}

TEST(GameSounds, EngineAndBeepsAreTunedWhereTheGameExpects) {
    // The comparison points lie 37 Hz above each harmonic, at 127, 217 and 307 Hz, none of them a
    // multiple of 90.
    auto engine = GameSounds::engineLoop();
    // The firing frequency and its harmonics carry the sound; between them there is little.
    for (double h : {90.0, 180.0, 270.0}) EXPECT_GT(strengthAt(*engine, h), 4 * strengthAt(*engine, h + 37.0)) << h;
    auto beep = GameSounds::clipFor(AudioType::CountDown321);
    auto go = GameSounds::clipFor(AudioType::CountDownGo);
    // 1320 Hz is one and a half times 880, so a harmonic of the beep cannot fall on it.
    EXPECT_GT(strengthAt(*beep, 880.0), 5 * strengthAt(*beep, 1320.0));
    EXPECT_GT(strengthAt(*go, 1760.0), 5 * strengthAt(*go, 880.0));   // "go" is an octave higher
}

TEST(GameSounds, EngineLoopIsRichNotAPureTone) {
    auto clip = GameSounds::engineLoop();
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 1.f, 0.01f);
    // A pure sine crosses zero twice per cycle; harmonics and noise make many more crossings.
    int crossings = 0;
    const auto& s = clip->samples();
    // Zero counts as positive, so a wave that touches zero from above and turns back adds no
    // crossing.
    for (size_t i = 1; i < s.size(); ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    // A 90 Hz sine lasting one second would cross 180 times; the limit of 360 demands twice that.
    EXPECT_GT(crossings, 4 * 90);
}

TEST(GameSounds, ClipsResolveAsResources) {
    // The paths have to be registered before load can find the clips; what it returns must be the
    // shared clip itself.
    GameSounds::registerResources();
    EXPECT_EQ(GameSounds::resourcePath(AudioType::Coin), "sounds/coin");
    EXPECT_EQ(eng::Resources::load<eng::AudioClip>("sounds/coin"), GameSounds::clipFor(AudioType::Coin));
    EXPECT_EQ(eng::Resources::load<eng::AudioClip>(GameSounds::ENGINE_PATH), GameSounds::engineLoop());
}

TEST(GameSounds, SourcesForSlotsLoopWhereTheyShould) {
    // Half a second per frame makes four frames two seconds, beyond the 1.5 s allowed for the coin
    // and well short of the 8 s minimum for the music.
    eng::Engine engine({std::make_shared<eng::ManualClock>(0.5), eng::PHYSICS_STEP});
    eng::Object* player = engine.createObject("AudioController");
    auto* music = GameSounds::addSource(*player, AudioType::BackGroundMusicInPlay);
    auto* coin = GameSounds::addSource(*player, AudioType::Coin);
    ASSERT_TRUE(music && coin);
    EXPECT_TRUE(music->loop());
    EXPECT_FALSE(coin->loop());
    // Adding a source must not start it; play() is a separate step.
    EXPECT_FALSE(music->isPlaying());
    music->play();
    coin->play();
    engine.runFrames(4);   // two seconds: the chime is over, the music goes on
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(coin->isPlaying());
    eng::LogCapture log;
    // A slot without a clip gets no source at all, so callers have to expect null.
    EXPECT_EQ(GameSounds::addSource(*player, AudioType::Null_End), nullptr);
    auto* engineSound = GameSounds::addEngineSource(*player);
    EXPECT_TRUE(engineSound->loop());
    EXPECT_EQ(engineSound->clip(), GameSounds::engineLoop());
}

} // namespace
