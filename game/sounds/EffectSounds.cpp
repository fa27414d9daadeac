/*
 * Builds the game's effect sounds from sine waves and filtered noise instead of recordings. Each
 * public function hands clipOnUse a name, a frame count and a lambda that fills and returns the
 * samples. The frame count and the buffer inside the lambda come from the same length, so changing
 * one means changing the other. addBell and addBeep add to what a buffer already holds, which lets
 * notes overlap.
 */
#include "game/sounds/EffectSounds.h"

#include "game/sounds/SoundSynth.h"

#include <cmath>

using namespace SoundSynth;

namespace {

std::vector<float> buffer(float seconds) { return std::vector<float>(static_cast<size_t>(framesIn(seconds)), 0.f); }

// A struck bell: a few inharmonic partials, the higher ones dying sooner.
void addBell(std::vector<float>& out, float startSeconds, float hz, float gain, float decay) {
    // The ratios 2.76 and 5.4 are not whole multiples of the base pitch, which gives the metallic
    // ring.
    static const float ratios[] = {1.f, 2.f, 2.76f, 5.4f};
    static const float amps[] = {1.f, 0.45f, 0.25f, 0.12f};
    size_t start = static_cast<size_t>(startSeconds * SAMPLE_RATE);
    // A start beyond the buffer's end adds nothing, and a ring longer than the buffer is cut at
    // its end.
    for (size_t i = start; i < out.size(); ++i) {
        float t = static_cast<float>(i - start) / SAMPLE_RATE;
        float s = 0;
        // Each partial gets its own decay: 0.12 s for the first means 0.06, 0.04 and 0.03 s for
        // the others.
        for (int p = 0; p < 4; ++p) s += amps[p] * std::sin(TWO_PI * hz * ratios[p] * t) * pluck(t, 0.002f, decay / (1.f + p));
        out[i] += gain * s;
    }
}

// A soft beep of a few harmonics with short fades, so it never clicks.
void addBeep(std::vector<float>& out, float hz, float length, float brightness) {
    for (size_t i = 0; i < out.size(); ++i) {
        float t = static_cast<float>(i) / SAMPLE_RATE;
        // Callers pass a length a little under the buffer's, such as 0.26 s of 0.3 s, leaving room
        // after the note.
        float env = gate(t, length, 0.005f, 0.04f);
        float phase = hz * t;
        // Brightness scales just the second and third harmonics: 1.2 gives them 0.36 and 0.18 of
        // the base tone.
        float s = std::sin(TWO_PI * phase) + brightness * 0.3f * std::sin(TWO_PI * 2 * phase) +
                  brightness * 0.15f * std::sin(TWO_PI * 3 * phase);
        out[i] += env * s;
    }
}

} // namespace

namespace EffectSounds {

eng::AudioClipPtr buttonClick() {
    return clipOnUse("button_press", framesIn(0.09f), 0.6f, [] {
        auto out = buffer(0.09f);
        Noise noise(11);
        LowPass lp(5000);
        for (size_t i = 0; i < out.size(); ++i) {
            float t = static_cast<float>(i) / SAMPLE_RATE;
            float tick = lp.process(noise.next()) * pluck(t, 0.0005f, 0.004f);
            // The falling factor is multiplied by t again, so the pitch heard drops twice as fast
            // as it reads: from 1400 Hz to about 400 Hz at 0.09 s.
            float blip = std::sin(TWO_PI * (1400.f - 500.f * t / 0.09f) * t) * pluck(t, 0.001f, 0.02f);
            out[i] = 0.6f * tick + blip;
        }
        return out;
    });
}

eng::AudioClipPtr coin() {
    return clipOnUse("coin", framesIn(0.7f), 0.7f, [] {
        auto out = buffer(0.7f);
        addBell(out, 0.f, 987.77f, 0.8f, 0.12f);    // B5
        addBell(out, 0.07f, 1318.51f, 1.f, 0.35f);  // E6
        return out;
    });
}

eng::AudioClipPtr money() {
    return clipOnUse("money", framesIn(1.1f), 0.7f, [] {
        auto out = buffer(1.1f);
        const float notes[] = {1046.5f, 1318.5f, 1568.f, 2093.f};   // C6 E6 G6 C7
        // The notes start 0.06 s apart, each louder and longer than the one before: gain 0.7 up to
        // 1.0, decay 0.25 up to 0.55 s.
        for (int k = 0; k < 4; ++k) addBell(out, 0.06f * k, notes[k], 0.7f + 0.1f * k, 0.25f + 0.1f * k);
        // A bright shimmer over the top: high noise that fades with the chime.
        Noise noise(23);
        LowPass lp(9000), lp2(4000);
        for (size_t i = 0; i < out.size(); ++i) {
            float t = static_cast<float>(i) / SAMPLE_RATE;
            float n = noise.next();
            // Both filters must get the same sample; their difference then keeps roughly the band
            // from 4000 to 9000 Hz.
            float high = lp.process(n) - lp2.process(n);
            // Timed from 0.18 s, the moment the fourth note starts (0.06 * 3).
            out[i] += 0.35f * high * pluck(t - 0.18f, 0.01f, 0.18f);
        }
        return out;
    });
}

eng::AudioClipPtr collision() {
    return clipOnUse("collider", framesIn(0.45f), 0.85f, [] {
        auto out = buffer(0.45f);
        Noise noise(37);
        LowPass lp(900);
        float phase = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            float t = static_cast<float>(i) / SAMPLE_RATE;
            float hz = 45.f + 110.f * std::exp(-t / 0.05f);
            // The pitch falls from 155 Hz towards 45 Hz, so the phase is summed sample by sample;
            // multiplying the current pitch by t would bend it wrongly.
            phase += hz / SAMPLE_RATE;
            float body = std::sin(TWO_PI * phase) * pluck(t, 0.002f, 0.12f);
            float crunch = lp.process(noise.next()) * pluck(t, 0.001f, 0.05f);
            out[i] = body + 1.4f * crunch;
        }
        return out;
    });
}

