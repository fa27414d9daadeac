/*
 * Drives ImmersiveInGameAdMgr through start-up, failed starts, duplicate creation, camera choice,
 * click switching and ads-off, checking its state, the captured log and the scripted network's
 * counters. Adding the component queues initialisation until the facade is ready, after which
 * frames must run before IsInitialized turns true. IsInitStarted decides whether a further
 * InitImmersive does anything: failures that may be retried clear it, while an unsupported device
 * leaves it set.
 */
#include "AdsTestFixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/immersiveads/IImmersiveShowingAdOwner.h"
#include "sdk/mobileads/AdComponents.h"
#include "sdk/mobileads/ImmersiveInGameDisplayAd.h"

namespace {
// Writes its object's name into a list shared by several owners, so a test can compare the order
// in which they were told to hide. The list belongs to the test and is only pointed to here.
struct FakeOwner : eng::Component, IImmersiveShowingAdOwner {
    explicit FakeOwner(std::vector<std::string>* order, bool overlay) : order(order), overlay(overlay) {}
    std::vector<std::string>* order;
    bool overlay;
    void HideShowingAdsForAdsOff() override { order->push_back(object().name()); }
    bool IsOverlayOwner() const override { return overlay; }
};
} // namespace

class AdMgrTest : public AdsTest {};

TEST_F(AdMgrTest, InitialisesOnceTheFacadeIsReadyAndRunsReadyCallbacksOnce) {
    int early = 0, late = 0;
    // Registered through the class before any manager exists, so the callback has to be held until
    // initialisation completes.
    ImmersiveInGameAdMgr::RegisterAfterImmersiveReady([&] { ++early; });
    auto* mgr = e().createObject("AdMgr")->addComponent<ImmersiveInGameAdMgr>();
    // Called directly before the facade is ready: warned, and may be called again.
    mgr->InitImmersive();
    EXPECT_TRUE(log->contains(eng::LogLevel::Warning, "[ImmersiveAdMgr] Ads 尚未就绪，请先 TarnwickAds.OnCreate()。"));
    EXPECT_FALSE(mgr->IsInitStarted());
    e().runFrames(3);
    EXPECT_FALSE(mgr->IsInitialized());

    makeFacadeReady();  // the call queued at creation runs now
    ASSERT_TRUE(e().runUntil([&] { return mgr->IsInitialized(); }, 10));
    EXPECT_EQ(early, 1);
    EXPECT_TRUE(log->contains("[ImmersiveAdMgr] Supported=True, computeShaders=False, graphicsDevice=OpenGLCore, platform=Linux"));
    EXPECT_TRUE(log->contains("[ImmersiveAdMgr] ImmersiveInGameDisplayAd 初始化完成。"));
    // Initialisation is already complete, so the callback runs inside this call: late is 1 with no
    // frame in between.
    ImmersiveInGameAdMgr::RegisterAfterImmersiveReady([&] { ++late; });
    EXPECT_EQ(late, 1);
    // A repeated call after success must neither reach the SDK again nor rerun the callbacks
    // already delivered; both counters stay at 1.
    mgr->InitImmersive();
    e().runFrames(3);
    EXPECT_EQ(network->immersiveInits, 1);
    EXPECT_EQ(early, 1);
}

TEST_F(AdMgrTest, WaitsUpTo120FramesForAGraphicsDevice) {
    e().systemInfo().graphicsDeviceAvailable = false;
    // Despite its name, the helper returns here with initialisation still pending, because no
    // device is available yet.
    auto* mgr = makeInitializedManager();
    // Half of the 120-frame limit, so the manager must still be waiting and not have given up.
    e().runFrames(60);
    EXPECT_FALSE(mgr->IsInitialized());
    e().systemInfo().graphicsDeviceAvailable = true;
    EXPECT_TRUE(e().runUntil([&] { return mgr->IsInitialized(); }, 10));
    EXPECT_FALSE(log->contains("Graphics device 仍为 null"));
}

