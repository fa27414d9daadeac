#pragma once
// Small building blocks for the game's synthesised sounds: a seeded noise source, envelopes,
// filters and a float buffer that loops seamlessly. Everything is deterministic, so every run of
// the game makes the same sounds.
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace SoundSynth {

inline constexpr int SAMPLE_RATE = 22050;
inline constexpr float TWO_PI = 6.28318530717958647692f;

// White noise in [-1, 1] from its own generator (never the game's seeded random stream).
class Noise {
public:
    explicit Noise(std::uint32_t seed) : _state(seed ? seed : 1u) {}
    float next();

private:
    std::uint32_t _state;
};

// One-pole low-pass; `cutoff` in Hz.
class LowPass {
public:
    explicit LowPass(float cutoff) { setCutoff(cutoff); }
    void setCutoff(float cutoff);
    float process(float x);

private:
    float _a = 0, _y = 0;
};

// Attack/decay envelope: linear rise over `attack` s, then exponential fall with time constant `decay`.
float pluck(float t, float attack, float decay);
// Attack, hold at 1 until `length` − `release`, then linear release; 0 outside [0, length].
float gate(float t, float length, float attack, float release);

float midiToHz(float note);
// Band-limited saw and square from a few harmonics (no aliasing at the game's sample rate).
float softSaw(float phase, int harmonics);
float softSquare(float phase, int harmonics);

// A mono float buffer whose writes past its end wrap to its start: notes that ring over the end of
// a music loop continue at its beginning, so the loop has no seam.
class LoopBuffer {
public:
    explicit LoopBuffer(int frames) : _data(static_cast<size_t>(frames), 0.f) {}
    int frames() const { return static_cast<int>(_data.size()); }
    void add(long long frame, float value);
    std::vector<float>& data() { return _data; }

private:
    std::vector<float> _data;
};

// Sample frames in `seconds` at the game's rate: how every sound sizes its buffer.
int framesIn(float seconds);
// The frames crossfadeLoop(samples, fadeFrames) leaves of `frames`.
int loopedFrames(int frames, int fadeFrames);

// Scales the loudest sample to `peak`.
void normalize(std::vector<float>& samples, float peak);
// Blends the last `fadeFrames` of an over-long render into its first ones and drops them: a
// seamless loop of (size − fadeFrames) frames.
void crossfadeLoop(std::vector<float>& samples, int fadeFrames);

eng::AudioClipPtr toClip(std::string name, std::vector<float>& samples, float peak);
// A clip of `frames` frames that `render` makes (and normalizes to `peak`) only when its samples
// are first wanted: a silent run knows every sound's length without synthesising any of them.
eng::AudioClipPtr clipOnUse(std::string name, int frames, float peak, std::function<std::vector<float>()> render);

} // namespace SoundSynth
