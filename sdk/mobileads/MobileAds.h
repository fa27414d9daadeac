#pragma once
// The SDK's entry point: one-time start-up with adapter status, and the ad network in use.
// The default network is the house network of creatives bundled with the game; tests install a
// scripted one with SetNetwork before anything else.
#include "sdk/mobileads/AdNetwork.h"
#include "sdk/mobileads/InitializationStatus.h"

#include <functional>
#include <memory>
#include <string>

namespace mobileads {

class MobileAds {
public:
    using InitCallback = std::function<void(std::shared_ptr<InitializationStatus>)>;
    // Starts the SDK once. The callback runs on the SDK's start-up thread (not the main thread):
    // hand any engine work to MainThreadDispatcher. Later calls after completion get the same
    // status, also from that thread.
    static void Initialize(InitCallback onComplete);
    static bool IsInitializeStarted();

    static std::shared_ptr<AdNetwork> Network();
    static void SetNetwork(std::shared_ptr<AdNetwork> network);

    // Headless runs have no GPU, but the SDK measures viewability from camera projections alone.
    // With this set (or $VELDRANE_ADS_HEADLESS=1) the SDK counts the null renderer as a display
    // surface, so immersive ads run in headless checks.
    static void SetHeadlessDisplay(bool enabled);
    static bool HeadlessDisplay();

    // How the platform opens a clicked creative's link (a browser, a store page). Only a real
    // click on an ad opens one. The default only logs it; windowed desktop runs install
    // DesktopLinkOpener, which hands it to the user's browser.
    using LinkOpener = std::function<void(const std::string& url)>;
    static void SetLinkOpener(LinkOpener opener);
    static void OpenLink(const std::string& url);

    // Blocks until the start-up thread has delivered its callback (tools and tests that need a
    // deterministic frame for the main-thread hand-over; the game never waits).
    static void WaitForStartupThread();

    // Joins the start-up thread and forgets everything (a fresh process, for tests).
    static void ResetForTests();
};

} // namespace mobileads