TEST_F(AdMgrTest, GivesUpWithoutAGraphicsDeviceAndMayTryAgain) {
    e().systemInfo().graphicsDeviceAvailable = false;
    auto* mgr = makeInitializedManager();
    // Five frames beyond the 120-frame limit, enough for the wait to end in the error.
    e().runFrames(125);
    EXPECT_TRUE(log->contains(eng::LogLevel::Error, "[ImmersiveAdMgr] Graphics device 仍为 null，放弃 Immersive 初始化。"));
    // Giving up clears the started state, which is what lets the later InitImmersive begin a new
    // attempt.
    EXPECT_FALSE(mgr->IsInitStarted());
    // The wait for a device comes before the SDK is asked about support, so a timeout leaves this
    // count at zero.
    EXPECT_EQ(network->supportChecks, 0);
    // The headless display setting counts as a device.
    mobileads::MobileAds::SetHeadlessDisplay(true);
    // graphicsDeviceAvailable is still false here, so this attempt can succeed only through the
    // headless setting.
    mgr->InitImmersive();
    EXPECT_TRUE(e().runUntil([&] { return mgr->IsInitialized(); }, 10));
}

TEST_F(AdMgrTest, UnsupportedDeviceStopsForTheRun) {
    network->supported = false;
    auto* mgr = makeInitializedManager();
    auto* inv = makeInventory({slot("s", "u")});
    e().runFrames(10);
    // The started state is kept after an unsupported result, so this call is ignored and the skip
    // message below is logged once, not twice.
    mgr->InitImmersive();
    e().runFrames(10);
    EXPECT_EQ(log->count("[ImmersiveAdMgr] 当前设备不支持 Immersive In-Game Display Ads，跳过初始化。"), 1);
    EXPECT_FALSE(mgr->IsInitialized());
    EXPECT_TRUE(mgr->IsInitStarted());
    // Without an initialised manager the inventory neither starts loading its slot nor sends a
    // request.
    EXPECT_FALSE(inv->IsLoading("s"));
    EXPECT_TRUE(network->requests.empty());
}

TEST_F(AdMgrTest, ThrowingSdkCallsAreLoggedAndRetryable) {
    network->throwOnSupportCheck = true;
    auto* mgr = makeInitializedManager();
    EXPECT_TRUE(log->contains(eng::LogLevel::Error,
                              "[ImmersiveAdMgr] IsImmersiveInGameDisplayAdsSupported 异常: scripted support check failure"));
    EXPECT_FALSE(mgr->IsInitStarted());
    network->throwOnSupportCheck = false;
    // The support check is allowed to pass before this is set, so the retry gets as far as the
    // SDK's initialise call and fails there instead.
    network->throwOnImmersiveInit = true;
    mgr->InitImmersive();
    e().runFrames(2);
    EXPECT_TRUE(log->contains(eng::LogLevel::Error, "[ImmersiveAdMgr] ImmersiveInGameDisplayAd.Initialize 异常: scripted immersive init failure"));
    EXPECT_FALSE(mgr->IsInitStarted());
    network->throwOnImmersiveInit = false;
    mgr->InitImmersive();
    EXPECT_TRUE(e().runUntil([&] { return mgr->IsInitialized(); }, 10));
}

TEST_F(AdMgrTest, SecondManagerDestroysItself) {
    auto* first = makeInitializedManager();
    eng::Object* otherObject = e().createObject("Other");
    otherObject->addComponent<ImmersiveInGameAdMgr>();  // gone once its creation returns
    EXPECT_TRUE(log->contains(eng::LogLevel::Warning, "[ImmersiveAdMgr] 场景中存在多个 ImmersiveInGameAdMgr，保留先注册的实例。"));
    e().runFrames(2);
    // Instance must still be the first manager: removing the duplicate may not clear or replace
    // the registration.
    EXPECT_EQ(ImmersiveInGameAdMgr::Instance(), first);
    // Only the component goes; its object stays.
    EXPECT_TRUE(e().isAlive(otherObject));
    EXPECT_EQ(otherObject->getComponent<ImmersiveInGameAdMgr>(), nullptr);
    EXPECT_TRUE(first->IsInitialized());
}

