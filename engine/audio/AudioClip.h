#pragma once
// A sound held in memory as 16-bit PCM, mono or stereo, interleaved. Clips are made by code (the
// game's synthesiser) or read from WAV files under the content folder, and reached by path through
// eng::Resources::load<AudioClip>("sounds/coin").
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AudioClip {
public:
    AudioClip() = default;
    AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);

    std::string name;
    int sampleRate() const { return _sampleRate; }
    int channels() const { return _channels; }
    const std::vector<std::int16_t>& samples() const { return _samples; }
    // Sample frames (one sample per channel each).
    int frames() const { return _channels > 0 ? static_cast<int>(_samples.size()) / _channels : 0; }
    // Seconds at pitch 1.
    float length() const { return _sampleRate > 0 ? static_cast<float>(frames()) / _sampleRate : 0.f; }
    bool empty() const { return _samples.empty(); }

    // Converts float samples in [-1, 1] (clamped) to a clip.
    static std::shared_ptr<AudioClip> fromFloat(std::string name, int sampleRate, int channels,
                                                const std::vector<float>& samples);

private:
    int _sampleRate = 0;
    int _channels = 1;
    std::vector<std::int16_t> _samples;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

namespace AudioClips {
// Decodes a RIFF WAVE image (PCM 8 or 16 bit, 1 or 2 channels); null and a log line when it is
// not one.
AudioClipPtr decodeWav(std::string name, const std::vector<std::uint8_t>& bytes);

// Clips made in code, registered under a resource path; the maker runs on first load.
using ClipMaker = std::function<AudioClipPtr()>;
void registerGenerated(const std::string& path, ClipMaker maker);
bool hasGenerated(std::string_view path);

// Registers the AudioClip loader with eng::Resources: generated clips first, then
// content/<path>.wav. Called by the audio system and by registerGenerated; safe to repeat.
void installLoader();
} // namespace AudioClips

} // namespace eng
