/*
 * Groups one slot's configuration, its ready ad with object and session, and its loading, retry
 * and aspect counters.
 */
#pragma once
// The inventory's state of one slot.
#include "game/immersiveads/AdLoadSession.h"
#include "game/immersiveads/ImmersiveAdConfig.h"

#include <cstdint>

namespace eng {
class Object;
}

struct AdRuntime {
    ImmersiveAdConfig Config;
    mobileads::ImmersiveDisplayAdPtr ReadyAd;
    // A plain pointer: dropping this state does not destroy the object.
    eng::Object* ReadyAdGo = nullptr;
    AdLoadSessionPtr ReadySession;
    bool Loading = false;
    float RetryTimer = 0.f;
    std::int32_t RetryFailCount = 0;
    double ReadyAtRealtime = -1.0;
    std::int32_t LoadGeneration = 0;
    std::int32_t AspectLoadIndex = 0;
};
