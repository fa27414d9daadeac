// Ad start-up before the first scene: the SDK backend registers itself with the ads facade and
// the ads bootstrap's template becomes loadable, so the main menu's AdsBootstrap::Ensure() finds
// it. Headless runs have no GPU; the SDK measures ads by camera projections alone, so immersive
// ads run there too unless --no-headless-ads says otherwise. In a window, a click on a house ad
// opens its link in the user's browser; headless runs only log the link.
#include "app/AppCommand.h"
#include "game/adplacement/AdPlacementScene.h"
#include "game/adplacement/AdTestScene.h"
#include "game/immersiveads/AdsBootstrapTemplate.h"
#include "game/immersiveads/ImmersiveInGameDisplayAdDebugOverlay.h"
#include "sdk/mobileads/DesktopLinkOpener.h"
#include "sdk/mobileads/MobileAds.h"

namespace {

class AdsCommand : public AppCommand {
public:
    void addOptions(CLI::App& app) override {
        app.add_flag("--no-headless-ads", _noHeadlessAds, "In --headless runs, leave immersive ads off (no display surface)");
        app.add_flag("--ads-debug", _adsDebug, "Show the ad debug panel from the start (F4 toggles it in the window)");
        app.add_flag("--ads-test", _adsTest,
                     "Open the ad test scene instead of the main menu: the toolkit interstitial and loading-screen ad over the live slots");
    }
    int configure(AppContext& ctx) override {
        AdsBootstrapTemplate::RegisterAdsStartup();
        AdPlacementScene::Register();
        if (ctx.headless && !_noHeadlessAds) mobileads::MobileAds::SetHeadlessDisplay(true);
        if (!ctx.headless) mobileads::DesktopLinkOpener::Install();
        ImmersiveInGameDisplayAdDebugOverlay::defaultForceShow = _adsDebug;
        if (_adsTest) ctx.firstScene = AdTestScene::SceneName;
        return 0;
    }

private:
    bool _noHeadlessAds = false;
    bool _adsDebug = false;
    bool _adsTest = false;
};

VELDRANE_APP_COMMAND(AdsCommand);

} // namespace
