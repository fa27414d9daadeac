#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "sdk/mobileads/AdComponents.h"
#include "sdk/mobileads/CreativeArt.h"
#include "sdk/mobileads/DesktopLinkOpener.h"
#include "sdk/mobileads/HouseAdNetwork.h"
#include "sdk/mobileads/ImmersiveAdLoader.h"
#include "sdk/mobileads/ImmersiveInGameDisplayAd.h"
#include "sdk/mobileads/MainThreadDispatcher.h"
#include "sdk/mobileads/MobileAds.h"
#include "sdk/mobileads/MobileAdsRuntime.h"
#include "sdk/mobileads/ScriptedAdNetwork.h"
#include "sdk/mobileads/ViewabilityInspector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace mobileads;
using Outcome = ScriptedAdNetwork::Outcome;

class SdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setStderrEnabled(false);
        MobileAds::ResetForTests();
        network = std::make_shared<ScriptedAdNetwork>();
        MobileAds::SetNetwork(network);
        engine.emplace(eng::EngineConfig{std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
        log.emplace();
    }
    void TearDown() override {
        log.reset();
        engine.reset();
        MobileAds::ResetForTests();
    }
    eng::Engine& e() { return *engine; }

    // Loads one ad of `unit` and returns it (null when the network did not fill).
    ImmersiveDisplayAdPtr loadAd(const std::string& unit, ImmersiveAdFormat format = ImmersiveAdFormat::Display3D,
                                 AdEventHandlers* handlers = nullptr, int maxFrames = 10) {
        ImmersiveAdLoader loader(unit, format);
        loader.WithAspectRatios({{16, 5}});
        ImmersiveDisplayAdPtr ad;
        loader.OnAdLoaded = [&](ImmersiveDisplayAdPtr a) { ad = std::move(a); };
        if (handlers) {
            loader.OnAdImpression = handlers->onImpression;
            loader.OnAdClicked = handlers->onClicked;
            loader.OnAdPaid = handlers->onPaid;
        }
        loader.LoadAd();
        e().runUntil([&] { return ad != nullptr; }, maxFrames);
        return ad;
    }

    // A camera at the origin looking down +Z and an ad object 5 m ahead, facing it.
    eng::Camera* camera() {
        auto* cam = e().createObject("MeasureCam")->addComponent<eng::Camera>();
        ImmersiveInGameDisplayAd::SetMeasureCamera(cam);
        return cam;
    }

    std::optional<eng::Engine> engine;
    std::optional<eng::LogCapture> log;
    std::shared_ptr<ScriptedAdNetwork> network;
};

TEST_F(SdkTest, DispatcherHandsWorkToTheNextFrame) {
    MobileAdsRuntime::Ensure();
    std::vector<std::string> ran;
    std::thread worker([&] {
        MainThreadDispatcher::RunOnMainThread([&] {
            ran.push_back("from worker");
            MainThreadDispatcher::RunOnMainThread([&] { ran.push_back("queued by a callback"); });
        });
        MainThreadDispatcher::RunOnMainThread([] { throw std::runtime_error("boom"); });
        MainThreadDispatcher::RunOnMainThread([&] { ran.push_back("after the throw"); });
    });
    worker.join();
    EXPECT_TRUE(ran.empty());
    e().frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"from worker", "after the throw"}));
    EXPECT_TRUE(log->contains(eng::LogLevel::Error, "[MobileAds] main-thread callback failed: boom"));
    e().frame();
    EXPECT_EQ(ran.back(), "queued by a callback");
}

