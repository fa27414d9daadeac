/*
 * Builds the ad test screen and runs it. Build lays out the camera, the button card, the slot card
 * and two panels on canvases of their own, then stores their pointers in one UIAdTest component,
 * which the button lambdas capture. A press goes to one of its Show methods, which asks the panel
 * or DEZOverlayAds for the ad and writes the outcome to the message line. Meanwhile update polls
 * the slots, the caption tag, the home banner and the back key. The ad objects themselves live
 * outside the scene, so the banner is closed by hand when the screen is destroyed.
 */
#include "game/adplacement/AdTestScene.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/UINames.h"
#include "game/adplacement/DEZOverlayAds.h"
#include "game/adplacement/ImmersiveInterstitialPanel.h"
#include "game/adplacement/ImmersiveLoadingPanel.h"
#include "game/adscore/AdsBootstrap.h"
#include "game/host/DeviceUtil.h"
#include "game/host/FullScreenAdaptor.h"
#include "game/host/ReAdapterScreen.h"
#include "game/immersiveads/ImmersiveAdInventory.h"
#include "game/immersiveads/ImmersiveOverlayMgr.h"

#include <fmt/format.h>

namespace UB = eng::UIBuild;

namespace {
// The screen below the live overlays (150); the loading panel's art under its ad, the
// interstitial's backdrop over the overlays and under the interstitial's ad (200).
constexpr int SCREEN_ORDER = 100;
constexpr int LOADING_ORDER = 140;
constexpr int INTERSTITIAL_ORDER = 190;
// Above the interstitial's ad at 200, so the caption tag stays readable over both panels and their
// ads.
constexpr int CAPTION_ORDER = 210;

// The slots RefreshStatus lists, in display order. The in-race and results slots are left out, so
// the card says nothing about them.
constexpr const char* SLOTS[] = {DEZOverlayAds::OverlayMain, DEZOverlayAds::OverlayLoading, DEZOverlayAds::OverlayInterstitial};

// A node stretched across the screen's width, as the toolkit's full-screen parts are.
eng::Object* fullScreenNode(eng::Object* parent) {
    eng::Object* o = UB::node(parent, "fullScreen");
    o->addComponent<FullScreenAdaptor>();
    return o;
}

// Builds the interstitial on its own canvas and returns the component that runs it. The close
// button gets no action here, and only the countdown label is handed over by pointer.
ImmersiveInterstitialPanel* buildInterstitial(eng::Engine& engine) {
    eng::UIRoot* root = UB::root(engine, "AdTestInterstitialUI", INTERSTITIAL_ORDER);
    eng::Object* panelObj = UB::node(&root->object(), "ImmersiveInterstitialPanel");
    // Inactive from the start, so the backdrop neither shows nor takes taps until the panel is
    // activated.
    panelObj->setActive(false);
    eng::Object* full = fullScreenNode(panelObj);
    // The backdrop takes the taps meant for the test screen below while the ad is up.
    eng::UISprite* bg = UB::sprite(full, "bg", {800.f, 480.f}, eng::Color(0.03f, 0.04f, 0.07f, 0.9f), {0, 0}, 0);
    bg->raycastTarget = true;
    // The close button's node sits in the right-hand margin; the panel lines it up with the ad.
    eng::Object* adjust = UB::node(full, "adjust", {364.f, 0.f});
    // In the 800-wide layout the right edge is at x 400; the 50-wide button centred on 364 spans
    // 339 to 389, which leaves 11 units of margin.
    adjust->addComponent<ReAdapterScreen>()->isSnapWidth = true;
    UB::iconButton(adjust, "close", eng::UIArt::cross(64), 50.f, eng::Color(0.22f, 0.25f, 0.32f, 1.f), nullptr, {0, 0}, 4);
    eng::UILabel* countdown = UB::label(adjust, "countdown", "5", 26, UB::TEXT, {0, 0}, 6, true);
    // A child of the label, so the disc goes away together with the number. Order 5 puts it over
    // the close button (4), which it covers at the same size, and under the digits (6).
    UB::sprite(&countdown->object(), "disc", {50.f, 50.f}, eng::Color(0.f, 0.f, 0.f, 0.6f), {0, 0}, 5, eng::UIArt::circle(64));
    auto* panel = panelObj->addComponent<ImmersiveInterstitialPanel>();
    panel->countdownLabel = countdown;
    return panel;
}

ImmersiveLoadingPanel* buildLoading(eng::Engine& engine) {
    eng::UIRoot* root = UB::root(engine, "AdTestLoadingUI", LOADING_ORDER);
    eng::Object* panelObj = UB::node(&root->object(), "ImmersiveLoadingPanel");
    panelObj->setActive(false);
    eng::Object* full = fullScreenNode(panelObj);
    eng::UISprite* bg = UB::sprite(full, "bg", {800.f, 480.f}, eng::Color::white(), {0, 0}, 0);
    bg->gradient = true;
    bg->gradientTop = eng::Color(0.16f, 0.2f, 0.3f, 1.f);
    bg->gradientBottom = eng::Color(0.04f, 0.05f, 0.08f, 1.f);
    bg->raycastTarget = true;
    // The loading bar along the bottom, in the strip the ad keeps clear of.
    UB::sprite(full, "bar", {800.f, 110.f}, eng::Color(0.f, 0.f, 0.f, 0.45f), {0.f, -185.f}, 1);
    // Shares the strip's centre: at y -185 with a height of 110 the strip spans -240 to -130,
    // ending at the lower edge of the 480-high layout. The hint, bar and button are placed
    // relative to this node.
    eng::Object* bottom = UB::node(full, "bottom", {0.f, -185.f});
    bottom->addComponent<ReAdapterScreen>()->isSnapWidth = true;
    UB::label(bottom, "hint", "Loading-screen ad (toolkit)", 16, UB::TEXT_DIM, {-250.f, 22.f}, 3, true);
    eng::UIProgressBar* bar = UB::progressBar(bottom, "progress", {420.f, 14.f}, eng::Color(0.12f, 0.14f, 0.2f, 1.f), UB::ACCENT,
                                              {-90.f, -8.f}, 3);
    // No loading runs in this scene, so the bar is simply set full once.
    bar->setValue(1.f);
    // Built without an action of its own; the name is one that DeclareNames lists for
    // ImmersiveLoadingPanel, so the two must stay in step.
    UB::button(bottom, "continue", "Continue", {170.f, 50.f}, UB::ACCENT, nullptr, {250.f, 0.f}, 4);
    auto* panel = panelObj->addComponent<ImmersiveLoadingPanel>();
    // Long enough for a tester to see the button arrive.
    panel->continueDelaySeconds = 2.f;
    return panel;
}
} // namespace

