/*
 * Renders two eight-bar music loops, each described by a Style of tempo, chords, gains and rhythm
 * switches. For every bar, render() has the pad, bass, arpeggio and drums add their samples into
 * one shared LoopBuffer. Parts may therefore overlap freely, and whatever rings past bar eight
 * lands on bar one. Synthesis waits inside the clip's callback, while the clip's length is worked
 * out from the tempo at once.
 */
#include "game/sounds/MusicComposer.h"

#include "game/sounds/SoundSynth.h"

#include <cmath>

using namespace SoundSynth;

namespace {

struct Style {
    const char* name;
    float bpm;
    int chords[4][3];      // MIDI notes of the four chords, one bar each, played twice
    int bassOctaveDrop;    // semitones below the chord root
    // Only the ratios between these gains shape the result, because the finished mix is scaled to
    // a fixed peak.
    float padGain, bassGain, arpGain, drumGain;
    bool drivingBass;      // eighth notes instead of half notes
    bool sixteenthArp;
    bool busyDrums;
    std::uint32_t seed;
};

class Song {
public:
    explicit Song(const Style& s) : _s(s), _beat(60.f / s.bpm), _buf(frames(s)) {}

    // Eight bars of four beats.
    static int frames(const Style& s) { return static_cast<int>(std::lround(60.f / s.bpm * 4 * 8 * SAMPLE_RATE)); }

    // Good for one call per Song, since the buffer is moved out at the end. Bar starts are
    // multiplied from the bar number rather than summed, so rounding doesn't build up over the
    // loop.
    std::vector<float> render() {
        for (int bar = 0; bar < 8; ++bar) {
            const int* chord = _s.chords[bar % 4];
            float barStart = bar * 4 * _beat;
            pad(barStart, chord);
            bass(barStart, chord[0] - _s.bassOctaveDrop, bar);
            arpeggio(barStart, chord, bar);
            drums(barStart, bar);
        }
        return std::move(_buf.data());
    }

private:
    long long frameAt(float seconds) const { return static_cast<long long>(std::lround(seconds * SAMPLE_RATE)); }

    // A warm pad: each chord tone as two slightly detuned soft saws, slow attack and release.
    void pad(float start, const int* chord) {
        // The pad lasts 0.4 s beyond its bar and its 0.6 s release starts 0.2 s before the bar
        // ends, so it fades out while the next chord fades in.
        float length = 4 * _beat;
        long long f0 = frameAt(start), n = frameAt(length + 0.4f);
        for (int k = 0; k < 3; ++k) {
            float hz = midiToHz(static_cast<float>(chord[k]));
            // A fresh filter for each chord tone, so no state carries over from the previous one.
            LowPass lp(1400);
            for (long long i = 0; i < n; ++i) {
                float t = static_cast<float>(i) / SAMPLE_RATE;
                float env = gate(t, length + 0.4f, 0.35f, 0.6f);
                // The detuned copy makes the tone beat slowly: at 261.6 Hz the two are about 1 Hz
                // apart. The 0.3 cycle offset keeps them from starting in step.
                float s = softSaw(hz * t, 5) + softSaw(hz * 1.004f * t + 0.3f, 5);
                _buf.add(f0 + i, _s.padGain * env * lp.process(s) * 0.5f);
            }
        }
    }

    void bass(float start, int note, int bar) {
        float hz = midiToHz(static_cast<float>(note));
        int steps = _s.drivingBass ? 8 : 2;
        float step = 4 * _beat / steps;
        for (int k = 0; k < steps; ++k) {
            // Driving lines jump the octave on the off-beats; calm ones add a fifth at bar ends.
            float h = hz;
            if (_s.drivingBass && k % 2 == 1) h *= 2.f;
            // 1.4983 is seven equal-tempered semitones, 2^(7/12). It applies to the second half of
            // bars 1, 3, 5 and 7, counted from 0.
            if (!_s.drivingBass && k == 1 && bar % 2 == 1) h *= 1.4983f;
            note1(start + k * step, step * 0.9f, h, _s.bassGain, [](float ph) { return softSaw(ph, 4); }, 0.01f, 0.25f);
        }
    }

    void arpeggio(float start, const int* chord, int bar) {
        int steps = _s.sixteenthArp ? 16 : 8;
        float step = 4 * _beat / steps;
        static const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int k = 0; k < steps; ++k) {
            int idx = pattern[k % 8];
            // Plays an octave above the pad, and the last step of each group of eight in odd bars
            // goes one octave higher: chord note 62 becomes 86 there instead of 74.
            int note = chord[idx] + 12 + ((k % 8 == 7 && bar % 2 == 1) ? 12 : 0);
            float gain = _s.arpGain * (k % 4 == 0 ? 1.f : 0.7f);
            note1(start + k * step, step * 2.f, midiToHz(static_cast<float>(note)), gain,
                  [](float ph) { return std::sin(TWO_PI * ph) + 0.25f * std::sin(TWO_PI * 2 * ph); }, 0.003f,
                  step * 0.8f);
        }
    }

