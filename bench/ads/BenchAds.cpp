// What the ad library costs the game: the inventory's and the viewability inspector's per-frame
// work with every slot ready, a full load round (request, delivery, parking), and painting a
// house creative the first time an aspect is asked for.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "game/adscore/TarnwickAds.h"
#include "game/analytics/AppAnalyticsCollector.h"
#include "game/immersiveads/AdsBootstrapTemplate.h"
#include "game/immersiveads/ImmersiveAdInventory.h"
#include "game/immersiveads/ImmersiveInGameAdMgr.h"
#include "sdk/mobileads/CreativeArt.h"
#include "sdk/mobileads/ImmersiveInGameDisplayAd.h"
#include "sdk/mobileads/MobileAds.h"
#include "sdk/mobileads/ScriptedAdNetwork.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Reports ready from inside Initialize itself, so setup never waits on a real backend. The
// callback is called unchecked, so it must not be empty.
class ReadyBackend : public IAdsBackend {
public:
    void Initialize(std::function<void()> onReady) override { onReady(); }
};

// An engine with the game's slot list loaded and ready on the scripted network.
struct AdsWorld {
    // Declared before the engine, so it is destroyed after it; the engine's objects go first.
    std::shared_ptr<mobileads::ScriptedAdNetwork> network = std::make_shared<mobileads::ScriptedAdNetwork>();
    // Game time moves a fixed 1/60 s per frame however fast the host runs, so each timed frame
    // simulates the same step.
    eng::Engine engine{{std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP}};
    ImmersiveAdInventory* inventory = nullptr;

    AdsWorld() {
        eng::Log::setStderrEnabled(false);
        // These three keep static state, and the benchmark library may call a benchmark function
        // several times while it settles the iteration count, so each new world starts by clearing
        // what the last one left.
        mobileads::MobileAds::ResetForTests();
        TarnwickAds::ResetForTests();
        ImmersiveInGameAdMgr::ResetForTests();
        mobileads::MobileAds::SetNetwork(network);
        engine.systemInfo().graphicsDeviceAvailable = true;
        TarnwickAds::Use(std::make_shared<ReadyBackend>());
        TarnwickAds::OnCreate();
        engine.createObject("AdMgr")->addComponent<ImmersiveInGameAdMgr>();
        inventory = engine.createObject("Inventory")->addComponent<ImmersiveAdInventory>(AdsBootstrapTemplate::GameSlots());
        // Ten frames, about 0.17 s of game time, let the slots load before any timing begins.
        engine.runFrames(10);
    }
    ~AdsWorld() {
        mobileads::MobileAds::ResetForTests();
        TarnwickAds::ResetForTests();
    }
};

void BM_FrameWithEverySlotReady(benchmark::State& state) {
    AdsWorld w;
    for (auto _ : state) w.engine.frame();
}
BENCHMARK(BM_FrameWithEverySlotReady);

void BM_ShownAdViewabilityFrame(benchmark::State& state) {
    AdsWorld w;
    auto* cam = w.engine.createObject("cam")->addComponent<eng::Camera>();
    mobileads::ImmersiveInGameDisplayAd::SetMeasureCamera(cam);
    std::vector<mobileads::ImmersiveDisplayAdPtr> shown;
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
        auto* anchor = w.engine.createObject("anchor");
        // Columns repeat every four ads: i = 0 to 3 gives x = -1.5, -0.5, 0.5, 1.5, and i = 4 is
        // back at -1.5, so with eight ads each position holds two.
        anchor->transform().setPosition({static_cast<float>(i % 4) - 1.5f, 0, 6});
        // The refresh gets three frames to deliver before Take; all of this runs ahead of the
        // timed loop.
        w.inventory->Refresh(AdsBootstrapTemplate::SceneGarage);
        w.engine.runFrames(3);
        auto ad = w.inventory->Take(AdsBootstrapTemplate::SceneGarage, nullptr);
        ad->AttachTo(anchor);
        ad->Show();
        shown.push_back(ad);
    }
    for (auto _ : state) w.engine.frame();
}
// One ad against eight: the difference between the two results shows how the frame cost grows per
// shown ad.
BENCHMARK(BM_ShownAdViewabilityFrame)->Arg(1)->Arg(8);

void BM_TakeAndReload(benchmark::State& state) {
    AdsWorld w;
    for (auto _ : state) {
        auto ad = w.inventory->Take(AdsBootstrapTemplate::OverlayMain, nullptr);
        // These two frames are inside the timed loop, so each result includes their cost, even
        // when Take returned nothing.
        w.engine.runFrames(2);
        if (ad) {
            w.inventory->NotifyAdDestroyed(ad);
            ad->Destroy();
        }
    }
}
BENCHMARK(BM_TakeAndReload);

void BM_PaintCreative(benchmark::State& state) {
    mobileads::CreativeStyle style;
    style.sponsor = "Ridgeline Tyres";
    style.headline = "Grip every corner";
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    // DoNotOptimize keeps the compiler from dropping a painting whose result is otherwise unused.
    for (auto _ : state) benchmark::DoNotOptimize(mobileads::CreativeArt::paint(style, w, h));
}
// Each pair is a width and height ratio, as in 6:5, not a pixel size.
BENCHMARK(BM_PaintCreative)->Args({6, 5})->Args({364, 45})->Args({1, 2});

} // namespace

BENCHMARK_MAIN();
