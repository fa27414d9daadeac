/*
 * Checks the value logic below the inventory: the preset table, label parsing and matching, ratio
 * text, load error records and config defaults. No engine is run, and the functions are called
 * directly with edge values such as bad indices, empty lists and null pointers. Only the display
 * record test needs a network and an ad, which it builds by hand to make an aspect query fail.
 */
#include "engine/core/Log.h"
#include "game/immersiveads/ImmersiveAdConfig.h"
#include "game/immersiveads/ImmersiveAdAspectRatios.h"
#include "game/immersiveads/ImmersiveAdLoadEventInfoUtil.h"
#include "game/immersiveads/ImmersiveAdText.h"
#include "sdk/mobileads/ScriptedAdNetwork.h"

#include <gtest/gtest.h>

using P = ImmersiveAdAspectRatioPreset;
using R = ImmersiveAdAspectRatios;

TEST(AspectRatios, TableOrderNamesAndRatios) {
    ASSERT_EQ(R::Presets.size(), 11u);
    // The enum value, the size table and the display names share one index, so inserting a preset
    // in just one of them breaks this loop.
    for (int i = 0; i < R::COUNT; ++i) {
        auto [w, h] = R::GetSize(i);
        EXPECT_EQ(fmt::format("{}:{}", w, h), R::DisplayNames[static_cast<size_t>(i)]);
        EXPECT_EQ(R::Label(static_cast<P>(i)), R::DisplayNames[static_cast<size_t>(i)]);
    }
    // 364 / 45 is 8.0889.
    EXPECT_NEAR(R::GetAspect(P::Ratio364x45), 8.089f, 0.001f);
    EXPECT_EQ(R::ToApi(P::Ratio97x25), (mobileads::NativeAdAspectRatio{97, 25}));
}

TEST(AspectRatios, InvalidIndexFallsBackToSquareWithAWarning) {
    eng::Log::setStderrEnabled(false);
    eng::LogCapture log;
    // Valid indices run from 0 to 10, so these are the first values outside on either side.
    for (int bad : {11, -1}) EXPECT_EQ(R::GetSize(bad), (std::pair<int, int>{1, 1}));
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "[ImmersiveAdAspectRatios] 无效索引 11，回退 1:1 (index=2)。"));
    EXPECT_EQ(R::ToApi(42), (mobileads::NativeAdAspectRatio{1, 1}));
}

TEST(AspectRatios, DedupAndScreenOrdering) {
    // The first occurrence keeps its place, since list order decides the order of loading.
    EXPECT_EQ(R::DedupPresets({P::Ratio16x5, P::Ratio1x1, P::Ratio16x5}), (std::vector<P>{P::Ratio16x5, P::Ratio1x1}));
    // An empty list still yields one aspect, so a request always has something to ask for.
    EXPECT_EQ(R::DedupPresets({}), (std::vector<P>{P::Ratio1x1}));
    EXPECT_EQ(R::ToApiList({P::Ratio32x5, P::Ratio32x5}).size(), 1u);
    // 2400 × 1080 ≈ 2.222.
    EXPECT_EQ(R::OrderByScreenProximity({P::Ratio16x5, P::Ratio32x5, P::Ratio1x1}, 2400.f / 1080.f),
              (std::vector<P>{P::Ratio16x5, P::Ratio1x1, P::Ratio32x5}));
    // Equal distance keeps list order.
    EXPECT_EQ(R::OrderByScreenProximity({P::Ratio32x10, P::Ratio16x5}, 3.f), (std::vector<P>{P::Ratio32x10, P::Ratio16x5}));
    // A screen ratio of 0 is unusable, so the de-duplicated list order stands. Sorting by distance
    // from 0 would have put 1:1 first.
    EXPECT_EQ(R::OrderByScreenProximity({P::Ratio32x5, P::Ratio1x1, P::Ratio32x5}, 0.f), (std::vector<P>{P::Ratio32x5, P::Ratio1x1}));
}

