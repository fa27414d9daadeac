#pragma once
// A tap meant for the UI must never also open an ad below it. The guards watch the pointer each
// frame, ask which UI element is on top there, and switch every click area under their object off
// while foreign UI covers the pointer (on again otherwise). The ad library does not know the UI
// toolkit: the game supplies the hit test.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace eng {
class Object;
class Transform;
} // namespace eng

class ImmersivePointerInput {
public:
    // A touch is down, or the primary mouse button is held.
    static bool HasPointer();
    // The first touch's position, else the mouse's (pixels, z 0).
    static eng::Vec3 GetPointerScreenPos();
};

class ImmersivePointerUiHitBehaviour : public eng::Component {
public:
    virtual bool TryGetTopUi(eng::Vec3 screenPos, eng::Transform*& hitTransform, std::string& hitName) = 0;
};

// On the object that holds world ads (the garage's "3d_ads").
class ImmersiveWorldClickGuard : public eng::Component {
public:
    ImmersivePointerUiHitBehaviour* pointerUiHit = nullptr;
    bool logOnChange = true;
    // UI that never blocks (a transparent full-screen panel, say). Entries remember their
    // object so that a destroyed one is recognised without touching it.
    struct IgnoreEntry {
        eng::Transform* transform = nullptr;
        const eng::Object* object = nullptr;
        unsigned long long id = 0;
    };
    std::vector<IgnoreEntry> ignoreUi;

    void AddIgnoreUi(eng::Transform* ignore);
    void RemoveIgnoreUi(eng::Transform* ignore);
    bool IsBlockedByUi(eng::Vec3 screenPos, std::string& topUiName);
    bool IsIgnored(eng::Transform* t);
    bool ClicksEnabled() const { return _clicksEnabled; }
    void update() override;

private:
    bool _clicksEnabled = true;
};

// On a UI element that hosts an ad: its clicks work only while the ad's host is on top.
class ImmersiveUiHostClickGuard : public eng::Component {
public:
    eng::Transform* adUiHost = nullptr;
    ImmersivePointerUiHitBehaviour* pointerUiHit = nullptr;
    bool logOnChange = true;

    bool IsAdUiHostTopUi(eng::Vec3 screenPos, std::string& topUiName);
    bool ClicksEnabled() const { return _clicksEnabled; }
    void update() override;

private:
    bool _clicksEnabled = true;
};
