#include "app/SponsorClip.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/UINames.h"
#include "sdk/mobileads/HouseAdNetwork.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
namespace UB = eng::UIBuild;

// The house network's catalogue, read once when the first clip is asked for.
mobileads::HouseAdNetwork& house() {
    static auto network = std::make_unique<mobileads::HouseAdNetwork>();
    return *network;
}

size_t& rotation() {
    static size_t next = 0;
    return next;
}
} // namespace

void SponsorClip::declareNames() { eng::UINames::declare("SponsorClip", {"countdown", "progress", "creative"}); }

bool SponsorClip::available() { return !house().creatives().empty(); }

SponsorClip* SponsorClip::play(eng::Engine& engine, std::function<void(bool)> done) {
    if (!available()) {
        eng::Log::warning("SponsorClip: the house network has no creative to show");
        if (done) done(false);
        return nullptr;
    }
    eng::Object* o = engine.createObject("SponsorClip");
    auto* clip = o->addComponent<SponsorClip>();
    clip->_done = std::move(done);
    clip->_creative = rotation()++ % house().creatives().size();
    clip->build();
    return clip;
}

void SponsorClip::build() {
    const mobileads::CreativeStyle& style = house().creatives()[_creative];
    // Above every menu and dialog, and it takes every tap while it plays.
    eng::UIRoot* root = UB::root(object().engine(), "SponsorClip Root", 1000);
    root->object().transform().setParent(&transform(), false);
    eng::Object* r = &root->object();
    UB::sprite(r, "black", {4000, 4000}, eng::Color(0, 0, 0, 1), {0, 0}, 0)->raycastTarget = true;
    _picture = UB::texture(r, "creative", mobileads::CreativeArt::paint(style, 16, 9), {960, 540}, {0, 0}, 1);
    _root = root;
    _sponsored = UB::label(r, "sponsored", "SPONSORED", 16, UB::TEXT_DIM, {0, 215}, 5, true);
    _sponsored->pivot = {0.f, 0.5f};
    _countdown = UB::label(r, "countdown", "", 20, UB::TEXT, {0, 215}, 5, true);
    _countdown->pivot = {1.f, 0.5f};
    _bar = UB::progressBar(r, "progress", {600, 8}, eng::Color(1, 1, 1, 0.25f), UB::ACCENT, {0, -222}, 5);
    layout();
    eng::Log::infof("SponsorClip: playing {} for {} s", style.sponsor, LENGTH);
}

void SponsorClip::layout() {
    // The corners' labels keep to the screen's edges from 4:3 to 21:9.
    const float half = _root ? _root->activeWidth() * 0.5f : 400.f;
    if (_sponsored) _sponsored->object().transform().setLocalPosition(eng::Vec3(-half + 28.f, 215.f, 0.f));
    if (_countdown) _countdown->object().transform().setLocalPosition(eng::Vec3(half - 28.f, 215.f, 0.f));
}

void SponsorClip::update() {
    if (_finished) return;
    layout();
    // Real time: the clip plays on while the game's clock is paused behind it.
    _elapsed += object().engine().time().unscaledDeltaTime();
    float t = std::clamp(_elapsed / LENGTH, 0.f, 1.f);
    if (_picture) {
        // A slow push-in and drift, the usual motion of a still-image spot.
        // On screens narrower than the creative's 16:9 the whole picture shows between dark bars;
        // on wider ones it covers the screen. Either way its lettering stays whole while it
        // slowly pushes in.
        const float screenW = _root ? _root->activeWidth() : 853.f;
        const float base = screenW < 853.f ? screenW * 0.94f : screenW + 40.f;
        const float zoom = 1.f + 0.05f * t;
        _picture->setSize({base * zoom, base * 0.5625f * zoom});
        const float drift = screenW < 853.f ? 0.f : 1.f;
        _picture->object().transform().setLocalPosition(eng::Vec3(-10.f * t * drift, 4.f * std::sin(t * 3.1416f) * drift, 0.f));
    }
    if (_bar) _bar->setValue(t);
    int left = static_cast<int>(std::ceil(LENGTH - _elapsed));
    if (_countdown) _countdown->setText(left > 0 ? "Reward in " + std::to_string(left) + " s" : "Reward earned");
    if (_elapsed >= LENGTH) {
        _finished = true;
        auto done = std::move(_done);
        _done = nullptr;
        object().engine().destroy(&object());
        if (done) done(true);
    }
}

void SponsorClip::onDestroy() {
    if (_finished) return;
    _finished = true;
    if (auto done = std::move(_done)) done(false);
}