TEST_F(SdkTest, InitializeReportsAdaptersFromItsOwnThread) {
    std::thread::id callbackThread;
    std::shared_ptr<InitializationStatus> status;
    MobileAds::Initialize([&](std::shared_ptr<InitializationStatus> s) {
        callbackThread = std::this_thread::get_id();
        status = std::move(s);
    });
    MobileAds::WaitForStartupThread();
    EXPECT_TRUE(MobileAds::IsInitializeStarted());
    EXPECT_NE(callbackThread, std::this_thread::get_id());
    ASSERT_TRUE(status);
    ASSERT_EQ(status->getAdapterStatusMap().size(), 1u);
    EXPECT_EQ(status->getAdapterStatusMap()[0].second.latencyMillis, 7);
}

TEST_F(SdkTest, EachLoadEndsInExactlyOneOutcomeOnALaterFrame) {
    network->push("u", Outcome::Fill(3));
    network->push("u", Outcome::NoFill(2, "offline", 1));
    int loaded = 0, failed = 0;
    LoadAdError last;
    ImmersiveAdLoader loader("u", ImmersiveAdFormat::Display3D);
    loader.OnAdLoaded = [&](ImmersiveDisplayAdPtr) { ++loaded; };
    loader.OnAdFailedToLoad = [&](const LoadAdError& err) {
        ++failed;
        last = err;
    };
    loader.LoadAd();
    loader.LoadAd();
    EXPECT_EQ(loaded + failed, 0);  // never within LoadAd
    e().frame();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(last.code, 2);
    EXPECT_EQ(last.message, "offline");
    e().runFrames(2);
    EXPECT_EQ(loaded, 1);
    e().runFrames(10);
    EXPECT_EQ(loaded + failed, 2);
    // Without aspects the request asks for 1:1.
    EXPECT_EQ(network->requestedAspects("u").front(), "1:1");

    ImmersiveAdLoader empty("", ImmersiveAdFormat::DisplayCanvas);
    empty.OnAdFailedToLoad = [&](const LoadAdError& err) { last = err; };
    empty.LoadAd();
    e().frame();
    EXPECT_EQ(last.code, ERROR_CODE_INVALID_REQUEST);
}

TEST_F(SdkTest, AdObjectLivesUnderWhatItIsAttachedTo) {
    auto ad = loadAd("u");
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->GameObject(), nullptr);
    auto* a = e().createObject("a");
    auto* b = e().createObject("b");
    ad->AttachTo(a);
    eng::Object* obj = ad->GameObject();
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->name(), "IMMERSIVEINGAMEDISPLAY_3D");
    EXPECT_EQ(obj->parent(), a);
    EXPECT_FALSE(obj->activeSelf());  // drawn only once shown
    ad->SetLocalPosition({0, 1, 0});
    ad->AttachTo(b);
    EXPECT_EQ(ad->GameObject(), obj);
    EXPECT_EQ(obj->parent(), b);
    EXPECT_EQ(obj->transform().localPosition(), eng::Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(ad->GetAspectRatio(), 3.2f);
    ad->Show();
    EXPECT_TRUE(obj->activeInHierarchy());
    ad->Destroy();
    e().frame();
    EXPECT_FALSE(e().isAlive(obj));
    EXPECT_EQ(ad->GameObject(), nullptr);
    EXPECT_THROW(ad->GetAspectRatio(), MobileAdsException);
    EXPECT_THROW(ad->Show(), MobileAdsException);
    EXPECT_NO_THROW(ad->Destroy());

    // The engine destroying the parent takes the ad's object with it; the ad notices.
    auto other = loadAd("u");
    other->AttachTo(a);
    e().destroy(a);
    e().frame();
    EXPECT_EQ(other->GameObject(), nullptr);
}

TEST_F(SdkTest, ScriptedFaultsThrowFromTheirOperation) {
    network->throwOn("u", AdOperation::GetAspectRatio);
    network->throwOn("u", AdOperation::SetMaterial);
    auto ad = loadAd("u");
    ad->AttachTo(e().createObject("p"));
    EXPECT_THROW(ad->GetAspectRatio(), MobileAdsException);
    EXPECT_THROW(ad->SetMaterial(std::make_shared<eng::Material>()), MobileAdsException);
    EXPECT_NO_THROW(ad->Show());
    network->throwOn("u", AdOperation::Load);
    ImmersiveAdLoader loader("u", ImmersiveAdFormat::Display3D);
    EXPECT_THROW(loader.LoadAd(), MobileAdsException);
}

