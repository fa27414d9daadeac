/*
 * Runs the rewarded-video panel that the gold and money wallets share. build() creates the widgets
 * and fills the wallet's fields, and show() attaches the panel, places its anchored groups and
 * calls refreshrewardVideoBt(). That method alone decides between the button with one of its two
 * backgrounds and the notice that no clips are offered. A press goes to the virtual playVideo(),
 * which the concrete wallet supplies.
 */
#include "game/frontend/UIWallet.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/UIButton.h"
#include "game/frontend/UIGoldGlitterShare.h"
#include "game/frontend/MenuLayout.h"
#include "game/gamedata/GlobalData.h"
#include "game/host/Platform.h"

void UIWallet::show() {
    MenuLayout::attachToRoot(&object());
    object().setActive(true);
    // Edge groups take their places now, so whatever looks for a button this frame (the
    // tutorial's highlight) finds it where it is drawn.
    for (eng::UIAnchor* a : object().getComponentsInChildren<eng::UIAnchor>(true)) a->apply();
    refreshrewardVideoBt();
}

void UIWallet::hide() {
    if (eng::Engine* e = eng::Engine::current()) e->destroy(&object());
}

// Works the state out again instead of just enabling the button, so if the video is no longer
// ready by the time control returns, the button stays disabled.
void UIWallet::enableControl() { refreshrewardVideoBt(); }

void UIWallet::disableControl() {
    // Only presses are blocked; the backgrounds keep their look until the next refresh.
    if (btRewardVideo) btRewardVideo->setEnabled(false);
}

// The flags are read once per call and not watched, so this has to be called again whenever
// availability changes.
void UIWallet::refreshrewardVideoBt() {
    if (!btRewardVideo) return;
    // Without a host that offers videos there is nothing to watch: the button goes altogether.
    const bool offered = Platform::canShowVideoBt();
    if (noVideo) noVideo->setActive(!offered);
    // Leaves the enabled state and backgrounds as they were. That does no harm while the button is
    // hidden, since a later call that finds videos offered sets them all.
    if (!offered) {
        btRewardVideo->object().setActive(false);
        return;
    }
    btRewardVideo->object().setActive(true);
    const bool ready = GlobalData::canPressVedioReward;
    btRewardVideo->setEnabled(ready);
    if (videoBack0) videoBack0->setActive(ready);
    if (videoBack1) videoBack1->setActive(!ready);
}

namespace {
namespace UB = eng::UIBuild;
} // namespace

// `gold` selects only looks and wording. The rewards of 1 and 100 are plain text here, each
// written in both the offer and the button label, so a changed payout needs both strings changed
// as well.
void UIWallet::build(UIWallet& wallet, bool gold) {
    eng::Object* panel = &wallet.object();
    eng::Object* content = MenuLayout::fullScreenFrame(panel, gold ? "GOLD" : "MONEY");
    const int d = MenuLayout::DEPTH_PANEL + 2;
    const eng::Color tint = gold ? eng::Color(0.45f, 0.85f, 1.f, 1.f) : eng::Color(1.f, 0.8f, 0.28f, 1.f);
    auto* card = UB::roundedPanel(content, "card", {580, 290}, UB::PANEL_TOP, UB::PANEL_BOTTOM, {0, -30}, d, 22);
    eng::Object* c = &card->object();

    // The currency, large, with a glint that comes and goes.
    UB::sprite(c, "iconGlow", {230, 230}, {tint.r, tint.g, tint.b, 0.28f}, {-170, 10}, d + 1, eng::UIArt::radialGlow(256));
    UB::sprite(c, "icon", {124, 124}, tint, {-170, 14}, d + 2, gold ? eng::UIArt::gem(256) : eng::UIArt::coin(256));
    // Starts fully transparent, with alpha 0.
    auto* glint = UB::sprite(c, "glitter", {70, 70}, {1.f, 1.f, 1.f, 0.f}, {-132, 54}, d + 3, eng::UIArt::star(128));
    auto* share = glint->object().addComponent<UIGoldGlitterShare>();
    share->startDelay = gold ? 0.3f : 0.8f;

    UB::label(c, "offer", gold ? "Free gold" : "Free money", 30, UB::TEXT, {90, 92}, d + 2, true);
    auto* text = UB::label(c, "text",
                           gold ? "Watch a short sponsor clip to the end and 1 gold is yours."
                                : "Watch a short sponsor clip to the end and 100 money is yours.",
                           18, UB::TEXT_DIM, {90, 44}, d + 2);
    text->overflow = eng::UILabel::Overflow::ResizeHeight;
    text->width = 290;

    // The handler holds a reference to the wallet, which is valid as long as the button lives
    // under the wallet's own object.
    auto* bt = UB::button(c, "btRewardVideo", "", {250, 64}, UB::ACCENT, [&wallet] { wallet.playVideo(); }, {90, -32}, d + 2);
    bt->pressedScale = 0.95f;
    eng::Object* b = &bt->object();
    // Both backgrounds are children of the button and vanish with it. build() does not choose
    // between them; the refresh in show() does.
    eng::Object* ready = UB::node(b, "videoBack0");
    UB::sprite(ready, "play", {30, 30}, UB::TEXT, {-86, 0}, d + 4, eng::UIArt::playIcon(64));
    UB::label(ready, "watch", gold ? "Watch  +1" : "Watch  +100", 22, UB::TEXT, {8, 0}, d + 4, true);
    UB::sprite(ready, "reward", {28, 28}, tint, {96, 0}, d + 4, gold ? eng::UIArt::gem(64) : eng::UIArt::coin(64));
    eng::Object* waiting = UB::node(b, "videoBack1");
    UB::label(waiting, "wait", "No video ready yet", 19, UB::TEXT, {0, 0}, d + 4, true);
    // A child of the card, not of the button whose place it takes, so it can be shown while the
    // button is inactive.
    auto* none = UB::label(c, "noVideo", "Sponsor clips are not available right now", 17, UB::TEXT_DIM, {90, -32}, d + 2, true);
    none->overflow = eng::UILabel::Overflow::ResizeHeight;
    none->width = 280;
    wallet.noVideo = &none->object();
    wallet.btRewardVideo = bt;
    wallet.videoBack0 = ready;
    wallet.videoBack1 = waiting;

    auto* tip = UB::label(c, "tip",
                          gold ? "Gold also comes with the daily bonus and with every achievement you collect."
                               : "Every race pays money, and a better finish pays more.",
                          16, UB::TEXT_DIM, {0, -112}, d + 2);
    tip->overflow = eng::UILabel::Overflow::ResizeHeight;
    tip->width = 520;
}