TEST_F(AdMgrTest, MeasureCameraIsRecordedBeforeAndAppliedAfterInitialisation) {
    auto* camObj = e().createObject("ShowroomCamera");
    auto* cam = camObj->addComponent<eng::Camera>();
    cam->depth = 2.f;
    auto* mgr = e().createObject("AdMgr")->addComponent<ImmersiveInGameAdMgr>();
    mgr->SetMeasureCamera(nullptr);
    EXPECT_TRUE(log->contains(eng::LogLevel::Warning, "[ImmersiveAdMgr] SetMeasureCamera：camera 为空。"));
    mgr->SetMeasureCamera(cam);
    EXPECT_TRUE(log->contains(eng::LogLevel::Warning,
                              "[ImmersiveAdMgr] SetMeasureCamera：Immersive 尚未初始化，已记录相机=ShowroomCamera，初始化后需再次调用才会生效。"));
    // The camera is kept in the field even though the SDK cannot take it yet.
    EXPECT_EQ(mgr->measureCamera, cam);
    makeFacadeReady();
    ASSERT_TRUE(e().runUntil([&] { return mgr->IsInitialized(); }, 10));
    EXPECT_EQ(mobileads::ImmersiveInGameDisplayAd::MeasureCamera(), nullptr);  // not applied by itself
    mgr->SetMeasureCamera(cam);
    EXPECT_EQ(mobileads::ImmersiveInGameDisplayAd::MeasureCamera(), cam);
    EXPECT_TRUE(log->contains("[ImmersiveAdMgr] SetMeasureCamera=ShowroomCamera orthographic=False depth=2"));
}

TEST_F(AdMgrTest, ClickSwitchingPrunesDestroyedRootsAndReachesInactiveColliders) {
    auto* mgr = makeInitializedManager();
    // Each root has its ad colliders on an inactive child, so a search that skips inactive objects
    // would miss them.
    auto makeRoot = [&](const char* name) {
        auto* root = e().createObject(name);
        auto* child = e().createObject("quad", root);
        child->addComponent<mobileads::AdClickCollider>();
        child->addComponent<eng::BoxCollider>();
        child->setActive(false);
        return root;
    };
    auto* a = makeRoot("a");
    auto* b = makeRoot("b");
    mgr->RegisterAd(a);
    // The repeated root and the null below are both dropped, leaving a and b: size 2.
    mgr->RegisterAd(a);
    mgr->RegisterAd(b);
    mgr->RegisterAd(static_cast<eng::Object*>(nullptr));
    EXPECT_EQ(mgr->AdRoots().size(), 2u);
    // Destroying a root does not unregister it by hand; the next click switch has to drop it
    // before touching its colliders.
    e().destroy(a);
    mgr->SetImmersiveClicksEnabled(false);
    EXPECT_EQ(mgr->AdRoots(), (std::vector<eng::Object*>{b}));
    EXPECT_FALSE(b->getComponentInChildren<mobileads::AdClickCollider>(true)->enabled());
    EXPECT_FALSE(b->getComponentInChildren<eng::BoxCollider>(true)->enabled());
    // This overload switches a single root, and must turn on both the ad's click collider and the
    // plain box collider.
    mgr->SetImmersiveClicksEnabled(b, true);
    EXPECT_TRUE(b->getComponentInChildren<mobileads::AdClickCollider>(true)->enabled());
    EXPECT_TRUE(b->getComponentInChildren<eng::BoxCollider>(true)->enabled());
    mgr->UnregisterAd(b);
    EXPECT_TRUE(mgr->AdRoots().empty());
}

TEST_F(AdMgrTest, SwitchingAdsOffHidesWorldOwnersThenOverlays) {
    makeInitializedManager();
    std::vector<std::string> order;
    // The overlay is created first on purpose: plain creation order would give overlays, anchor,
    // so the expected list shows that world owners are put ahead.
    e().createObject("overlays")->addComponent<FakeOwner>(&order, true);
    auto* hidden = e().createObject("anchor");
    hidden->addComponent<FakeOwner>(&order, false);
    // An inactive owner must still be told to hide, so the search for owners has to include
    // inactive objects.
    hidden->setActive(false);
    TarnwickAds::SetAdsEnabled(false);
    EXPECT_EQ(order, (std::vector<std::string>{"anchor", "overlays"}));
    TarnwickAds::SetAdsEnabled(true);  // switching back on shows nothing by itself
    EXPECT_EQ(order.size(), 2u);
}
