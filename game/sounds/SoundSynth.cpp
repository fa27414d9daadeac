/*
 * Implements the signal chain behind the synthesised sounds: noise and table-read waveforms are
 * shaped by envelopes and filters, then gathered in a sample vector or a wrapping buffer. A loop
 * is closed either by wrapping late notes round to the start or by crossfading a surplus tail into
 * the head. The last step scales the samples to a peak and hands them to an AudioClip, at once or
 * when first needed. Waveform tables are built on first use and shared between threads.
 */
#include "game/sounds/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>

namespace SoundSynth {

float Noise::next() {
    // xorshift32: fast, and the same sequence on every platform.
    _state ^= _state << 13;
    // Zero would map to itself for ever, which is why the constructor replaces a zero seed with 1.
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return static_cast<float>(_state) / 2147483648.f - 1.f;
}

void LowPass::setCutoff(float cutoff) {
    // The clamp, 10 to 9922.5 Hz, keeps _a between 0 and 1, so process() moves towards its input
    // without overshooting. _y is left alone, so the cutoff can change in the middle of a sound.
    float c = std::clamp(cutoff, 10.f, SAMPLE_RATE * 0.45f);
    _a = 1.f - std::exp(-TWO_PI * c / SAMPLE_RATE);
}

float LowPass::process(float x) {
    _y += _a * (x - _y);
    return _y;
}

float pluck(float t, float attack, float decay) {
    if (t < 0) return 0;
    // With a zero attack this test fails for every t that gets here, so nothing is divided by
    // zero.
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

float gate(float t, float length, float attack, float release) {
    if (t < 0 || t > length) return 0;
    float a = attack > 0 ? std::min(1.f, t / attack) : 1.f;
    float r = release > 0 ? std::min(1.f, (length - t) / release) : 1.f;
    // Taking the smaller ramp lets attack and release overlap: with length 1 and both 0.8, the
    // envelope peaks at 0.625 halfway.
    return std::min(a, r);
}

float midiToHz(float note) { return 440.f * std::pow(2.f, (note - 69.f) / 12.f); }

namespace {
// One period of a waveform, sampled finely enough that linear reading is clean; the music renders
// millions of samples, so summing harmonics per sample would be slow.
constexpr int TABLE_SIZE = 4096;
constexpr int MAX_HARMONICS = 16;
using Table = std::array<float, TABLE_SIZE + 1>;

const Table& harmonicTable(int harmonics, bool oddOnly) {
    static std::array<std::unique_ptr<Table>, 2 * (MAX_HARMONICS + 1)> tables;
    static std::array<std::once_flag, 2 * (MAX_HARMONICS + 1)> built;
    harmonics = std::clamp(harmonics, 1, MAX_HARMONICS);
    // Plain tables use slots 1 to 16 and odd-only ones 18 to 33, so the two kinds never collide.
    int index = (oddOnly ? MAX_HARMONICS + 1 : 0) + harmonics;
    auto& slot = tables[index];
    std::call_once(built[index], [&] {
        slot = std::make_unique<Table>();
        // The extra last entry holds phase 1, so readTable() can read entry i + 1 without
        // wrapping.
        for (int i = 0; i <= TABLE_SIZE; ++i) {
            double ph = static_cast<double>(i) / TABLE_SIZE, s = 0;
            if (oddOnly)
                for (int k = 1; k <= harmonics * 2; k += 2) s += std::sin(TWO_PI * ph * k) / k;
            else
                for (int k = 1; k <= harmonics; ++k) s += std::sin(TWO_PI * ph * k) / k;
            (*slot)[i] = static_cast<float>(s);
        }
    });
    return *slot;
}

float readTable(const Table& table, float phase) {
    float p = phase - std::floor(phase);
    float x = p * TABLE_SIZE;
    // A tiny negative phase can round p up to exactly 1; the clamp then gives i = 4095 and f = 1,
    // which reads the last entry.
    int i = std::min(static_cast<int>(x), TABLE_SIZE - 1);
    float f = x - i;
    return table[i] + (table[i + 1] - table[i]) * f;
}
} // namespace

float softSaw(float phase, int harmonics) { return 0.55f * readTable(harmonicTable(harmonics, false), phase); }

float softSquare(float phase, int harmonics) { return 0.8f * readTable(harmonicTable(harmonics, true), phase); }

void LoopBuffer::add(long long frame, float value) {
    long long n = static_cast<long long>(_data.size());
    if (n == 0) return;
    long long i = frame % n;
    // The remainder keeps the sign of frame: in a buffer of 100, frame 105 goes to 5 and frame -3
    // to 97.
    if (i < 0) i += n;
    _data[static_cast<size_t>(i)] += value;
}

int framesIn(float seconds) { return static_cast<int>(static_cast<size_t>(seconds * SAMPLE_RATE)); }

// A fade that is not positive, or is longer than half the render, leaves the length as it is, and
// crossfadeLoop() then does nothing. Otherwise 24255 frames with a fade of 2205 leave 22050.
int loopedFrames(int frames, int fadeFrames) {
    return fadeFrames <= 0 || fadeFrames * 2 > frames ? frames : frames - fadeFrames;
}

void normalize(std::vector<float>& samples, float peak) {
    float m = 0;
    for (float s : samples) m = std::max(m, std::fabs(s));
    if (m <= 0) return;
    float k = peak / m;
    for (float& s : samples) s *= k;
}

void crossfadeLoop(std::vector<float>& samples, int fadeFrames) {
    int total = static_cast<int>(samples.size());
    int loop = loopedFrames(total, fadeFrames);
    if (loop == total) return;
    for (int i = 0; i < fadeFrames; ++i) {
        float w = static_cast<float>(i) / fadeFrames;
        // At i = 0 the head is wholly samples[loop], the natural successor of the new last sample,
        // so the jump back is continuous.
        samples[i] = samples[i] * w + samples[loop + i] * (1.f - w);
    }
    samples.resize(static_cast<size_t>(loop));
}

eng::AudioClipPtr toClip(std::string name, std::vector<float>& samples, float peak) {
    normalize(samples, peak);
    return eng::AudioClip::fromFloat(std::move(name), SAMPLE_RATE, 1, samples);
}

eng::AudioClipPtr clipOnUse(std::string name, int frames, float peak, std::function<std::vector<float>()> render) {
    return eng::AudioClip::fromFloatOnUse(std::move(name), SAMPLE_RATE, 1, frames, [render = std::move(render), peak] {
        std::vector<float> samples = render();
        normalize(samples, peak);
        return samples;
    });
}

} // namespace SoundSynth
