#include "game/sounds/EngineSound.h"

#include "game/sounds/SoundSynth.h"

#include <cmath>

using namespace SoundSynth;

namespace EngineSound {

eng::AudioClipPtr makeLoop() {
    // Every periodic part completes whole cycles in the loop (integer Hz over one second), so only
    // the noise needs the crossfade.
    const float fade = 0.1f;
    const int frames = loopedFrames(framesIn(LOOP_SECONDS + fade), static_cast<int>(fade * SAMPLE_RATE));
    return clipOnUse("engine", frames, 0.8f, [fade] {
        std::vector<float> out(static_cast<size_t>(framesIn(LOOP_SECONDS + fade)), 0.f);
        struct Partial {
            float ratio, amp;
        };
        // A twin: the half-order rumble gives the uneven beat, the firing order and its overtones the growl.
        const Partial partials[] = {{0.5f, 0.55f}, {1.f, 1.f}, {1.5f, 0.35f}, {2.f, 0.6f}, {3.f, 0.4f},
                                    {4.f, 0.25f}, {5.f, 0.12f}, {6.f, 0.1f}, {8.f, 0.05f}};
        Noise noise(71);
        LowPass rasp(1800), rumble(250);
        for (size_t i = 0; i < out.size(); ++i) {
            float t = static_cast<float>(i) / SAMPLE_RATE;
            float tone = 0;
            for (const Partial& p : partials) tone += p.amp * std::sin(TWO_PI * BASE_HZ * p.ratio * t + p.ratio * 0.7f);
            // Each firing stroke opens the exhaust: a short pulse at the firing rate.
            float stroke = std::fmod(t * BASE_HZ, 1.f);
            float pulse = std::exp(-stroke * 5.f);
            float n = noise.next();
            float mechanical = rasp.process(n) * (0.35f + 0.65f * pulse);
            float low = rumble.process(n);
            // A slow waver, as a real engine never holds its speed exactly.
            float waver = 1.f + 0.06f * std::sin(TWO_PI * 3.f * t) + 0.03f * std::sin(TWO_PI * 7.f * t);
            out[i] = waver * (tone * (0.75f + 0.25f * pulse) + 0.55f * mechanical + 0.8f * low);
        }
        crossfadeLoop(out, static_cast<int>(fade * SAMPLE_RATE));
        return out;
    });
}

} // namespace EngineSound