void AdTestScene::Register(eng::Engine& engine) { engine.registerScene(SceneName, &Build); }

// These lists repeat the node names given in Build and the two panel builders; renaming a node
// there means changing its entry here as well.
void AdTestScene::DeclareNames() {
    eng::UINames::declare("UIAdTest", {"btToolkitInterstitial", "btLoadingAd", "btCanvasInterstitial", "btBack", "status", "message"});
    eng::UINames::declare("ImmersiveInterstitialPanel", {"close", "countdown", "bg"});
    eng::UINames::declare("ImmersiveLoadingPanel", {"continue", "bg"});
}

void AdTestScene::Build(eng::Engine& engine) {
    // Comes first because the scene builds no inventory or overlay manager itself; UIAdTest only
    // reaches them through their Instance() pointers.
    AdsBootstrap::Ensure();
    DeviceUtil::Init();
    eng::Object* cam = engine.createObject("Main Camera");
    auto* camera = cam->addComponent<eng::Camera>();
    camera->clearFlags = eng::CameraClearFlags::SolidColor;
    camera->backgroundColor = eng::Color(0.05f, 0.06f, 0.09f, 1.f);

    eng::UIRoot* root = UB::root(engine, "AdTestUI", SCREEN_ORDER);
    eng::Object* screen = UB::node(&root->object(), "UIAdTest");
    // At 2400 by 480 the backdrop is a 5:1 strip, so it fills wide screens without the
    // FullScreenAdaptor the panels use.
    eng::UISprite* back = UB::sprite(screen, "backdrop", {2400.f, 480.f}, eng::Color::white(), {0, 0}, 0);
    back->gradient = true;
    back->gradientTop = eng::Color(0.13f, 0.17f, 0.26f, 1.f);
    back->gradientBottom = eng::Color(0.05f, 0.06f, 0.1f, 1.f);
    UB::label(screen, "title", "AD TEST SCENE", 30, UB::TEXT, {0.f, 205.f}, 2, true);
    UB::label(screen, "subtitle", "The toolkit interstitial and loading-screen ad over the live ad slots", 16, UB::TEXT_DIM,
              {0.f, 176.f}, 2);

    // Added before the buttons because their lambdas capture this pointer; the labels and panels
    // are filled in afterwards.
    auto* ui = screen->addComponent<UIAdTest>();
    eng::UISprite* card = UB::roundedPanel(screen, "buttons", {300.f, 290.f}, UB::PANEL_TOP, UB::PANEL_BOTTOM, {-170.f, 10.f}, 1);
    eng::Object* c = &card->object();
    UB::button(c, "btToolkitInterstitial", "Toolkit interstitial", {260.f, 52.f}, UB::ACCENT, [ui] { ui->ShowToolkitInterstitial(); },
               {0.f, 102.f}, 3);
    UB::button(c, "btLoadingAd", "Loading-screen ad", {260.f, 52.f}, UB::ACCENT, [ui] { ui->ShowLoadingAd(); }, {0.f, 36.f}, 3);
    UB::button(c, "btCanvasInterstitial", "Game's interstitial", {260.f, 52.f}, UB::SECONDARY, [ui] { ui->ShowCanvasInterstitial(); },
               {0.f, -30.f}, 3);
    UB::button(c, "btBack", "Back to the menu", {260.f, 52.f}, UB::SECONDARY, [ui] { ui->BackToMenu(); }, {0.f, -102.f}, 3);

    // Mirrors the button card: this one spans x 20 to 320 and the other -320 to -20, with 40 units
    // between them.
    eng::UISprite* info = UB::roundedPanel(screen, "slots", {300.f, 290.f}, UB::PANEL_TOP, UB::PANEL_BOTTOM, {170.f, 10.f}, 1);
    UB::label(&info->object(), "slotsTitle", "Slots", 20, UB::TEXT, {0.f, 118.f}, 3, true);
    ui->status = UB::label(&info->object(), "status", "", 15, UB::TEXT, {-130.f, 95.f}, 3);
    // Pivots on the top left corner, so the text grows right and down from a fixed point as
    // RefreshStatus adds lines.
    ui->status->pivot = {0.f, 1.f};
    ui->message = UB::label(screen, "message", "", 15, UB::TEXT_DIM, {0.f, -152.f}, 2);

    ui->interstitial = buildInterstitial(engine);
    // The name of what is on screen, on a tag above every ad (the ad covers most of a wide screen).
    eng::UIRoot* tagRoot = UB::root(engine, "AdTestCaptionUI", CAPTION_ORDER);
    eng::UISprite* tag = UB::roundedPanel(&tagRoot->object(), "caption", {190.f, 30.f}, eng::Color(0.f, 0.f, 0.f, 0.75f),
                                          eng::Color(0.f, 0.f, 0.f, 0.75f), {0.f, 222.f}, 0, 10, false);
    ui->captionLabel = UB::label(&tag->object(), "text", "", 15, UB::TEXT, {0, 0}, 2, true);
    ui->caption = &tag->object();
    // Hidden until update() finds a panel to name.
    ui->caption->setActive(false);
    ui->loading = buildLoading(engine);
}

