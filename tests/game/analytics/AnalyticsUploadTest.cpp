// Batch uploads against a loopback ingestion server, on a manual clock.
#include "tests/engine/net/RawLoopbackServer.h"
#include "tests/game/analytics/AnalyticsFixture.h"

#include <set>

namespace {

class UploadTest : public AnalyticsFixture {
protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        ASSERT_TRUE(server.start());
        AppAnalyticsCollector::SetEndpoint(server.url());
    }
    void TearDown() override {
        AnalyticsFixture::TearDown();
        server.stop();
    }
    ingest::IngestServer server;
};

TEST_F(UploadTest, ElevenEventsGoAsTenThenOneAtOnce) {
    collect(0, 11);
    EXPECT_EQ(fileLines().size(), 11u);
    advance(0.55);  // the loop looks again every half second of game time
    ASSERT_TRUE(pumpRequests(server, 2));
    EXPECT_LT(now(), 1.0) << "the eleventh did not wait out the 5 s spacing";
    EXPECT_EQ(server.batchSizes(), (std::vector<int>{10, 1}));
    EXPECT_EQ(ns(server.events()), range(0, 11));
    EXPECT_EQ(server.lastContentType(), "application/json");
    EXPECT_TRUE(AppAnalyticsCollector::PendingEvents().empty());
    EXPECT_FALSE(fs::exists(pendingFile())) << "an empty queue deletes the file";
    EXPECT_TRUE(log.contains("[AppAnalyticsCollector] batch POST ok code=200 count=10 remaining=1"));
    EXPECT_TRUE(log.contains("[AppAnalyticsCollector] batch POST ok code=200 count=1 remaining=0"));
    pumpUntil([] { return !AppAnalyticsCollector::IsFlushLoopRunning(); });
    EXPECT_FALSE(AppAnalyticsCollector::IsFlushLoopRunning()) << "the loop ends with the queue";
}

TEST_F(UploadTest, WireFormatIsTheQueuedEventsUnderEvents) {
    collect(0, 2);
    std::vector<Json> queued;
    for (const std::string& line : AppAnalyticsCollector::PendingEvents()) queued.push_back(Json::parse(line));
    advance(5.1);
    ASSERT_TRUE(pumpRequests(server, 1));
    EXPECT_EQ(server.events(), queued) << "each event is sent exactly as it was queued";
}

TEST_F(UploadTest, SingleEventWaitsFiveSecondsAfterStart) {
    AppAnalyticsCollector::RequestFlush();  // start-up: the spacing counts from here
    advance(2);
    AppAnalyticsCollector::CollectEvent(event(7));
    advance(2.8);  // 4.8 s after start
    pumpBriefly();
    EXPECT_EQ(server.requestCount(), 0);
    advance(0.6);
    ASSERT_TRUE(pumpRequests(server, 1));
    EXPECT_EQ(ns(server.events()), std::vector<int>{7});
    EXPECT_FALSE(fs::exists(pendingFile()));
}

// A failing service is retried every 5 s with at most 10 events, and loses nothing.
TEST_F(UploadTest, FailuresRetryEveryFiveSecondsWithoutLoss) {
    for (bool down : {false, true}) {
        SCOPED_TRACE(down ? "server down" : "server answers 500");
        resetRun();
        newEngine();
        server.clear();
        log.clear();
        RawLoopbackServer probe("");
        std::string deadUrl = probe.url();
        AppAnalyticsCollector::SetEndpoint(down ? deadUrl : server.url());
        server.setFailStatus(down ? 0 : 500);
        collect(0, 25);

        auto failures = [&] { return log.count("[AppAnalyticsCollector] batch POST failed: "); };
        advance(0.55);
        ASSERT_TRUE(pumpUntil([&] { return failures() == 1 && !AppAnalyticsCollector::IsUploading(); }));
        for (int attempt = 2; attempt <= 3; ++attempt) {
            advance(4.4);
            pumpBriefly();
            EXPECT_EQ(failures(), attempt - 1) << "no attempt before 5 s have passed";
            advance(0.6);
            ASSERT_TRUE(pumpUntil([&] { return failures() == attempt && !AppAnalyticsCollector::IsUploading(); }));
        }
        if (!down) {
            EXPECT_EQ(server.batchSizes(), (std::vector<int>{10, 10, 10}));
            EXPECT_TRUE(log.contains("[AppAnalyticsCollector] batch POST failed: HTTP 500 code=500 count=10 retryAfter=5s"));
        } else {
            EXPECT_TRUE(log.contains(" code=0 count=10 retryAfter=5s"));
        }
        EXPECT_EQ(AppAnalyticsCollector::PendingEvents().size(), 25u);
        EXPECT_EQ(fileLines().size(), 25u);

        // The service comes back: everything goes out, the queue empties, the file goes.
        server.setFailStatus(0);
        AppAnalyticsCollector::SetEndpoint(server.url());
        int before = server.requestCount();
        advance(5.1);
        ASSERT_TRUE(pumpRequests(server, before + 3));
        std::vector<int> sizes = server.batchSizes();
        EXPECT_EQ(std::vector<int>(sizes.begin() + before, sizes.end()), (std::vector<int>{10, 10, 5}));
        EXPECT_EQ(ns(server.events()), range(0, 25));
        EXPECT_FALSE(fs::exists(pendingFile()));
    }
}