TEST_F(SdkTest, ImpressionNeedsOneContinuousSecondWithHalfTheAdOnScreen) {
    int impressions = 0, paid = 0;
    std::vector<std::string> order;
    AdEventHandlers h{[&] {
                          ++impressions;
                          order.push_back("impression");
                      },
                      nullptr,
                      [&](const AdValue& v) {
                          ++paid;
                          order.push_back("paid " + v.currencyCode);
                      }};
    Outcome paying = Outcome::Fill();
    paying.paidValue = {1500, "USD", AdValuePrecision::Estimated};
    network->setDefault("u", paying);
    camera();
    auto* anchor = e().createObject("anchor");
    anchor->transform().setPosition({0, 0, 5});
    auto ad = loadAd("u", ImmersiveAdFormat::Display3D, &h);
    ad->AttachTo(anchor);
    ad->Show();
    e().runFrames(30);
    ad->Hide();  // interrupted: the second starts again
    e().runFrames(5);
    ad->Show();
    e().runFrames(50);
    EXPECT_EQ(impressions, 0);
    e().runFrames(15);
    EXPECT_EQ(impressions, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"impression", "paid USD"}));
    e().runFrames(120);
    EXPECT_EQ(impressions, 1);

    // Mostly off to the side: never counted.
    auto side = loadAd("u", ImmersiveAdFormat::Display3D, &h);
    auto* far = e().createObject("far");
    far->transform().setPosition({5.5f, 0, 5});
    side->AttachTo(far);
    side->Show();
    auto* inspector = side->GameObject()->getComponent<ViewabilityInspector>();
    auto result = inspector->PerformViewabilityCheck();
    EXPECT_TRUE(result.visible.viewable);
    EXPECT_FALSE(result.area.viewable);
    e().runFrames(120);
    EXPECT_EQ(impressions, 1);
    // Seen from behind: the angle check fails.
    far->transform().setPosition({0, 0, 5});
    far->transform().setEulerAngles({0, 180, 0});
    EXPECT_FALSE(inspector->PerformViewabilityCheck().angle.viewable);
}

TEST_F(SdkTest, ClicksNeedAShownAdAndAnEnabledClickArea) {
    int clicks = 0;
    AdEventHandlers h{nullptr, [&] { ++clicks; }, nullptr};
    camera();
    auto* anchor = e().createObject("anchor");
    anchor->transform().setPosition({0, 0, 5});
    auto ad = loadAd("u", ImmersiveAdFormat::Display3D, &h);
    ad->AttachTo(anchor);
    EXPECT_FALSE(ad->PerformClick());
    EXPECT_TRUE(network->openedLinks.empty());
    ad->Show();
    EXPECT_TRUE(ad->PerformClick());
    EXPECT_EQ(network->openedLinks, (std::vector<std::string>{"https://sponsor.test/u"}));
    ad->GameObject()->getComponent<AdClickCollider>()->setEnabled(false);
    EXPECT_FALSE(ad->PerformClick());
    EXPECT_FALSE(ImmersiveInGameDisplayAd::HandleScreenClick({400, 240}));
    ad->GameObject()->getComponent<AdClickCollider>()->setEnabled(true);
    e().frame();  // colliders enter the physics world at the next step
    // Through the screen: the centre pixel hits the ad ahead, a corner pixel misses it.
    EXPECT_TRUE(ImmersiveInGameDisplayAd::HandleScreenClick({400, 240}));
    EXPECT_FALSE(ImmersiveInGameDisplayAd::HandleScreenClick({5, 5}));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(ad->ClickCount(), 2);
    // The ad's physics box off (as a click guard does it): no click.
    ad->GameObject()->getComponent<eng::BoxCollider>()->setEnabled(false);
    EXPECT_FALSE(ad->PerformClick());
    ad->GameObject()->getComponent<eng::BoxCollider>()->setEnabled(true);

    // Something solid in front takes the click and hides the ad from the viewability check.
    auto* wall = e().createObject("wall");
    wall->transform().setPosition({0, 0, 2});
    wall->addComponent<eng::BoxCollider>()->setSize({2, 2, 0.2f});
    e().frame();
    EXPECT_FALSE(ImmersiveInGameDisplayAd::HandleScreenClick({400, 240}));
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(ad->GameObject()->getComponent<ViewabilityInspector>()->PerformViewabilityCheck().occlusion.viewable);
}

