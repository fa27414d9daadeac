#pragma once
// One load request of one slot, and afterwards the ad it delivered: while the ad is ready or handed
// out, its events are relayed through this session, until the session is voided.
#include "game/immersiveads/IImmersiveAdEventReceiver.h"
#include "game/immersiveads/ImmersiveAdLoadEventInfo.h"
#include "sdk/mobileads/ImmersiveAdLoader.h"

#include <memory>
#include <string>

struct AdLoadSession {
    std::string AdName;
    mobileads::ImmersiveDisplayAdPtr Ad;
    bool Voided = false;
    IImmersiveAdEventReceiver* Receiver = nullptr;
    ImmersiveAdLoadEventInfoPtr LoadContext;
    // What the request's log lines name: the loader kind and the aspect text of this attempt.
    mobileads::ImmersiveAdFormat LoaderKind = mobileads::ImmersiveAdFormat::Display3D;
    std::string AspectLog;
};

using AdLoadSessionPtr = std::shared_ptr<AdLoadSession>;
