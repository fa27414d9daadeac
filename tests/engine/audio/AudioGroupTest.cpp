// The music and effects volumes: a source plays at its own volume times its group's, and moving a
// group's volume reaches the sources already playing in that group only.
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// Remembers the last volume each voice was given.
struct VolumeRecorder : eng::SilentAudioBackend {
    std::map<int, float>* volumes;
    explicit VolumeRecorder(std::map<int, float>* v) : volumes(v) {}
    void setVolume(int voice, float volume) override {
        (*volumes)[voice] = volume;
        SilentAudioBackend::setVolume(voice, volume);
    }
};

eng::AudioClipPtr clip() { return std::make_shared<eng::AudioClip>("c", 1000, 1, std::vector<std::int16_t>(5000, 0)); }

TEST(AudioGroups, GroupVolumeScalesItsSourcesOnly) {
    std::map<int, float> volumes;
    eng::Engine engine{{std::make_shared<eng::ManualClock>(0.1), eng::PHYSICS_STEP}};
    eng::AudioSystem audio(engine, std::make_unique<VolumeRecorder>(&volumes));
    auto* music = engine.createObject("music")->addComponent<eng::AudioSource>();
    auto* horn = engine.createObject("horn")->addComponent<eng::AudioSource>();
    music->setGroup(eng::AudioGroup::Music);
    for (auto* s : {music, horn}) {
        s->setClip(clip());
        s->setLoop(true);
        s->setVolume(0.8f);
        s->play();
    }
    engine.frame();
    ASSERT_EQ(volumes.size(), 2u);
    for (const auto& [voice, v] : volumes) EXPECT_FLOAT_EQ(v, 0.8f);

    audio.setGroupVolume(eng::AudioGroup::Music, 0.5f);
    std::vector<float> heard;
    for (const auto& [voice, v] : volumes) heard.push_back(v);
    std::sort(heard.begin(), heard.end());
    EXPECT_FLOAT_EQ(heard[0], 0.4f);   // the music, at once
    EXPECT_FLOAT_EQ(heard[1], 0.8f);   // the effect, untouched

    audio.setGroupVolume(eng::AudioGroup::Effects, 2.f);   // held to 1
    EXPECT_FLOAT_EQ(audio.groupVolume(eng::AudioGroup::Effects), 1.f);
    music->setMute(true);
    bool sawSilence = false;
    for (const auto& [voice, v] : volumes) sawSilence |= v == 0.f;
    EXPECT_TRUE(sawSilence);
}

} // namespace
