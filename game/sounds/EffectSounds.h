#pragma once
// The short sounds of the game, synthesised: countdown beeps, coin and money chimes, the collision
// thud, the fall, the sand hiss loop and the button click.
#include "engine/audio/AudioClip.h"

namespace EffectSounds {
eng::AudioClipPtr buttonClick();
eng::AudioClipPtr coin();
eng::AudioClipPtr money();
eng::AudioClipPtr collision();
eng::AudioClipPtr countdownBeep();
eng::AudioClipPtr countdownGo();
eng::AudioClipPtr sandLoop();
eng::AudioClipPtr fall();
} // namespace EffectSounds