TEST_F(UploadTest, StalledServerTimesOutAndIsRetried) {
    AppAnalyticsCollector::SetRequestTimeoutForTests(0.3f);
    server.setStallSeconds(1.5f);
    collect(0, 10);
    advance(0.55);  // the tenth event is seen at the loop's next half-second look
    ASSERT_TRUE(pumpUntil([&] { return log.contains("[AppAnalyticsCollector] batch POST failed: "); }));
    EXPECT_TRUE(log.contains("imed out")) << "the transport error names the timeout";
    EXPECT_EQ(AppAnalyticsCollector::PendingEvents().size(), 10u);
    server.setStallSeconds(0);
    advance(5.1);
    ASSERT_TRUE(pumpUntil([] { return AppAnalyticsCollector::PendingEvents().empty(); }));
    std::set<std::string> ids;
    for (const Json& e : server.events()) ids.insert(e["event_id"].get<std::string>());
    EXPECT_EQ(ids.size(), 10u);
}

TEST_F(UploadTest, DamagedPendingLinesAreDroppedNotRetriedForever) {
    {
        std::ofstream out(pendingFile(), std::ios::binary);
        out << event(0).dump() << "\n"
            << "{\"event_name\":\"cut off\n"
            << std::string("\x00\x01\x02\xff garbage", 12) << "\n"
            << "   \n"
            << "[1,2,3]\n"
            << std::string(100000, 'x') << "\n"
            << event(1).dump() << "\n";
    }
    AppAnalyticsCollector::RequestFlush();
    advance(5.1);
    ASSERT_TRUE(pumpRequests(server, 1));
    EXPECT_EQ(ns(server.events()), (std::vector<int>{0, 1}));
    EXPECT_EQ(server.batchSizes(), std::vector<int>{2});
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "not valid JSON"));
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "not a JSON object"));
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "over the 65536 byte limit"));
    EXPECT_FALSE(log.contains("batch POST setup failed"));
    EXPECT_FALSE(fs::exists(pendingFile()));
}

TEST_F(UploadTest, DamagedLinesAloneLeaveTheRestQueued) {
    { std::ofstream(pendingFile(), std::ios::binary) << "not json\n{oops\n"; }
    AppAnalyticsCollector::RequestFlush();
    advance(5.1);
    pumpBriefly();
    EXPECT_EQ(server.requestCount(), 0) << "nothing left worth sending";
    EXPECT_TRUE(AppAnalyticsCollector::PendingEvents().empty());
    EXPECT_FALSE(fs::exists(pendingFile()));
    collect(5, 1);
    advance(5.1);
    ASSERT_TRUE(pumpRequests(server, 1));
    EXPECT_EQ(ns(server.events()), std::vector<int>{5});
}

