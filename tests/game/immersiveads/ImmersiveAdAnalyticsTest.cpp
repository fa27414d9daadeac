/*
 * Checks how ad load and display records turn into analytics events and console lines. Most tests
 * call the Track methods directly on a component with no inventory around, then read back the
 * collector's pending queue as JSON or search the captured log. The last one goes the whole way,
 * with events flowing from a live inventory through the subscription into the queue. The base
 * component writes only to the console, while the custom one fills the queue.
 */
#include "AdsTestFixture.h"

#include "game/immersiveads/ImmersiveAdAnalyticsCustom.h"

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

class AdAnalyticsTest : public AdsTest {
protected:
    // Reading does not empty the queue, so a later call returns the earlier events again and sizes
    // are totals since the test began. Parsing into ordered JSON keeps the written key order,
    // which the field order check needs.
    std::vector<Json> collected() {
        std::vector<Json> out;
        for (const std::string& line : AppAnalyticsCollector::PendingEvents()) out.push_back(Json::parse(line));
        return out;
    }
    static std::vector<std::string> keys(const Json& j) {
        std::vector<std::string> k;
        for (auto& [key, v] : j.items()) k.push_back(key);
        return k;
    }
    ImmersiveAdAnalyticsCustom* custom() { return e().createObject("Analytics")->addComponent<ImmersiveAdAnalyticsCustom>(); }
    // A negative index describes a batch request, with mode None and the attempt reported as
    // "batch". An index from 0 up describes one step of a list: index 0 of 3 is reported as "1/3".
    static ImmersiveAdLoadEventInfo loadInfo(std::optional<std::string> aspects, int index, int total) {
        ImmersiveAdLoadEventInfo i;
        i.adName = "overlay_main";
        i.adUnitId = "house-overlay-main";
        i.aspectLoadMode = index < 0 ? ImmersiveAspectLoadMode::None : ImmersiveAspectLoadMode::ListOrder;
        i.requestedAspects = std::move(aspects);
        i.aspectAttemptIndex = index;
        i.aspectTotal = total;
        return i;
    }
};

TEST_F(AdAnalyticsTest, LoadEventsCarryTheirFieldsInOrder) {
    auto* a = custom();
    // Two labels are requested, but the event's aspect field carries just the first, 16:5.
    auto request = loadInfo("16:5,32:5", -1, 2);
    a->TrackLoadRequested(&request);
    auto success = loadInfo("16:5", 0, 3);
    success.loadedAspect = "16:5";
    success.loadedAspectRatio = 3.2f;
    a->TrackLoadSucceeded(&success);
    auto ev = collected();
    ASSERT_EQ(ev.size(), 2u);
    const std::vector<std::string> ownKeys = {"event_name", "ad_unit_id", "ad_name", "aspect", "aspect_mode",
                                              "attempt",    "error_code", "error_type", "loaded_aspect"};
    auto k = keys(ev[0]);
    // Only the first nine keys are compared, as further fields may follow the event's own.
    EXPECT_EQ(std::vector<std::string>(k.begin(), k.begin() + 9), ownKeys);
    EXPECT_EQ(ev[0]["event_name"], "immersive_ad_load_request");
    EXPECT_EQ(ev[0]["aspect"], "16:5");
    EXPECT_EQ(ev[0]["aspect_mode"], "None");
    EXPECT_EQ(ev[0]["attempt"], "batch");
    EXPECT_EQ(ev[0]["error_code"], -1);
    EXPECT_EQ(ev[0]["error_type"], "unknown");
    EXPECT_EQ(ev[0]["loaded_aspect"], "");
    EXPECT_FALSE(ev[0].contains("error_message"));
    EXPECT_EQ(ev[1]["event_name"], "immersive_ad_load_success");
    EXPECT_EQ(ev[1]["attempt"], "1/3");
    EXPECT_EQ(ev[1]["aspect_mode"], "ListOrder");
    EXPECT_EQ(ev[1]["loaded_aspect"], "16:5");
    // A success has no error code set, so it reports the same -1 as a request does.
    EXPECT_EQ(ev[1]["error_code"], -1);
}

