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
    // Only a 2xx acknowledges: a redirect is neither followed nor taken as delivery.
    RawLoopbackServer toFile("HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    RawLoopbackServer moved("HTTP/1.1 301 Moved Permanently\r\nLocation: " + server.url() +
                            "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    RawLoopbackServer serverError("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    RawLoopbackServer noContent("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
    struct Case { const char* name; std::string url; bool accepted; };
    const Case cases[] = {
        {"garbage reply", garbage.url(), false},
        {"connection closed", hangUp.url(), false},
        {"200 with a garbage body", badStatus.url(), true},  // the body is ignored
        {"302 to file://", toFile.url(), false},
        {"301 to the real server", moved.url(), false},
        {"500", serverError.url(), false},
        {"204", noContent.url(), true},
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
    EXPECT_EQ(server.requestCount(), 0) << "the 301 was not followed";
}

// A headless run's engine clock races far ahead of the wall clock; the retry spacing must not
// follow it, or a dead endpoint is hammered thousands of times a second.
TEST_F(UploadTest, RetrySpacingFollowsTheWallClockNotTheEngines) {
    RawLoopbackServer dead("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    AppAnalyticsCollector::SetEndpoint(dead.url());
    double wall = 100;
    AppAnalyticsCollector::SetClockForTests([&] { return wall; });
    collect(0, 12);
    advance(0.55);  // the loop's poll wakes on game time
    ASSERT_TRUE(pumpUntil([&] { return dead.connections() >= 1 && !AppAnalyticsCollector::IsUploading(); }));
    advance(600);  // ten minutes of engine time, no wall time at all
    pumpBriefly();
    EXPECT_EQ(dead.connections(), 1);
    wall += 5.1;
    advance(0.6);
    ASSERT_TRUE(pumpUntil([&] { return dead.connections() >= 2 && !AppAnalyticsCollector::IsUploading(); }));
    EXPECT_EQ(dead.connections(), 2);
    EXPECT_EQ(pendingNs(), range(0, 12));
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
    // The journal replays to the same queue: cap drops and the acknowledgement line up.
    EXPECT_EQ(fileLines(), std::vector<std::string>(AppAnalyticsCollector::PendingEvents().begin(),
                                                     AppAnalyticsCollector::PendingEvents().end()));
}

// An acknowledged batch is a record in the journal, so a kill afterwards never brings it back;
// a kill while a batch is in flight (or before its record is whole) sends only that batch again.
TEST_F(UploadTest, KillAfterAnAcknowledgementResendsOnlyTheBatchInFlight) {
    AppAnalyticsCollector::SetEndpoint("");
    collect(0, 12);
    AppAnalyticsCollector::SetEndpoint(server.url());
    server.setStallSeconds(0.3f);
    AppAnalyticsCollector::RequestFlush();
    ASSERT_TRUE(pumpUntil([&] { return log.contains("batch POST ok"); }));
    ASSERT_TRUE(pumpUntil([] { return AppAnalyticsCollector::IsUploading(); }));  // 10 and 11 in flight
    const auto raw = rawFileLines();
    ASSERT_EQ(raw.size(), 13u);
    EXPECT_EQ(raw.back(), "#ack 10");
    // Killed now: the next run has exactly the batch that was in flight.
    resetRun();
    newEngine();
    AppAnalyticsCollector::SetEndpoint("");
    AppAnalyticsCollector::RequestFlush();
    EXPECT_EQ(pendingNs(), range(10, 2));
    // An acknowledgement torn by a kill counts as not written: its batch goes again.
    writeRawFile(rawFileText() + "#ack 2");
    resetRun();
    AppAnalyticsCollector::SetEndpoint("");
    AppAnalyticsCollector::RequestFlush();
    EXPECT_EQ(pendingNs(), range(10, 2));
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