TEST_F(UploadTest, EventsQueuedInOneRunAreUploadedByTheNext) {
    AppAnalyticsCollector::SetEndpoint("");  // this run cannot upload
    collect(0, 3);
    std::vector<std::string> queued(AppAnalyticsCollector::PendingEvents().begin(),
                                    AppAnalyticsCollector::PendingEvents().end());
    // A new process: nothing in memory, only the file.
    resetRun();
    newEngine();
    AppAnalyticsCollector::SetEndpoint(server.url());
    AppAnalyticsCollector::RequestFlush();
    EXPECT_EQ(AppAnalyticsCollector::PendingEvents().size(), 3u);
    advance(5.1);
    ASSERT_TRUE(pumpRequests(server, 1));
    ASSERT_EQ(server.events().size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(server.events()[i].dump(), queued[i]);
    EXPECT_FALSE(fs::exists(pendingFile()));
}

TEST_F(UploadTest, PausedGameHoldsADueBatch) {
    collect(0, 1);
    advance(2);
    engine->time().setTimeScale(0);
    advance(10);  // real time passes, game time does not
    pumpBriefly();
    EXPECT_EQ(server.requestCount(), 0);
    engine->time().setTimeScale(1);
    advance(0.55);
    ASSERT_TRUE(pumpRequests(server, 1));
    EXPECT_EQ(ns(server.events()), std::vector<int>{0});
}

TEST_F(UploadTest, MisbehavingServersKeepEveryEvent) {
    RawLoopbackServer garbage("\x13\x37 this is not HTTP\r\n\r\n");
    RawLoopbackServer hangUp("");
    RawLoopbackServer badStatus("HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\n\r\n{{{");
    struct Case { const char* name; std::string url; bool accepted; };
    const Case cases[] = {
        {"garbage reply", garbage.url(), false},
        {"connection closed", hangUp.url(), false},
        {"200 with a garbage body", badStatus.url(), true},  // the body is ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        newEngine();
        fs::remove(pendingFile());
        log.clear();
        AppAnalyticsCollector::SetEndpoint(c.url);
        collect(0, 10);
        advance(0.55);
        ASSERT_TRUE(pumpUntil([&] {
            return log.contains("[AppAnalyticsCollector] batch POST") && !AppAnalyticsCollector::IsUploading();
        }));
        if (c.accepted) {
            EXPECT_TRUE(AppAnalyticsCollector::PendingEvents().empty());
        } else {
            EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "[AppAnalyticsCollector] batch POST failed: "));
            EXPECT_EQ(pendingNs(), range(0, 10));
            EXPECT_EQ(fileLines().size(), 10u);
        }
    }
}

// The cap drops the oldest events while a batch of them is in flight; the acknowledgement must
// then remove only what is left of that batch, not unsent events behind it.
TEST_F(UploadTest, CapDuringAnUploadDoesNotLoseUnsentEvents) {
    AppAnalyticsCollector::SetEndpoint("");
    collect(0, 1024);
    AppAnalyticsCollector::SetEndpoint(server.url());
    server.setStallSeconds(0.2f);
    AppAnalyticsCollector::RequestFlush();  // ten or more: the first batch leaves at once
    ASSERT_TRUE(pumpUntil([] { return AppAnalyticsCollector::IsUploading(); }));
    collect(1024, 3);  // drops events 0, 1 and 2, which are in the batch
    // The next batch leaves as soon as this one is acknowledged, so look right after the first ack.
    ASSERT_TRUE(pumpUntil([&] { return log.contains("batch POST ok"); }));
    ASSERT_EQ(server.batchSizes().front(), 10);
    EXPECT_EQ(pendingNs().front(), 10) << "events 10, 11 and 12 were never sent and must stay";
    EXPECT_EQ(AppAnalyticsCollector::PendingEvents().size(), 1017u);
}

TEST_F(UploadTest, RunnerSurvivesSceneChanges) {
    engine->registerScene("A", [](eng::Engine&) {});
    engine->registerScene("B", [](eng::Engine&) {});
    engine->loadScene("A");
    collect(0, 1);
    ASSERT_NE(AppAnalyticsCollectorRunner::instance, nullptr);
    EXPECT_EQ(AppAnalyticsCollectorRunner::instance->object().name(), "AppAnalyticsCollectorRunner");
    engine->loadScene("B");
    advance(5.1);
    ASSERT_TRUE(pumpRequests(server, 1));
    EXPECT_EQ(ns(server.events()), std::vector<int>{0});
    EXPECT_EQ(AppAnalyticsCollectorRunner::Ensure(), AppAnalyticsCollectorRunner::instance);
}

} // namespace
