#pragma once
// The two music loops, composed in code from a chord progression: pads, bass, an arpeggio and
// drums, rendered into a buffer that wraps so the loop has no seam.
#include "engine/audio/AudioClip.h"

namespace MusicComposer {
// Relaxed, 100 beats a minute, C major (I–V–vi–IV), eight bars.
eng::AudioClipPtr menuLoop();
// Driving, 140 beats a minute, A minor (i–VI–III–VII), eight bars.
eng::AudioClipPtr raceLoop();
} // namespace MusicComposer