void UIAdTest::awake() { instance = this; }

void UIAdTest::onDestroy() {
    // Clears the pointer only if it is still this object's, so a newer screen that has already set
    // it keeps it.
    if (instance == this) instance = nullptr;
    // The overlay manager outlives the scene, so without this the banner would stay up over the
    // next one.
    DEZOverlayAds::HideOverlayAd(DEZOverlayAds::OverlayMain);
}

// Asks each toolkit panel whether it lets the back key through, not whether it is showing as the
// caption does. A panel that was not built does not count as up.
bool UIAdTest::AnyPanelShowing() const {
    return (interstitial && !interstitial->CanOnBack()) || (loading && !loading->CanOnBack()) || DEZOverlayAds::IsInterstitialShowing();
}

void UIAdTest::Say(const std::string& text) {
    if (message) message->setText(text);
}

void UIAdTest::ShowToolkitInterstitial() {
    if (!interstitial) return;
    // The callback captures this component and runs when the panel closes, so the component must
    // still exist then. If Show refuses because the panel is already up, the message is left as it
    // was.
    if (interstitial->Show([this] { Say("Toolkit interstitial closed"); }))
        Say(fmt::format("Toolkit interstitial up: close in {:.0f} s", interstitial->closeDelaySeconds));
    else if (!interstitial->IsShowing())
        Say("The interstitial slot has no ad ready yet");
}