TEST_F(SdkTest, CanvasAdsCarryAUiRectangle) {
    auto ad = loadAd("u", ImmersiveAdFormat::DisplayCanvas);
    ad->AttachTo(e().createObject("host"));
    auto* rect = ad->GameObject()->getComponent<AdRect>();
    ASSERT_TRUE(rect);
    EXPECT_EQ(ad->GameObject()->name(), "IMMERSIVEINGAMEDISPLAY_CANVAS");
    EXPECT_FLOAT_EQ(rect->width(), 300.f);
    EXPECT_FLOAT_EQ(rect->height(), 300.f / 3.2f);
    ad->SetAnchorMin({0, 0});
    ad->SetPivot({0.5f, 0});
    ad->SetAnchoredPosition({10, -110, 0});
    ad->SetLocalScale(2.f);
    EXPECT_EQ(rect->anchorMin, eng::Vec2(0, 0));
    EXPECT_EQ(rect->anchoredPosition, eng::Vec3(10, -110, 0));
    EXPECT_EQ(ad->GameObject()->transform().localScale(), eng::Vec3(2.f));
}

TEST_F(SdkTest, HouseNetworkServesBundledCreativesAtTheRequestedAspect) {
    HouseAdNetwork house;
    ASSERT_TRUE(house.catalogueLoaded());
    EXPECT_EQ(house.creatives().size(), 6u);
    EXPECT_EQ(house.unit("house-overlay-interstitial").priceMicros, 4200);
    EXPECT_EQ(house.unit("house-overlay-main").latencyMs, 180);
    AdLoadRequestInfo req;
    req.adUnitId = "house-overlay-main";
    req.aspectRatios = {{364, 45}, {1, 1}};
    std::set<std::string> sponsors;
    for (int i = 0; i < 6; ++i) {
        AdResponse r = house.respond(req);
        ASSERT_TRUE(r.filled);
        EXPECT_EQ(r.creative->aspect, (NativeAdAspectRatio{364, 45}));
        EXPECT_NEAR(static_cast<float>(r.creative->texture->width()) / r.creative->texture->height(), 364.f / 45.f, 0.05f);
        EXPECT_FALSE(r.creative->link.empty());
        EXPECT_EQ(r.paidValue.valueMicros, 1500);
        EXPECT_DOUBLE_EQ(r.delaySeconds, 0.18);
        sponsors.insert(r.creative->sponsor);
    }
    EXPECT_EQ(sponsors.size(), 6u);  // creatives rotate per unit
    // Each slot's first ad is a different sponsor, so one screen never shows the same one twice.
    HouseAdNetwork fresh;
    std::set<std::string> firsts;
    for (const char* id : {"house-overlay-main", "house-overlay-loading", "house-overlay-playgame", "house-overlay-gameresult",
                           "house-overlay-interstitial", "house-garage-billboard"}) {
        req.adUnitId = id;
        firsts.insert(fresh.respond(req).creative->sponsor);
    }
    EXPECT_EQ(firsts.size(), 6u);
    req.adUnitId = "house-overlay-main";
    // Optimisation serves the offered aspect nearest the screen (800 × 480 here).
    req.optimizeAspectRatio = true;
    req.aspectRatios = {{1, 1}, {19, 10}, {32, 5}};
    EXPECT_EQ(house.respond(req).creative->aspect, (NativeAdAspectRatio{19, 10}));
    auto status = house.initialize();
    ASSERT_EQ(status->getAdapterStatusMap().size(), 1u);
    EXPECT_EQ(status->getAdapterStatusMap()[0].second.initializationState, AdapterState::Ready);
}

