// Every ad slot through the real program: the ads tour script plays a new player from the home
// page to the results and back from the background, and the analytics queue must hold each
// slot's impression, in the order the screens were seen.
#include "tests/e2e/ProgramRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

namespace {

const std::filesystem::path TOUR_SCRIPT = std::filesystem::path(VELDRANE_SOURCE_DIR) / "docs/scripts/ads-tour.txt";
const std::filesystem::path TEST_SCENE_SCRIPT = std::filesystem::path(VELDRANE_SOURCE_DIR) / "docs/scripts/ads-test.txt";

// The slots of the queue's impression events, in queue order.
std::vector<std::string> impressions(const std::filesystem::path& queue) {
    std::vector<std::string> out;
    std::ifstream in(queue);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.value("event_name", "") == "immersive_ad_impression") out.push_back(j.value("ad_name", ""));
    }
    return out;
}

TEST(AdsTour, EverySlotCountsAnImpressionInTheOrderTheScreensWereSeen) {
    TempDir dir;
    const std::filesystem::path data = dir.path / "data";
    ProgramResult r = runVeldrane({"--headless", "--verbose", "--data-dir", data.string(), "--seed", "7", "--script", TOUR_SCRIPT.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);

    const std::vector<std::string> seen = impressions(data / "app_analytics_pending.jsonl");
    const std::vector<std::string> order{"overlay_main",       "scene_garage",        "overlay_loading",
                                         "overlay_playgame",   "overlay_gameresult",  "overlay_interstitial"};
    std::vector<size_t> firstAt;
    for (const std::string& slot : order) {
        auto it = std::find(seen.begin(), seen.end(), slot);
        ASSERT_NE(it, seen.end()) << "no impression for " << slot;
        firstAt.push_back(static_cast<size_t>(it - seen.begin()));
    }
    EXPECT_TRUE(std::is_sorted(firstAt.begin(), firstAt.end())) << ::testing::PrintToString(seen);
    // Only the screens that show an ad produce one: nothing but the game's six slots.
    for (const std::string& s : seen) EXPECT_NE(std::find(order.begin(), order.end(), s), order.end()) << s;

    // Each screen's owner logs its slot: the overlays, the garage's billboard, and the
    // interstitial's close button placed beside its ad.
    for (const char* line : {"[ImmersiveOverlayMgr] OnAdImpression adName=overlay_main", "[ImmersiveAdAnchor] Show adName=scene_garage",
                             "[ImmersiveAdAnchor] OnAdImpression adName=scene_garage",
                             "[ImmersiveOverlayMgr] OnAdImpression adName=overlay_loading",
                             "[ImmersiveOverlayMgr] OnAdImpression adName=overlay_playgame",
                             "[ImmersiveOverlayMgr] OnAdImpression adName=overlay_gameresult",
                             "[ImmersiveInterstitialPanelCanvas] AlignClose landscape=True",
                             "[ImmersiveOverlayMgr] OnAdImpression adName=overlay_interstitial"})
        EXPECT_NE(r.err.find(line), std::string::npos) << line;
}

// The ad test scene as a tester reaches it: both toolkit panels up and closed through their own
// buttons, the home banner live behind them, then back to the menu.
TEST(AdsTour, AdTestSceneShowsBothToolkitPanelsAndLeadsBackToTheMenu) {
    TempDir dir;
    const std::filesystem::path data = dir.path / "data";
    ProgramResult r = runVeldrane({"--headless", "--verbose", "--ads-test", "--data-dir", data.string(), "--seed", "3", "--script",
                                   TEST_SCENE_SCRIPT.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    for (const char* line : {"[ImmersiveInterstitialPanel] AlignClose landscape=True", "[ImmersiveOverlayMgr] OnAdImpression adName=overlay_main",
                             "[ImmersiveOverlayMgr] OnAdImpression adName=overlay_interstitial",
                             "[ImmersiveOverlayMgr] OnAdImpression adName=overlay_loading"})
        EXPECT_NE(r.err.find(line), std::string::npos) << line;
    for (const char* bad : {"no prefab", "missing resource", "尚未 Ready"}) EXPECT_EQ(r.err.find(bad), std::string::npos) << bad;
}

} // namespace
