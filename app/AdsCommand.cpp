// Ad start-up before the first scene: the SDK backend registers itself with the ads facade and
// the ads bootstrap's template becomes loadable, so the main menu's AdsBootstrap::Ensure() finds
// it. Headless runs have no GPU; the SDK measures ads by camera projections alone, so immersive
// ads run there too unless --no-headless-ads says otherwise. In a window, a click on a house ad
// opens its link in the user's browser; headless runs only log the link.
#include "app/AppCommand.h"

#include <cstdio>
#include "game/adplacement/AdPlacementScene.h"
#include "game/adplacement/AdTestScene.h"
#include "game/immersiveads/AdsBootstrapTemplate.h"
#include "game/immersiveads/ImmersiveInGameDisplayAdDebugOverlay.h"
#include "engine/render/ImageFile.h"
#include "game/immersiveads/ImmersiveAdAspectRatios.h"
#include "sdk/mobileads/CreativeArt.h"
#include "sdk/mobileads/DesktopLinkOpener.h"
#include "sdk/mobileads/HouseAdNetwork.h"
#include "sdk/mobileads/MobileAds.h"

namespace {

class AdsCommand : public AppCommand {
public:
    void addOptions(CLI::App& app) override {
        app.add_flag("--no-headless-ads", _noHeadlessAds, "In --headless runs, leave immersive ads off (no display surface)");
        app.add_flag("--ads-debug", _adsDebug, "Show the ad debug panel from the start (F4 toggles it in the window)");
        app.add_option("--ads-contact-sheet", _sheet, "Write every house creative at every ad aspect to this PNG and exit");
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
    std::string _sheet;

public:
    bool takesOverRun() const override { return !_sheet.empty(); }
    int run(AppContext&) override {
        mobileads::HouseAdNetwork house;
        if (house.creatives().empty()) {
            std::fprintf(stderr, "veldrane: no house creatives to draw\n");
            return 2;
        }
        std::vector<std::pair<int, int>> aspects;
        for (const auto& size : ImmersiveAdAspectRatios::Presets) aspects.push_back(size);
        const eng::TexturePtr sheet = mobileads::CreativeArt::contactSheet(house.creatives(), aspects);
        if (!eng::ImageFile::writePNG(_sheet, sheet->width(), sheet->height(), sheet->pixels())) {
            std::fprintf(stderr, "veldrane: cannot write %s\n", _sheet.c_str());
            return 1;
        }
        std::printf("%s: %zu creatives at %zu aspects\n", _sheet.c_str(), house.creatives().size(), aspects.size());
        return 0;
    }
};

VELDRANE_APP_COMMAND(AdsCommand);

} // namespace
