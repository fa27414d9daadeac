// The OpenAL backend on OpenAL Soft's "null" output: real sources and buffers, no sound card.
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct OpenALFixture : ::testing::Test {
    std::shared_ptr<eng::ManualClock> clock = std::make_shared<eng::ManualClock>(1.0 / 60);
    eng::Engine engine{{clock, eng::PHYSICS_STEP}};
    std::unique_ptr<eng::AudioSystem> audio;
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 1);
        audio = std::make_unique<eng::AudioSystem>(engine, eng::AudioSystem::Mode::Device);
        if (audio->isSilent()) GTEST_SKIP() << "OpenAL Soft's null output is not available here";
    }
    void TearDown() override { eng::AudioListener::setPause(false); }
    eng::AudioClipPtr clip(int channels, float seconds) {
        return std::make_shared<eng::AudioClip>("tone", 22050, channels,
                                                std::vector<std::int16_t>(static_cast<size_t>(22050 * seconds * channels), 1000));
    }
};

TEST_F(OpenALFixture, SourcesPlayStopAndHoldThroughThePause) {
    EXPECT_STREQ(audio->backend().name(), "OpenAL");
    auto* s = engine.createObject("speaker")->addComponent<eng::AudioSource>();
    s->setClip(clip(2, 5.f));
    s->setPitch(0.f);   // out of OpenAL's range: clamped, not an error
    s->setVolume(0.5f);
    s->play();
    EXPECT_TRUE(s->isPlaying());
    eng::AudioListener::setPause(true);
    EXPECT_TRUE(s->isPlaying());   // held, not stopped
    engine.frame();
    eng::AudioListener::setPause(false);
    engine.frame();
    EXPECT_TRUE(s->isPlaying());
    s->stop();
    EXPECT_FALSE(s->isPlaying());

    // Started during the pause, a sound waits for it to end.
    eng::AudioListener::setPause(true);
    s->play();
    EXPECT_TRUE(s->isPlaying());
    eng::AudioListener::setPause(false);
    EXPECT_TRUE(s->isPlaying());
    engine.destroy(&s->object());
    engine.frame();
}

TEST_F(OpenALFixture, ManySourcesPlayOneClipTogether) {
    auto shared = clip(1, 1.f);
    std::vector<eng::AudioSource*> sources;
    for (int i = 0; i < 8; ++i) {
        // GCC 12 wrongly reports this string copy as overlapping (a known false positive of -Wrestrict).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
        auto* s = engine.createObject("s" + std::to_string(i))->addComponent<eng::AudioSource>();
#pragma GCC diagnostic pop
        s->setClip(shared);
        s->spatialBlend = i % 2 ? 1.f : 0.f;
        s->play();
        sources.push_back(s);
    }
    engine.frame();
    for (auto* s : sources) EXPECT_TRUE(s->isPlaying());
}

// A clip made on first use gets its samples when a source takes it, and plays as any other.
TEST_F(OpenALFixture, ClipMadeOnUsePlaysThroughTheDevice) {
    int made = 0;
    auto later = std::make_shared<eng::AudioClip>("later", 22050, 1, 22050, [&made] {
        ++made;
        return std::vector<std::int16_t>(22050, 1000);
    });
    auto* s = engine.createObject("speaker")->addComponent<eng::AudioSource>();
    s->setClip(later);
    EXPECT_TRUE(later->ready());
    EXPECT_EQ(made, 1);
    s->play();
    engine.frame();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(made, 1);
}

} // namespace
