#pragma once
// The motorbike engine loop. It is recorded at one engine speed and loops without a seam; the
// bike raises and lowers its pitch with the engine's revolutions (pitch 0.5 to 1.5).
#include "engine/audio/AudioClip.h"

namespace EngineSound {
// Firing frequency of the loop at pitch 1, Hz.
inline constexpr float BASE_HZ = 90.f;
inline constexpr float LOOP_SECONDS = 1.f;
eng::AudioClipPtr makeLoop();
} // namespace EngineSound