TEST_F(AdAnalyticsTest, FailuresCarryCodeTypeAndACutMessage) {
    auto* a = custom();
    // Index 1 of 3 becomes "2/3", and the empty aspect text is reported as "unknown", just like a
    // missing one.
    auto fail = loadInfo("", 1, 3);
    fail.errorCode = 2;
    fail.errorMessage = std::string(600, 'x');
    a->TrackLoadFailed(&fail);
    // A message cut at 512 characters never splits a character.
    auto wide = loadInfo(std::nullopt, -1, 1);
    wide.errorCode = 7;
    wide.errorMessage = std::string(511, 'y') + "广告";
    a->TrackLoadFailed(&wide);
    auto silent = loadInfo("1:1", -1, 1);
    // The message is left unset here, which must drop the error_message key rather than send an
    // empty one.
    silent.errorCode = 3;
    a->TrackLoadFailed(&silent);
    auto ev = collected();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0]["event_name"], "immersive_ad_load_fail");
    EXPECT_EQ(ev[0]["aspect"], "unknown");
    EXPECT_EQ(ev[0]["attempt"], "2/3");
    EXPECT_EQ(ev[0]["error_code"], 2);
    EXPECT_EQ(ev[0]["error_type"], "network");
    EXPECT_EQ(ev[0]["error_message"].get<std::string>(), std::string(512, 'x'));
    EXPECT_EQ(ev[1]["aspect"], "unknown");
    EXPECT_EQ(ev[1]["error_type"], "code_7");
    // The limit counts characters, not bytes: 511 letters plus one three-byte character make 512
    // characters in 514 bytes. The second wide character is the 513th and is cut whole.
    EXPECT_EQ(ev[1]["error_message"].get<std::string>(), std::string(511, 'y') + "广");
    EXPECT_EQ(ev[2]["error_type"], "no_fill");
    EXPECT_FALSE(ev[2].contains("error_message"));
}

TEST_F(AdAnalyticsTest, DisplayEventsAndPaidValues) {
    auto* a = custom();
    // The missing ad unit is sent as "unknown", so the key is present either way.
    ImmersiveAdEventInfo info{std::string("scene_garage"), std::nullopt, std::string("16:5"), 3.2f};
    a->TrackImpression(&info);
    a->TrackClicked(&info);
    mobileads::AdValue value{2100, "USD", mobileads::AdValuePrecision::Estimated};
    a->TrackPaid(&info, &value);
    // Without a value the paid event is still sent, but it lacks the currency and value_micros
    // keys.
    a->TrackPaid(&info, nullptr);
    a->TrackImpression(nullptr);
    auto ev = collected();
    // Five calls give four events, because the impression with null info is dropped.
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0]["event_name"], "immersive_ad_impression");
    EXPECT_EQ(ev[0]["ad_unit_id"], "unknown");
    EXPECT_EQ(ev[0]["aspect"], "16:5");
    EXPECT_EQ(ev[1]["event_name"], "immersive_ad_click");
    EXPECT_EQ(ev[2]["event_name"], "immersive_ad_paid");
    EXPECT_EQ(ev[2]["currency"], "USD");
    EXPECT_EQ(ev[2]["value_micros"], 2100);
    EXPECT_FALSE(ev[3].contains("currency"));
    EXPECT_FALSE(ev[3].contains("value_micros"));
    EXPECT_FALSE(ev[0].contains("currency"));
}

TEST_F(AdAnalyticsTest, UploadSwitchedOffSendsNothingAndTheConsoleStaysQuiet) {
    auto* a = custom();
    // The switch silences the whole event: nothing is queued and no console line is written in its
    // place.
    a->uploadToCustom = false;
    auto request = loadInfo("1:1", -1, 1);
    a->TrackLoadRequested(&request);
    EXPECT_TRUE(collected().empty());
    EXPECT_FALSE(log->contains("[ImmersiveAdAnalytics] ad_load_request"));
}