    // Adds one note, with wave taking its phase in cycles, not radians. The exponential decay
    // never reaches zero by itself, so the gate's 20 ms release brings the tail down to silence
    // and avoids a click.
    template <class Wave>
    void note1(float start, float length, float hz, float gain, Wave wave, float attack, float decay) {
        long long f0 = frameAt(start), n = frameAt(length + decay);
        for (long long i = 0; i < n; ++i) {
            float t = static_cast<float>(i) / SAMPLE_RATE;
            float env = pluck(t, attack, decay) * gate(t, length + decay, 0.f, 0.02f);
            _buf.add(f0 + i, gain * env * wave(hz * t));
        }
    }

    void drums(float start, int bar) {
        for (int beat = 0; beat < 4; ++beat) {
            float t = start + beat * _beat;
            if (_s.busyDrums || beat % 2 == 0) kick(t);
            if (beat % 2 == 1) snare(t);
            hat(t, 0.8f);
            hat(t + _beat / 2, 0.5f);
            // A fill closes every fourth bar: with the snare already on the last beat, these make
            // three hits, at 0, 1/2 and 3/4 of it.
            if (_s.busyDrums && bar % 4 == 3 && beat == 3) {
                snare(t + _beat / 2);
                snare(t + _beat * 0.75f);
            }
        }
    }

    void kick(float start) {
        long long f0 = frameAt(start), n = frameAt(0.3f);
        float phase = 0;
        for (long long i = 0; i < n; ++i) {
            float t = static_cast<float>(i) / SAMPLE_RATE;
            // The pitch falls from 138 Hz towards 48 Hz, so the phase is summed step by step;
            // multiplying a changing frequency by t would give the wrong pitch.
            phase += (48.f + 90.f * std::exp(-t / 0.03f)) / SAMPLE_RATE;
            _buf.add(f0 + i, _s.drumGain * std::sin(TWO_PI * phase) * pluck(t, 0.001f, 0.09f));
        }
    }

    void snare(float start) {
        long long f0 = frameAt(start), n = frameAt(0.25f);
        LowPass lp(6000);
        for (long long i = 0; i < n; ++i) {
            float t = static_cast<float>(i) / SAMPLE_RATE;
            float s = 0.6f * lp.process(_noise.next()) * pluck(t, 0.001f, 0.06f) +
                      0.4f * std::sin(TWO_PI * 190.f * t) * pluck(t, 0.001f, 0.04f);
            _buf.add(f0 + i, _s.drumGain * 0.6f * s);
        }
    }

    void hat(float start, float gain) {
        long long f0 = frameAt(start), n = frameAt(0.06f);
        LowPass lp(7000);
        for (long long i = 0; i < n; ++i) {
            float t = static_cast<float>(i) / SAMPLE_RATE;
            float x = _noise.next();
            // Subtracting the low-passed noise from the noise itself leaves the high part, a
            // simple high-pass.
            float high = x - lp.process(x);
            _buf.add(f0 + i, _s.drumGain * 0.25f * gain * high * pluck(t, 0.0005f, 0.015f));
        }
    }

    Style _s;
    float _beat;
    LoopBuffer _buf;
    // Snares and hats draw from this one generator in turn, so adding or reordering hits changes
    // the noise of the later ones.
    Noise _noise{97};
};

// The frame count given here must match what render() returns, so both use Song::frames(): at 100
// beats a minute, 32 beats of 0.6 s make 19.2 s, or 423360 frames. The lambda copies the Style
// because the caller's is a local.
eng::AudioClipPtr song(const Style& s) {
    return clipOnUse(s.name, Song::frames(s), 0.7f, [s] { return Song(s).render(); });
}

} // namespace

namespace MusicComposer {

eng::AudioClipPtr menuLoop() {
    Style s{"menu", 100.f, {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}}, 24,
            0.22f, 0.5f, 0.22f, 0.55f, false, false, false, 101};
    return song(s);
}

eng::AudioClipPtr raceLoop() {
    Style s{"music_in_play", 140.f, {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}}, 24,
            0.16f, 0.55f, 0.2f, 0.75f, true, true, true, 131};
    return song(s);
}

} // namespace MusicComposer