eng::AudioClipPtr countdownBeep() {
    return clipOnUse("countdown_321", framesIn(0.3f), 0.6f, [] {
        auto out = buffer(0.3f);
        addBeep(out, 880.f, 0.26f, 1.f);
        return out;
    });
}

eng::AudioClipPtr countdownGo() {
    return clipOnUse("countdown_go", framesIn(0.75f), 0.65f, [] {
        auto out = buffer(0.75f);
        // The "go" is an octave up with a fifth over it: brighter and longer than the three before.
        addBeep(out, 1760.f, 0.7f, 1.2f);
        std::vector<float> fifth = buffer(0.75f);
        addBeep(fifth, 2637.f, 0.7f, 0.6f);
        // Built in its own buffer because addBeep has no gain of its own; 2637 / 1760 is close to
        // 3 / 2, a fifth.
        for (size_t i = 0; i < out.size(); ++i) out[i] += 0.4f * fifth[i];
        return out;
    });
}

eng::AudioClipPtr sandLoop() {
    const float loopSeconds = 2.f, fade = 0.25f;
    // Worked out from the same length and fade that the lambda gives to buffer() and
    // crossfadeLoop(), so these must change together.
    const int frames = loopedFrames(framesIn(loopSeconds + fade), static_cast<int>(fade * SAMPLE_RATE));
    // Captures by copy, so the lambda doesn't depend on this function's locals if it runs later.
    return clipOnUse("shatu", frames, 0.5f, [=] {
        auto out = buffer(loopSeconds + fade);
        Noise noise(41);
        LowPass lo(2500), hi(350);
        for (size_t i = 0; i < out.size(); ++i) {
            float t = static_cast<float>(i) / SAMPLE_RATE;
            float n = noise.next();
            float band = lo.process(n) - hi.process(n);
            // Grit: a slow swell and fast irregular crackle, both whole-cycle in the loop.
            float swell = 0.75f + 0.25f * std::sin(TWO_PI * 1.5f * t);
            // In the 2 s loop 1.5, 13 and 7 Hz make 3, 26 and 14 whole cycles. Another rate or
            // loop length must keep them whole, or the seam will be heard.
            float crackle = 0.8f + 0.2f * std::sin(TWO_PI * 13.f * t) * std::sin(TWO_PI * 7.f * t);
            out[i] = band * swell * crackle;
        }
        crossfadeLoop(out, static_cast<int>(fade * SAMPLE_RATE));
        return out;
    });
}

eng::AudioClipPtr fall() {
    return clipOnUse("shuaidao", framesIn(1.4f), 0.85f, [] {
        auto out = buffer(1.4f);
        Noise noise(53);
        LowPass scrape(3000), thumpLp(300);
        float phase = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            float t = static_cast<float>(i) / SAMPLE_RATE;
            // The impact, then the bike scraping along and slowing down.
            float n = noise.next();
            // The cutoff starts at 3200 Hz and is near 490 Hz by the end, so the scrape grows
            // duller as the bike slows.
            scrape.setCutoff(3000.f * std::exp(-t / 0.6f) + 200.f);
            // The 9 Hz wobble swings the scrape between 0.2 and 1.0 of its level.
            float slide = scrape.process(n) * gate(t, 1.3f, 0.01f, 0.6f) * (0.6f + 0.4f * std::sin(TWO_PI * 9.f * t));
            phase += (38.f + 70.f * std::exp(-t / 0.06f)) / SAMPLE_RATE;
            float thump = std::sin(TWO_PI * phase) * pluck(t, 0.002f, 0.15f) + thumpLp.process(n) * pluck(t, 0.001f, 0.08f) * 2.f;
            // Assigns rather than adds, so the bells have to be mixed in after this loop.
            out[i] = 0.7f * slide + thump;
        }
        // A metallic clank as the bike hits the ground a second time.
        addBell(out, 0.22f, 410.f, 0.35f, 0.09f);
        addBell(out, 0.3f, 655.f, 0.25f, 0.07f);
        return out;
    });
}

} // namespace EffectSounds