TEST_F(AdAnalyticsTest, BaseComponentWritesConsoleLines) {
    auto* a = e().createObject("Console")->addComponent<ImmersiveAdAnalytics>();
    auto fail = loadInfo("32:5", 1, 3);
    fail.errorCode = 3;
    fail.errorMessage = "no fill";
    a->TrackLoadFailed(&fail);
    // The console line keeps the full requested list next to the one aspect delivered, where the
    // queued event shows a single label.
    auto ok = loadInfo("16:5,1:1", -1, 2);
    ok.loadedAspect = "16:5";
    ok.loadedAspectRatio = 3.2f;
    a->TrackLoadSucceeded(&ok);
    ImmersiveAdEventInfo info{std::string("s"), std::string("u"), std::string("6:5"), 1.2f};
    mobileads::AdValue value{1500, "EUR", mobileads::AdValuePrecision::Precise};
    a->TrackPaid(&info, &value);
    // A null value is written as value=null in place of currency, amount and precision.
    a->TrackPaid(&info, nullptr);
    a->TrackImpression(&info);
    EXPECT_TRUE(log->contains("[ImmersiveAdAnalytics] ad_load_fail adName=overlay_main unit=house-overlay-main aspects=32:5 attempt=2/3 "
                              "errorCode=3 errorType=no_fill errorMsg=no fill"));
    EXPECT_TRUE(log->contains("[ImmersiveAdAnalytics] ad_load_success adName=overlay_main unit=house-overlay-main requested=16:5,1:1 "
                              "loaded=16:5 loadedRatio=3.2 attempt=batch"));
    EXPECT_TRUE(log->contains("[ImmersiveAdAnalytics] ad_paid adName=s unit=u aspect=6:5 currency=EUR valueMicros=1500 precision=Precise"));
    EXPECT_TRUE(log->contains("[ImmersiveAdAnalytics] ad_paid adName=s unit=u aspect=6:5 value=null"));
    EXPECT_TRUE(log->contains("[ImmersiveAdAnalytics] ad_impression adName=s unit=u aspect=6:5 ratio=1.2"));
    // Five tracked events have left the queue empty, so the base component never uploads.
    EXPECT_TRUE(collected().empty());
}

TEST_F(AdAnalyticsTest, SubscribesWhenTheInventoryAppearsAndFollowsItsEnabledState) {
    // A static flag that would outlive the test, hence the reset on the last line. The component
    // passes it on to the collector, as the checks below show.
    ImmersiveAdAnalyticsCustom::IsTestData = true;
    auto* a = custom();
    a->logCollectedEvents = true;
    e().runFrames(3);
    // With no inventory to be found yet, the component keeps waiting instead of failing.
    EXPECT_FALSE(a->IsSubscribed());
    EXPECT_TRUE(AppAnalyticsCollector::IsTestData);
    EXPECT_TRUE(AppAnalyticsCollector::LogEventsToConsole);
    makeInitializedManager();
    auto* inv = makeInventory({slot("s", "u", {ImmersiveAdAspectRatioPreset::Ratio16x5})});
    // The preload ran at the inventory's creation, before the analytics found it.
    e().runFrames(1);
    EXPECT_TRUE(a->IsSubscribed());
    EXPECT_EQ(log->count("[ImmersiveAdAnalytics] subscribed"), 1);
    // The preload's request went out before anyone was subscribed, so a second load is needed to
    // see a request event.
    inv->Refresh("s");
    e().runUntil([&] { return inv->IsReady("s"); }, 10);
    auto ev = collected();
    // Exactly the request and success of the refreshed load; the preload adds neither.
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0]["event_name"], "immersive_ad_load_request");
    EXPECT_EQ(ev[1]["event_name"], "immersive_ad_load_success");
    EXPECT_EQ(ev[1]["loaded_aspect"], "16:5");
    EXPECT_EQ(ev[1]["is_test"], true);

    a->setEnabled(false);
    EXPECT_FALSE(a->IsSubscribed());
    inv->Refresh("s");
    e().runFrames(3);
    // The load started after disabling adds nothing to the two events already queued.
    EXPECT_EQ(collected().size(), 2u);
    ImmersiveAdAnalyticsCustom::IsTestData = false;
}
