/*
 * Holds the SDK's process-wide settings and runs the network's start-up on a thread of its own.
 * The network, the flags, the link opener and the thread handle share one mutex, which is not
 * recursive, so joins and link openers run after it is released. Initialize prepares the runtime
 * object, fetches the network, waits for an earlier start-up and then launches the new one, whose
 * status goes straight to the callback on that thread.
 */
#include "sdk/mobileads/MobileAds.h"

#include "engine/core/Log.h"
#include "sdk/mobileads/DesktopLinkOpener.h"
#include "sdk/mobileads/HouseAdNetwork.h"
#include "sdk/mobileads/ImmersiveInGameDisplayAd.h"
#include "sdk/mobileads/MainThreadDispatcher.h"
#include "sdk/mobileads/MobileAdsRuntime.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace mobileads {

namespace {
struct SdkState {
    std::mutex mutex;
    std::shared_ptr<AdNetwork> network;
    bool started = false;
    bool headless = false;
    bool headlessFromEnv = false;
    std::thread startup;
    MobileAds::LinkOpener opener;
    // A joinable thread must not be destroyed at exit.
    ~SdkState() {
        if (startup.joinable()) startup.join();
    }
};
SdkState& state() {
    static SdkState s;
    return s;
}
// Joins an earlier start-up thread outside the lock (its callback may need the SDK).
void joinStartup() {
    // Swapping leaves an empty handle behind, so a second caller finds nothing to join. A thread
    // cannot join itself, so this must not be reached from the start-up callback.
    std::thread old;
    {
        std::lock_guard lock(state().mutex);
        old.swap(state().startup);
    }
    if (old.joinable()) old.join();
}
} // namespace

const char* operationName(AdOperation op) {
    switch (op) {
    case AdOperation::Load: return "Load";
    case AdOperation::Attach: return "Attach";
    case AdOperation::GetAspectRatio: return "GetAspectRatio";
    case AdOperation::Show: return "Show";
    case AdOperation::Destroy: return "Destroy";
    case AdOperation::SetMaterial: return "SetMaterial";
    case AdOperation::SetChildLocalZOffset: return "SetChildLocalZOffset";
    case AdOperation::SetLayout: return "SetLayout";
    case AdOperation::Click: return "Click";
    }
    return "Unknown";
}

void AdNetwork::openLink(const AdCreative& creative) { MobileAds::OpenLink(creative.link); }

const char* adapterStateName(AdapterState s) { return s == AdapterState::Ready ? "Ready" : "NotReady"; }

std::shared_ptr<AdNetwork> MobileAds::Network() {
    std::lock_guard lock(state().mutex);
    // Created under the lock, so threads arriving together share one house network. After
    // SetNetwork with null, the next call here creates a new one.
    if (!state().network) state().network = std::make_shared<HouseAdNetwork>();
    return state().network;
}

void MobileAds::SetNetwork(std::shared_ptr<AdNetwork> network) {
    std::lock_guard lock(state().mutex);
    state().network = std::move(network);
}

void MobileAds::Initialize(InitCallback onComplete) {
    SdkState& s = state();
    // The runtime drains the main-thread queue; make sure it exists while we are on the main thread.
    MobileAdsRuntime::Ensure();
    // Network and joinStartup each take the mutex themselves, so both must come before the lock
    // below.
    std::shared_ptr<AdNetwork> network = Network();
    joinStartup();
    std::lock_guard lock(s.mutex);
    s.started = true;
    // Assigning over a handle that is still joinable would end the process through std::terminate,
    // which is why the earlier thread is joined first. The lambda holds its own reference to the
    // network, so a SetNetwork call in the meantime cannot free it during start-up.
    s.startup = std::thread([network, cb = std::move(onComplete)] {
        // Stays null when the network throws a std::exception or returns no status. The callback
        // runs all the same, so it must accept null.
        std::shared_ptr<InitializationStatus> status;
        try {
            status = network ? network->initialize() : nullptr;
        } catch (const std::exception& e) {
            eng::Log::error(std::string("[MobileAds] adapter start-up failed: ") + e.what());
        }
        if (cb) cb(status);
    });
}

bool MobileAds::IsInitializeStarted() {
    std::lock_guard lock(state().mutex);
    return state().started;
}

void MobileAds::SetHeadlessDisplay(bool enabled) {
    std::lock_guard lock(state().mutex);
    state().headless = enabled;
}

bool MobileAds::HeadlessDisplay() {
    std::lock_guard lock(state().mutex);
    // The switch set in code wins. Otherwise the environment is read again on each call, and only
    // the exact text 1 counts; "true" or "01" leave it off.
    if (state().headless) return true;
    const char* env = std::getenv("VELDRANE_ADS_HEADLESS");
    return env && std::strcmp(env, "1") == 0;
}

void MobileAds::SetLinkOpener(LinkOpener opener) {
    std::lock_guard lock(state().mutex);
    state().opener = std::move(opener);
}

void MobileAds::OpenLink(const std::string& url) {
    LinkOpener opener;
    {
        std::lock_guard lock(state().mutex);
        // The opener is copied under the lock and called without it, so it may call back into the
        // SDK, and replacing the opener meanwhile does not destroy the one being run.
        opener = state().opener;
    }
    if (opener) {
        opener(url);
        return;
    }
    // Nobody to open it (a headless run): the link is only reported, and a damaged one never
    // reaches the log as it is.
    std::string why;
    if (DesktopLinkOpener::IsSafeBrowserUrl(url, &why)) eng::Log::info("[MobileAds] open link " + url);
    else eng::Log::warning("[MobileAds] open link refused: the link " + why);
}

void MobileAds::WaitForStartupThread() { joinStartup(); }

void MobileAds::ResetForTests() {
    SdkState& s = state();
    // Joining comes first, because a start-up callback still running could queue new work after
    // the queue is cleared below.
    joinStartup();
    {
        std::lock_guard lock(s.mutex);
        s.started = false;
        s.network.reset();
        s.headless = false;
        s.opener = nullptr;
    }
    MainThreadDispatcher::Clear();
    ImmersiveInGameDisplayAd::ResetForTests();
}

} // namespace mobileads