TEST(AspectRatios, LabelsPreferTheRequestedLabelThatFits) {
    // The preferred text is the comma-separated list that was requested; an empty expectation
    // means no label can be given.
    struct Case {
        float ratio;
        std::optional<std::string> preferred;
        std::optional<std::string> expected;
    };
    // 16:5 and 32:10 are both 3.2, so only the preferred text can tell them apart, and without it
    // the table's 16:5 wins. For 3.3, the label 32:5 (6.4) is too far off and is passed over for
    // 32:10. A ratio of zero or less gets no label, even when one is preferred.
    const Case cases[] = {
        {3.2f, "32:10", "32:10"},
        {3.2f, std::nullopt, "16:5"},
        {3.2f, "", "16:5"},
        {3.3f, "32:5,32:10", "32:10"},
        {3.3f, " 6:5 , 32:10 ", "32:10"},  // pieces are trimmed
        {3.2f, "junk,1:1", "16:5"},        // nothing fits: the nearest preset
        {1.21f, std::nullopt, "6:5"},
        {0.f, "1:1", std::nullopt},
        {-2.f, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(R::LabelFromAspectRatio(c.ratio, c.preferred), c.expected) << c.ratio << " " << c.preferred.value_or("<none>");
    // With -1 as the last argument, even an exact match is refused.
    EXPECT_EQ(R::FirstMatchingPreferredLabel(3.2f, "32:10", -1.f), std::nullopt);
}

TEST(AspectRatios, ParsesLabels) {
    for (const char* bad : {":5", "5:", "5:0", "a:b", "", "55", "5:-2", "99999999999:1"}) {
        // Starts at a value no label here gives, to prove that a failed parse sets the output to
        // 0. The last label is refused because its left number doesn't fit an int.
        float r = 7.f;
        EXPECT_FALSE(R::TryParseLabelRatio(std::string(bad), r)) << bad;
        EXPECT_EQ(r, 0.f);
    }
    float r = 0.f;
    EXPECT_FALSE(R::TryParseLabelRatio(std::nullopt, r));
    ASSERT_TRUE(R::TryParseLabelRatio(std::string("364:45"), r));
    EXPECT_NEAR(r, 8.089f, 0.001f);
    ASSERT_TRUE(R::TryParseLabelRatio(std::string(" +16 : 5 "), r));
    EXPECT_FLOAT_EQ(r, 3.2f);
    // A negative left side is accepted although "5:-2" is refused: only the right side has to be
    // above zero.
    ASSERT_TRUE(R::TryParseLabelRatio(std::string("-1:2"), r));
    EXPECT_FLOAT_EQ(r, -0.5f);
}

TEST(AspectRatios, RatioText) {
    // Rounded to at most three decimals, with trailing zeros and a bare point dropped.
    EXPECT_EQ(ImmersiveAdText::Ratio(2400.f / 1080.f), "2.222");
    EXPECT_EQ(ImmersiveAdText::Ratio(3.2f), "3.2");
    EXPECT_EQ(ImmersiveAdText::Ratio(1.f), "1");
    EXPECT_EQ(ImmersiveAdText::Ratio(0.f), "0");
    EXPECT_EQ(ImmersiveAdText::Float(0.1f), "0.1");
    EXPECT_EQ(ImmersiveAdText::Float(60.f), "60");
}

TEST(LoadEventInfoUtil, ErrorLabelsAndErrors) {
    const std::pair<int, const char*> labels[] = {{0, "internal"}, {1, "invalid_request"}, {2, "network"}, {3, "no_fill"},
                                                  {7, "code_7"},   {-1, "unknown"},         {-9, "unknown"}};
    // Codes without a name of their own keep their number, as in code_7, while negative ones all
    // become "unknown".
    for (auto [code, label] : labels) EXPECT_EQ(ImmersiveAdLoadEventInfoUtil::ErrorCodeLabel(code), label);

    ImmersiveAdLoadEventInfo info;
    mobileads::LoadAdError err{2, "offline"};
    ImmersiveAdLoadEventInfoUtil::ApplyLoadError(&info, &err);
    EXPECT_EQ(info.errorCode, 2);
    EXPECT_EQ(info.errorMessage, "offline");
    EXPECT_EQ(info.error, "2: offline");
    mobileads::LoadAdError silent{3, ""};
    // The same record is filled again, so the empty message must overwrite "offline" rather than
    // leave it standing.
    ImmersiveAdLoadEventInfoUtil::ApplyLoadError(&info, &silent);
    EXPECT_EQ(info.errorMessage, "");
    EXPECT_EQ(info.error, "3: ");
    ImmersiveAdLoadEventInfoUtil::ApplyLoadError(&info, nullptr);
    // A failure without an error object still gives a complete record, with the code -1 that also
    // marks an unset one.
    EXPECT_EQ(info.errorCode, -1);
    EXPECT_EQ(info.errorMessage, "unknown");
    EXPECT_EQ(info.error, "unknown");
    ImmersiveAdLoadEventInfoUtil::ApplyLoadError(nullptr, &err);  // nothing to fill, no crash
}

TEST(LoadEventInfoUtil, DisplayRecordsFromTheLoadContextAndTheAd) {
    auto network = std::make_shared<mobileads::ScriptedAdNetwork>();
    mobileads::AdLoadRequestInfo req;
    req.adUnitId = "unit-1";
    auto creative = std::make_shared<mobileads::AdCreative>();
    creative->aspect = {32, 10};
    // Built directly rather than loaded, so its 32:10 creative is the only source of the ratio.
    auto ad = std::make_shared<mobileads::ImmersiveDisplayAd>(network, req, creative, mobileads::AdValue{}, mobileads::AdEventHandlers{});

    ImmersiveAdLoadEventInfo ctx;
    ctx.adUnitId = "ctx-unit";
    ctx.requestedAspects = "32:10";
    // The context has no loaded aspect yet, so the ratio comes from the ad (32 / 10 = 3.2) and the
    // requested text picks 32:10 over the equal 16:5. The ad unit falls back to the context.
    auto fromAd = ImmersiveAdLoadEventInfoUtil::BuildDisplayEventInfo(std::string("s"), std::nullopt, ad, &ctx);
    EXPECT_EQ(fromAd->aspect, "32:10");
    EXPECT_FLOAT_EQ(fromAd->aspectRatio, 3.2f);
    EXPECT_EQ(fromAd->adUnitId, "ctx-unit");

    ctx.loadedAspect = "16:5";
    ctx.loadedAspectRatio = 3.2f;
    // Without an ad the context's loaded values are used, and an ad unit passed in wins over the
    // context's.
    auto fromCtx = ImmersiveAdLoadEventInfoUtil::BuildDisplayEventInfo(std::string("s"), std::string("given"), nullptr, &ctx);
    EXPECT_EQ(fromCtx->aspect, "16:5");
    EXPECT_EQ(fromCtx->adUnitId, "given");

    // A record comes back even when nothing is known, so callers need not test the pointer.
    auto bare = ImmersiveAdLoadEventInfoUtil::BuildDisplayEventInfo(std::nullopt, std::nullopt, nullptr, nullptr);
    EXPECT_FALSE(bare->aspect);
    EXPECT_EQ(bare->aspectRatio, 0.f);

    // A failing aspect query gives no value rather than an error.
    network->throwOn("unit-1", mobileads::AdOperation::GetAspectRatio);
    EXPECT_EQ(ImmersiveAdLoadEventInfoUtil::ResolveLoadedAspectLabel(ad, std::nullopt), std::nullopt);
    EXPECT_EQ(ImmersiveAdLoadEventInfoUtil::ResolveLoadedAspectRatio(ad), 0.f);
    EXPECT_EQ(ImmersiveAdLoadEventInfoUtil::ResolveLoadedAspectRatio(nullptr), 0.f);
}

TEST(AdConfig, DefaultsAndProperties) {
    ImmersiveAdConfig c;
    EXPECT_EQ(c.adType, ImmersiveAdType::SCENE_3D);
    EXPECT_EQ(c.aspectRatios, (std::vector<P>{P::Ratio1x1}));
    // The pause between two aspects of one walk; the inventory's list order test sees it as its 2
    // s gaps.
    EXPECT_FLOAT_EQ(c.aspectLoadFailNextSeconds, 2.f);
    EXPECT_FALSE(c.IsOverlayType());
    EXPECT_FALSE(c.UsesSequentialAspectLoad());
    c.adType = ImmersiveAdType::UI_CANVAS;
    EXPECT_TRUE(c.IsOverlayType());
    // Every mode but None tries one aspect per request; None offers the whole list at once.
    for (auto m : {ImmersiveAspectLoadMode::ScreenPriority, ImmersiveAspectLoadMode::ListOrder, ImmersiveAspectLoadMode::DebugCycle}) {
        c.aspectLoadMode = m;
        EXPECT_TRUE(c.UsesSequentialAspectLoad());
    }
}
