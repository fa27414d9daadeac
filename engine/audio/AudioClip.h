#pragma once
// A sound held in memory as 16-bit PCM, mono or stereo, interleaved. Clips are made by code (the
// game's synthesiser) or read from WAV files under the content folder, and reached by path through
// eng::Resources::load<AudioClip>("sounds/coin").
//
// A made clip may leave its samples to be made when first asked for: its length is known at
// once, which is all a silent run needs, and a sound device asks for the samples before playing.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AudioClip {
public:
    using SampleMaker = std::function<std::vector<std::int16_t>()>;
    using FloatMaker = std::function<std::vector<float>()>;

    AudioClip() = default;
    AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);
    // `frames` sample frames that `make` renders on the first call of samples(). A maker that
    // renders another count is logged and its output cut or padded with silence to `frames`, so
    // the clip never plays longer or shorter than it said.
    AudioClip(std::string name, int sampleRate, int channels, int frames, SampleMaker make);

    std::string name;
    int sampleRate() const { return _sampleRate; }
    int channels() const { return _channels; }
    // Renders a clip made on first use (once, also from several threads).
    const std::vector<std::int16_t>& samples() const;
    // Whether the samples exist yet (always for a clip given its samples).
    bool ready() const;
    // Sample frames (one sample per channel each).
    int frames() const { return _frames; }
    // Seconds at pitch 1.
    float length() const { return _sampleRate > 0 ? static_cast<float>(frames()) / _sampleRate : 0.f; }
    bool empty() const { return _lazy ? _frames == 0 : _samples.empty(); }

    // Converts float samples in [-1, 1] (clamped) to a clip.
    static std::shared_ptr<AudioClip> fromFloat(std::string name, int sampleRate, int channels,
                                                const std::vector<float>& samples);
    // The same for float samples that `make` renders when the clip's samples are first asked for.
    static std::shared_ptr<AudioClip> fromFloatOnUse(std::string name, int sampleRate, int channels, int frames,
                                                     FloatMaker make);

private:
    struct Lazy {
        std::once_flag made;
        std::atomic<bool> done{false};
        SampleMaker make;
        std::vector<std::int16_t> samples;
    };
    int _sampleRate = 0;
    int _channels = 1;
    int _frames = 0;
    std::vector<std::int16_t> _samples;
    std::shared_ptr<Lazy> _lazy;   // set for a clip made on first use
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