void UIAdTest::ShowLoadingAd() {
    if (!loading) return;
    // The home banner steps aside while the loading screen covers it.
    DEZOverlayAds::HideOverlayAd(DEZOverlayAds::OverlayMain);
    // Without this, update() would put the banner back as soon as it found the slot ready again.
    _bannerWanted = false;
    const bool shown = loading->Show([this] {
        _bannerWanted = true;
        Say("Loading-screen ad closed");
    });
    if (shown) Say("Loading-screen ad up: continue after the delay");
    else if (!loading->IsShowing()) Say("The loading slot has no ad ready yet");
}

void UIAdTest::ShowCanvasInterstitial() {
    // Takes the same entry point as the resume interstitial, so the tester sees the game's own
    // path at work.
    if (DEZOverlayAds::ShowInterstitial([this] { Say("Game's interstitial closed"); })) Say("Game's interstitial up");
    else if (!DEZOverlayAds::IsInterstitialShowing()) Say("The interstitial slot has no ad ready yet");
}

void UIAdTest::BackToMenu() {
    // Checked here as well as in update(), because the button calls this directly.
    if (AnyPanelShowing()) return;
    if (eng::Engine* e = eng::Engine::current()) e->loadScene("MainMenu");
}

void UIAdTest::RefreshStatus() {
    ImmersiveAdInventory* inventory = ImmersiveAdInventory::Instance();
    ImmersiveOverlayMgr* overlay = ImmersiveOverlayMgr::Instance();
    std::string text;
    for (const char* slot : SLOTS) {
        // The first match wins: a slot that is both showing and ready reads "showing", and
        // "loading" is the remainder, neither showing nor ready. Without an overlay manager the
        // readiness test still runs.
        const char* state = !inventory ? "no inventory"
                            : overlay && overlay->IsShowing(slot) ? "showing"
                            : inventory->IsReady(slot)           ? "ready"
                                                                 : "loading";
        text += fmt::format("{}\n    {}\n", slot, state);
    }
    text += fmt::format("\ninterstitial UI: {}", interstitial ? interstitial->InterstitialUiMissingReason() : "none built");
    if (status) status->setText(text);
}

void UIAdTest::update() {
    // Unscaled time keeps the status refreshing when the game's time scale is changed or zero.
    _statusTimer -= object().engine().time().unscaledDeltaTime();
    if (_statusTimer <= 0.f) {
        // The timer starts at 0, so the first frame refreshes at once. It is set rather than added
        // to, so a long frame causes one refresh and not a burst.
        _statusTimer = 0.25f;
        RefreshStatus();
    }
    // When several are up, the earlier one in this chain names the tag.
    const char* showing = interstitial && interstitial->IsShowing() ? "Toolkit interstitial"
                          : loading && loading->IsShowing()         ? "Toolkit loading-screen ad"
                          : DEZOverlayAds::IsInterstitialShowing()  ? "The game's interstitial"
                                                                    : nullptr;
    if (caption && caption->activeSelf() != (showing != nullptr)) caption->setActive(showing != nullptr);
    if (showing && captionLabel && captionLabel->text() != showing) captionLabel->setText(showing);
    // The live home banner, as on the home page, whenever nothing covers it.
    ImmersiveOverlayMgr* overlay = ImmersiveOverlayMgr::Instance();
    // Tests readiness first because ShowOverlayAd logs a warning for a slot that is not ready, and
    // this runs every frame.
    if (_bannerWanted && overlay && !overlay->IsShowing(DEZOverlayAds::OverlayMain) && overlay->IsReady(DEZOverlayAds::OverlayMain))
        DEZOverlayAds::ShowOverlayAd(DEZOverlayAds::OverlayMain);
    // The back key leaves the scene, never while a panel holds the screen.
    if (eng::Input::backKeyDown() && !AnyPanelShowing()) BackToMenu();
}
