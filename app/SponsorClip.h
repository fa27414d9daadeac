#pragma once
// The rewarded video of the desktop game: a short full-screen clip of a house-ads sponsor (its
// creative drifting slowly across the screen, the sponsor's line and a count-down to the
// reward). It reports `watched` once it has run to its end; a clip cut short by a scene change
// reports that it was not watched.
#include "engine/core/Component.h"

#include <functional>

namespace eng {
class Engine;
class UILabel;
class UIProgressBar;
class UIRoot;
class UITexture;
} // namespace eng

class SponsorClip : public eng::Component {
public:
    static constexpr float LENGTH = 6.f;   // seconds of real time

    // True when the house network has a creative to show.
    static bool available();
    // Starts a clip over everything on the screen; `done` runs once, when it ends.
    static SponsorClip* play(eng::Engine& engine, std::function<void(bool watched)> done);
    // Its widgets' names, for scripts.
    static void declareNames();

    void update() override;
    void onDestroy() override;

    float elapsed() const { return _elapsed; }

private:
    void build();
    void layout();
    std::function<void(bool)> _done;
    float _elapsed = 0.f;
    bool _finished = false;
    size_t _creative = 0;
    eng::UIRoot* _root = nullptr;
    eng::UILabel* _sponsored = nullptr;
    eng::UITexture* _picture = nullptr;
    eng::UILabel* _countdown = nullptr;
    eng::UIProgressBar* _bar = nullptr;
};