TEST_F(SdkTest, DamagedOrMissingCreativeFilesAreSkipped) {
    namespace fs = std::filesystem;
    const fs::path original = eng::Resources::contentDir();
    const fs::path dir = fs::temp_directory_path() / ("veldrane_house_ads_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "ads/creatives");
    std::ofstream(dir / "ads/house_ads.json")
        << R"({"units": {"x": {"fillRate": 1}}, "creatives": ["ads/creatives/good", "ads/creatives/gone", "ads/creatives/broken", "ads/creatives/nolink"]})";
    std::ofstream(dir / "ads/creatives/good.json")
        << R"({"sponsor": "Good Co", "headline": "Fine", "link": "https://good.example/", "palette": ["#000000", "#111111", "#ffffff"]})";
    std::ofstream(dir / "ads/creatives/broken.json") << R"({"sponsor": "Broken", "link": )";
    std::ofstream(dir / "ads/creatives/nolink.json") << R"({"sponsor": "No Link", "palette": ["#000000", "#111111", "#zzzzzz"]})";
    std::ofstream(dir / "ads/bad_catalogue.json") << "[1, 2";
    eng::Resources::setContentDir(dir);
    {
        HouseAdNetwork house;
        EXPECT_EQ(house.creatives().size(), 1u);
        EXPECT_TRUE(log->contains(eng::LogLevel::Warning, "[HouseAds] creative ads/creatives/gone is missing; skipped"));
        EXPECT_TRUE(log->contains(eng::LogLevel::Warning, "[HouseAds] creative ads/creatives/broken is damaged"));
        EXPECT_TRUE(log->contains(eng::LogLevel::Warning, "[HouseAds] creative ads/creatives/nolink is damaged"));
        AdLoadRequestInfo req;
        req.adUnitId = "x";
        req.aspectRatios = {{6, 5}};
        EXPECT_TRUE(house.respond(req).filled);

        HouseAdNetwork broken("ads/bad_catalogue");
        EXPECT_FALSE(broken.catalogueLoaded());
        EXPECT_TRUE(log->contains(eng::LogLevel::Error, "[HouseAds] catalogue ads/bad_catalogue is damaged"));
        AdResponse r = broken.respond(req);
        EXPECT_FALSE(r.filled);
        EXPECT_EQ(r.error.code, ERROR_CODE_NO_FILL);
        EXPECT_EQ(broken.initialize()->getAdapterStatusMap()[0].second.initializationState, AdapterState::NotReady);
    }
    eng::Resources::setContentDir(original);
    fs::remove_all(dir);
}

// Every bundled sponsor at every preset: the right shape, logo, name and button all there, each
// inside the margin and clear of the others, and no stroke of text outside its place.
TEST_F(SdkTest, HouseCreativesLayOutAtEveryPreset) {
    const std::pair<int, int> presets[] = {{6, 5}, {1, 2}, {1, 1}, {32, 5}, {16, 5}, {364, 45}, {4, 5}, {97, 25}, {19, 10}, {39, 5}, {32, 10}};
    HouseAdNetwork house;
    ASSERT_EQ(house.creatives().size(), 6u);
    for (CreativeStyle style : house.creatives()) {
        // A pure text colour that nothing else in the art uses, so stray glyph pixels show.
        style.text = {1, 0, 1, 1};
        for (auto [aw, ah] : presets) {
            SCOPED_TRACE(testing::Message() << style.sponsor << " " << aw << ":" << ah);
            auto tex = CreativeArt::paint(style, aw, ah);
            const float want = static_cast<float>(aw) / ah;
            EXPECT_NEAR(static_cast<float>(tex->width()) / tex->height(), want, want * 0.02f);
            EXPECT_LE(std::max(tex->width(), tex->height()), 1024);
            const CreativeLayout L = CreativeArt::layout(style, tex->width(), tex->height());
            ASSERT_FALSE(L.name.empty());
            EXPECT_TRUE(L.hasCta);
            EXPECT_GE(L.name.front().px, std::min(tex->width(), tex->height()) / 12);
            EXPECT_GE(L.logo.w, std::min(tex->width(), tex->height()) * 0.25f);
            const auto elements = L.elements();
            for (size_t i = 0; i < elements.size(); ++i) {
                const auto& [what, b] = elements[i];
                EXPECT_GT(b.w, 0.f) << what;
                EXPECT_GE(b.x, L.inner.x - 0.5f) << what;
                EXPECT_GE(b.y, L.inner.y - 0.5f) << what;
                EXPECT_LE(b.right(), L.inner.right() + 0.5f) << what;
                EXPECT_LE(b.bottom(), L.inner.bottom() + 0.5f) << what;
                for (size_t j = i + 1; j < elements.size(); ++j) {
                    const auto& o = elements[j].second;
                    const bool overlap = b.x < o.right() - 0.5f && o.x < b.right() - 0.5f && b.y < o.bottom() - 0.5f && o.y < b.bottom() - 0.5f;
                    EXPECT_FALSE(overlap) << what << " over " << elements[j].first;
                }
            }
            // The name's own pixels: many inside its lines, none anywhere else.
            int inside = 0, outside = 0;
            for (int y = 0; y < tex->height(); ++y)
                for (int x = 0; x < tex->width(); ++x) {
                    if (tex->getPixel(x, y) != style.text) continue;
                    const float px = x + 0.5f, py = tex->height() - 1 - y + 0.5f;
                    bool inName = false;
                    for (const auto& l : L.name)
                        inName |= px >= l.box.x - 1 && px <= l.box.right() + 1 && py >= l.box.y - 1 && py <= l.box.bottom() + 1;
                    (inName ? inside : outside)++;
                }
            EXPECT_GT(inside, 20);
            EXPECT_EQ(outside, 0);
        }
    }
    eng::Color c;
    EXPECT_TRUE(CreativeArt::parseColor("#ff8000", c));
    EXPECT_NEAR(c.g, 128 / 255.f, 1e-6f);
    EXPECT_FALSE(CreativeArt::parseColor("ff8000", c));
    EXPECT_FALSE(CreativeArt::parseColor("#ff80zz", c));
}

TEST_F(SdkTest, OnlyARealClickOpensAHouseAdLink) {
    // The house network leaves opening to the platform's opener; an event raised without a click
    // (as the network's fault injection does) must not open anything.
    MobileAds::SetNetwork(std::make_shared<HouseAdNetwork>());
    std::vector<std::string> opened;
    MobileAds::SetLinkOpener([&](const std::string& url) { opened.push_back(url); });
    camera();
    auto* anchor = e().createObject("anchor");
    anchor->transform().setPosition({0, 0, 5});
    auto ad = loadAd("house-overlay-main", ImmersiveAdFormat::Display3D, nullptr, 60);  // 180 ms of latency
    ASSERT_TRUE(ad);
    ad->AttachTo(anchor);
    ad->Show();
    ad->FireClickEvent();
    EXPECT_TRUE(opened.empty());
    ASSERT_TRUE(ad->PerformClick());
    EXPECT_EQ(opened, (std::vector<std::string>{ad->creative().link}));
    EXPECT_TRUE(DesktopLinkOpener::IsSafeBrowserUrl(ad->creative().link));

    // Without an opener the link is only logged, and a damaged one not even that.
    MobileAds::SetLinkOpener(nullptr);
    MobileAds::OpenLink("https://shop.example/a");
    EXPECT_TRUE(log->contains(eng::LogLevel::Info, "[MobileAds] open link https://shop.example/a"));
    MobileAds::OpenLink("https://shop.example/\nforged line");
    EXPECT_TRUE(log->contains(eng::LogLevel::Warning, "[MobileAds] open link refused"));
    EXPECT_FALSE(log->contains("forged line"));
}

TEST(DesktopLinkOpener, AcceptsPlainWebLinksOnly) {
    struct Case {
        std::string url;
        bool safe;
    };
    const Case cases[] = {
        {"https://cobalt-oil.example/moto", true},
        {"HTTP://Shop.Example:8080/a/b?c=1&d=two+three#top", true},
        {"https://[2001:db8::1]:443/x", true},
        {"https://shop.example/caf%C3%A9", true},
        {"https://shop.example", true},
        {"", false},
        {"ftp://shop.example/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"//shop.example/a", false},
        {"shop.example/a", false},
        {"https:///nohost", false},
        {"https://user:pass@shop.example/", false},        // hides where the link leads
        {"https://shop.example/a b", false},
        {"https://shop.example/a\nb", false},
        {"https://shop.example/$(reboot)", false},
        {"https://shop.example/a;rm", false},
        {"https://shop.example/`id`", false},
        {"https://shop.example/a'b", false},
        {"https://shop.example/a\"b", false},
        {"https://shop.example/a\\b", false},
        {"https://shop.example/%zz", false},
        {"https://shop.example/%4", false},
        {"https://shop.exa_mple/", false},
        {"https://-shop.example/", false},
        {"https://shop.example:0/", false},
        {"https://shop.example:99999/", false},
        {"https://shop.example:/", false},
        {"https://[zz::1]/", false},
        {"https://shop.example/caf\xC3\xA9", false},
        {"https://shop.example/" + std::string(DesktopLinkOpener::MAX_URL_LENGTH, 'a'), false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(DesktopLinkOpener::IsSafeBrowserUrl(c.url, &why), c.safe) << c.url;
        EXPECT_EQ(why.empty(), c.safe) << c.url << ": " << why;
    }
}

TEST(DesktopLinkOpener, StartsTheOpenerWithTheLinkAsItsOnlyArgument) {
    namespace fs = std::filesystem;
    eng::Log::setStderrEnabled(false);
    eng::LogCapture log;
    const fs::path dir = fs::temp_directory_path() / ("veldrane_link_opener_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path record = dir / "args.txt";
    // The desktop's opener as SDL_OpenURL finds it on PATH. It writes its argument count and each
    // argument on a line, then renames the file into place so the test never reads it half-written.
    const fs::path script = dir / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" << record.string()
                          << ".tmp'\nmv '" << record.string() << ".tmp' '" << record.string() << "'\n";
    ::chmod(script.c_str(), 0755);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", (dir.string() + ":" + savedPath).c_str(), 1);

    // A shell would split this at '&' and run the rest as a second command.
    const std::string url = "https://shop.example/p?a=1&touch=" + (dir / "pwned").string() + "#x";
    ASSERT_TRUE(DesktopLinkOpener::Open(url));
    for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(record));
    std::ifstream in(record);
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, url);
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_TRUE(log.contains(eng::LogLevel::Info, "[MobileAds] open link " + url));

    // A refused link starts nothing.
    fs::remove(record);
    EXPECT_FALSE(DesktopLinkOpener::Open("https://shop.example/;touch " + (dir / "pwned").string()));
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "[MobileAds] open link refused: the link contains"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(record));
    EXPECT_FALSE(fs::exists(dir / "pwned"));

    ::setenv("PATH", savedPath.c_str(), 1);
    fs::remove_all(dir);
}
