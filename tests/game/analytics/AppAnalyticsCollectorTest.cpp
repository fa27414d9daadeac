// The collector's events and its on-disk queue, without uploads.
#include "engine/platform/BuildInfo.h"
#include "tests/game/analytics/AnalyticsFixture.h"

#include <csignal>
#include <regex>
#include <set>
#include <sys/wait.h>

namespace {

// The API level query and the locale override are process-wide, so they are undone here before the
// base fixture tears down. The fixture leaves the endpoint empty, which is what keeps these tests
// free of uploads.
class CollectorTest : public AnalyticsFixture {
protected:
    void TearDown() override {
        eng::BuildInfo::setApiLevelQuery({});
        eng::BuildInfo::setLocaleOverride(std::nullopt);
        AnalyticsFixture::TearDown();
    }
};

// Key order is part of the check. NewEvent puts event_name first, the producer's own fields
// follow, and CollectEvent appends the common ones, which is why ad_unit_id and ad_name sit
// between event_name and event_id.
TEST_F(CollectorTest, EventCarriesTheCommonFieldsInOrder) {
    eng::BuildInfo::setLocaleOverride("de_DE.UTF-8");
    Json e = AppAnalyticsCollector::NewEvent("immersive_ad_click");
    e["ad_unit_id"] = "unit-1";
    e["ad_name"] = "overlay_main";
    // The flag is read when an event is collected, so the first event carries is_test true and the
    // second, collected after the flag is cleared, carries false.
    AppAnalyticsCollector::IsTestData = true;
    AppAnalyticsCollector::CollectEvent(e);
    AppAnalyticsCollector::IsTestData = false;
    // A null name is accepted and stored as an empty string, not refused.
    AppAnalyticsCollector::CollectEvent(AppAnalyticsCollector::NewEvent(nullptr));

    auto lines = fileLines();
    ASSERT_EQ(lines.size(), 2u);
    Json first = Json::parse(lines[0]);
    std::vector<std::string> keys;
    for (auto& [k, v] : first.items()) keys.push_back(k);
    const std::vector<std::string> want = {"event_name", "ad_unit_id", "ad_name", "event_id", "user_id", "timestamp",
                                           "app_id", "app_version", "api_level", "country", "is_test"};
    EXPECT_EQ(keys, want);
    EXPECT_EQ(first["event_name"], "immersive_ad_click");
    EXPECT_EQ(first["app_id"], eng::BuildInfo::appId());
    EXPECT_EQ(first["app_version"], eng::BuildInfo::appVersion());
    EXPECT_EQ(first["api_level"], std::to_string(*eng::BuildInfo::apiLevel()));
    EXPECT_EQ(first["country"], "DE");
    EXPECT_EQ(first["is_test"], true);
    EXPECT_TRUE(first["timestamp"].is_number_integer());
    auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch()).count();
    // Timestamps are Unix milliseconds from the system clock, not the fixture's manual clock. The
    // 60000 ms tolerance leaves room for a slow run.
    EXPECT_NEAR(static_cast<double>(first["timestamp"].get<long long>()), static_cast<double>(nowMs), 60000.0);
    EXPECT_EQ(lines[0], first.dump()) << "one compact line";

    Json second = Json::parse(lines[1]);
    EXPECT_EQ(second["event_name"], "");
    EXPECT_EQ(second["is_test"], false);
    // Ids are 32 lowercase hex digits without hyphens. The event id differs per event, while the
    // user id is shared by both.
    const std::regex guid("[0-9a-f]{32}");
    for (const Json* j : {&first, &second}) {
        EXPECT_TRUE(std::regex_match((*j)["event_id"].get<std::string>(), guid)) << (*j)["event_id"];
        EXPECT_TRUE(std::regex_match((*j)["user_id"].get<std::string>(), guid)) << (*j)["user_id"];
    }
    EXPECT_NE(first["event_id"], second["event_id"]);
    EXPECT_EQ(first["user_id"], second["user_id"]);
    EXPECT_TRUE(log.contains("[AppAnalyticsCollector] get country code= DE"));
}

TEST_F(CollectorTest, UserIdIsStoredOnceAndSurvivesRestarts) {
    AppAnalyticsCollector::CollectEvent(event(1));
    std::string id = Json::parse(fileLines()[0])["user_id"];
    {
        // Saved at once: another reader of the store file sees it without any further flush.
        eng::KeyValueStore other;
        ASSERT_TRUE(other.open(dir / "progress.db"));
        EXPECT_EQ(other.getString("app_analytics_user_id"), id);
    }
    resetRun();
    AppAnalyticsCollector::CollectEvent(event(2));
    auto lines = fileLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Json::parse(lines[1])["user_id"], id);
}

TEST_F(CollectorTest, UnreadableApiLevelAndCountryFallBack) {
    eng::BuildInfo::setApiLevelQuery([] { return std::optional<int>{}; });
    // The "C" locale names no country, so the field falls back to "XX"; the empty API level above
    // becomes the string "0".
    eng::BuildInfo::setLocaleOverride("C");
    AppAnalyticsCollector::CollectEvent(event(1));
    // The second event is what tests the caching: if the lookups ran per event, each failure would
    // be logged twice.
    AppAnalyticsCollector::CollectEvent(event(2));
    Json e = Json::parse(fileLines()[1]);
    EXPECT_EQ(e["api_level"], "0");
    EXPECT_EQ(e["country"], "XX");
    EXPECT_EQ(log.count("[AppAnalyticsCollector] get api level failed: "), 1) << "resolved once and cached";
    EXPECT_EQ(log.count("[AppAnalyticsCollector] get country failed: "), 1);
    EXPECT_TRUE(log.contains("[AppAnalyticsCollector] get country code= XX"));
}

TEST_F(CollectorTest, NullAndNonObjectPayloads) {
    // A null payload is dropped before anything touches the disk, so not even an empty file
    // appears.
    AppAnalyticsCollector::CollectEvent(Json());
    EXPECT_FALSE(fs::exists(pendingFile()));
    EXPECT_TRUE(AppAnalyticsCollector::PendingEvents().empty());
    // An array cannot take the common fields, so it is refused with a warning and not queued.
    AppAnalyticsCollector::CollectEvent(Json::array({1, 2}));
    EXPECT_TRUE(AppAnalyticsCollector::PendingEvents().empty());
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "[AppAnalyticsCollector] collect failed: "));
    // Invalid UTF-8 from a producer is repaired rather than losing the event.
    Json e = event(3);
    e["msg"] = std::string("bad \xff\xfe bytes");
    AppAnalyticsCollector::CollectEvent(e);
    ASSERT_EQ(fileLines().size(), 1u);
    EXPECT_EQ(Json::parse(fileLines()[0])["n"], 3);
}

TEST_F(CollectorTest, ConsoleLoggingFollowsTheFlag) {
    AppAnalyticsCollector::CollectEvent(event(1));
    EXPECT_FALSE(log.contains("[AppAnalyticsCollector] collect {"));
    AppAnalyticsCollector::LogEventsToConsole = true;
    AppAnalyticsCollector::CollectEvent(event(2));
    // The console line holds exactly the text that was queued, so it is compared with the second
    // line of the file.
    EXPECT_TRUE(log.contains("[AppAnalyticsCollector] collect " + fileLines()[1]));
}

TEST_F(CollectorTest, QueueIsCappedAtTheNewest1024) {
    collect(0, 1030);
    auto lines = fileLines();
    ASSERT_EQ(lines.size(), 1024u);
    // 1030 events against a cap of 1024 leave n = 6 to 1029. fileLines replays the journal, so the
    // drops show here even though the raw file may still hold the dropped lines.
    EXPECT_EQ(Json::parse(lines.front())["n"], 6) << "the 6 oldest are dropped";
    EXPECT_EQ(Json::parse(lines.back())["n"], 1029);
    EXPECT_EQ(AppAnalyticsCollector::PendingEvents().size(), 1024u);
}

TEST_F(CollectorTest, InvalidEndpointsQueueWithoutUploading) {
    const char* endpoints[] = {"",          "ftp://127.0.0.1/ingest", "127.0.0.1:8787/ingest", "/ingest",
                               "not a url", "https://",              "http:///nohost",        "https:////x"};
    for (const char* endpoint : endpoints) {
        SCOPED_TRACE(endpoint);
        resetRun();
        // Without this, the 12 events of the previous endpoint would be loaded again and the count
        // below would be 24.
        fs::remove(pendingFile());
        AppAnalyticsCollector::SetEndpoint(endpoint);
        // Twelve events are more than a full batch of ten, and the 6 s below exceed the 5 s
        // spacing, so a usable endpoint would have been contacted by then.
        collect(0, 12);
        AppAnalyticsCollector::RequestFlush();
        advance(6);
        EXPECT_EQ(fileLines().size(), 12u);
        EXPECT_FALSE(AppAnalyticsCollector::IsFlushLoopRunning());
        EXPECT_EQ(AppAnalyticsCollectorRunner::instance, nullptr) << "no upload is scheduled";
    }
}

TEST_F(CollectorTest, EndpointSettingPrecedence) {
    // Called directly because resetRun also sets an empty endpoint, which would hide the build's
    // default.
    AppAnalyticsCollector::ResetForNewRun();
    EXPECT_EQ(AppAnalyticsCollector::GetEndpoint(), VELDRANE_TEST_DEFAULT_ENDPOINT);
    ::setenv("VELDRANE_ANALYTICS_ENDPOINT", "http://127.0.0.1:9/from-env", 1);
    // The variable takes effect even though GetEndpoint was already called, so its value must not
    // be cached from the first call. An explicit SetEndpoint then overrides both the variable and
    // the default.
    EXPECT_EQ(AppAnalyticsCollector::GetEndpoint(), "http://127.0.0.1:9/from-env");
    AppAnalyticsCollector::SetEndpoint("http://127.0.0.1:9/from-flag");
    EXPECT_EQ(AppAnalyticsCollector::GetEndpoint(), "http://127.0.0.1:9/from-flag");
    ::unsetenv("VELDRANE_ANALYTICS_ENDPOINT");
}

TEST_F(CollectorTest, PendingFileIsReadBackTrimmedAndCapped) {
    {
        std::ofstream out(pendingFile(), std::ios::binary);
        // Padding, a carriage return and blank lines surround the first event; none of them may
        // count as an event or stay in a stored line.
        out << "  " << event(0).dump() << "  \r\n\n   \n\t\n";
        for (int i = 1; i < 1100; ++i) out << event(i).dump() << "\n";
    }
    AppAnalyticsCollector::RequestFlush();  // loads; the endpoint is empty, so nothing is sent
    EXPECT_EQ(AppAnalyticsCollector::PendingEvents().size(), 1024u);
    // The file holds events 0 to 1099, so keeping the newest 1024 drops 1100 - 1024 = 76 and the
    // queue starts at n = 76.
    EXPECT_EQ(pendingNs().front(), 76);
    auto lines = rawFileLines();
    ASSERT_EQ(lines.size(), 1024u) << "a load that trims rewrites the file";
    EXPECT_EQ(lines.front(), event(76).dump());
}

TEST_F(CollectorTest, UnwritableDataDirectoryKeepsEventsInMemory) {
    { std::ofstream(dir / "blocker") << "x"; }
    // A regular file in the middle of the path makes the directory impossible to create, whatever
    // permissions the test runs with.
    eng::Paths::setDataDir(dir / "blocker" / "data");
    AppAnalyticsCollector::CollectEvent(event(1));
    AppAnalyticsCollector::CollectEvent(event(2));
    // A failed write costs only the copy on disk: both events stay queued in memory, in order.
    EXPECT_EQ(pendingNs(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "[AppAnalyticsCollector] collect failed: "));
}

TEST_F(CollectorTest, PendingPathTakenByAFolder) {
    // The folder is not empty, so it can be neither opened as a file nor deleted by a plain
    // remove.
    fs::create_directories(pendingFile() / "inside");
    AppAnalyticsCollector::CollectEvent(event(1));
    AppAnalyticsCollector::CollectEvent(event(2));
    EXPECT_EQ(pendingNs(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "[AppAnalyticsCollector] collect failed: "));
    EXPECT_TRUE(fs::is_directory(pendingFile() / "inside")) << "nothing of the user's is removed";
}

} // namespace

// The journal after a kill at any byte of an append: every event whose line was complete is
// there, the torn one is not, and the next run's compaction leaves a clean file that takes new
// events on their own lines.
TEST_F(CollectorTest, KillAtAnyByteOfAnAppendKeepsEveryCollectedEvent) {
    collect(0, 3);
    const std::string whole = rawFileText();
    collect(3, 1);
    const std::string withFourth = rawFileText();
    ASSERT_EQ(withFourth.substr(0, whole.size()), whole) << "collecting appends, never rewrites";
    // The cuts run from none of the fourth line to the whole of it. At size - 1 just the newline
    // is missing and the JSON is complete, so that event counts as kept.
    for (size_t cut = whole.size(); cut <= withFourth.size(); ++cut) {
        SCOPED_TRACE(cut);
        writeRawFile(withFourth.substr(0, cut));
        resetRun();
        AppAnalyticsCollector::RequestFlush();  // loads
        // Only a cut after the closing brace still holds the fourth event whole.
        const bool kept = cut >= withFourth.size() - 1;
        EXPECT_EQ(pendingNs(), kept ? range(0, 4) : range(0, 3));
        // If the load left a torn tail in the file, this append would be glued to it and the raw
        // line would no longer parse.
        AppAnalyticsCollector::CollectEvent(event(9));
        std::vector<int> want = kept ? range(0, 4) : range(0, 3);
        want.push_back(9);
        EXPECT_EQ(ns(parsedLines(rawFileLines())), want) << "one clean event per line after the load";
    }
}

// A real kill: a child collects as fast as it can and reports each event once CollectEvent has
// returned; killed at some point, the next run finds every reported event, in order, and at
// most the one that was being appended besides.
TEST_F(CollectorTest, KilledWhileCollectingKeepsEveryReportedEvent) {
    // Each round kills at a later point, after 100, 250, 400 and 550 reported events, to catch the
    // child in different states.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        resetRun();
        fs::remove(pendingFile());
        collect(0, 1);  // initialises in the parent: the user id is stored before the fork
        int pipeFd[2];
        ASSERT_EQ(::pipe(pipeFd), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipeFd[0]);
            // The loop has no exit, so the child ends by the signal and never gets as far as the
            // fixture's teardown, which would delete the directory the parent still needs. It
            // starts at 1 because event 0 is already in the queue it inherited.
            for (int i = 1;; ++i) {
                AppAnalyticsCollector::CollectEvent(event(i));
                (void)!::write(pipeFd[1], &i, sizeof i);
            }
        }
        ::close(pipeFd[1]);
        const int killAfter = 100 + 150 * round;
        int reported = 0;
        // The parent has closed its own write end, so read returns 0 once the child is dead and
        // the pipe is drained. Numbers still in the pipe after the kill are read too, so reported
        // can end above killAfter. Repeated kills cannot hit another process, because the child is
        // not reaped until waitpid.
        for (int got = 0; ::read(pipeFd[0], &got, sizeof got) == sizeof got;) {
            reported = got;
            if (got >= killAfter) ::kill(pid, SIGKILL);
        }
        ::close(pipeFd[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        resetRun();
        AppAnalyticsCollector::RequestFlush();  // loads what the killed run left
        const std::vector<int> got = pendingNs();
        // Events 0 to reported make reported + 1 entries. One more is possible if the child died
        // between appending and reporting: with reported = 103 the queue holds 104 or 105 events.
        // The range check below also rules out gaps and reordering.
        ASSERT_GE(got.size(), static_cast<size_t>(reported + 1));
        EXPECT_LE(got.size(), static_cast<size_t>(reported + 2));
        EXPECT_EQ(got, range(0, static_cast<int>(got.size())));
    }
}

// A kill during a compaction (its copy half written, never renamed) leaves the journal whole.
TEST_F(CollectorTest, KillDuringACompactionLeavesTheJournalWhole) {
    collect(0, 1030);  // the cap drops 0-5; the journal holds all 1030 lines
    const std::vector<int> live = pendingNs();
    EXPECT_EQ(live, range(6, 1024));
    EXPECT_EQ(rawFileLines().size(), 1030u);
    { std::ofstream(pendingFile().string() + ".tmp") << event(5000).dump() << "\n{\"torn"; }
    resetRun();
    AppAnalyticsCollector::RequestFlush();
    // Event 5000 exists only in the leftover copy, so an unchanged queue shows that the load
    // ignored it.
    EXPECT_EQ(pendingNs(), live);
    EXPECT_FALSE(fs::exists(pendingFile().string() + ".tmp"));
    EXPECT_EQ(rawFileLines().size(), live.size()) << "the load compacted the journal";
}

TEST_F(CollectorTest, DeadLinesPastTheThresholdCompactTheJournal) {
    // Fills the queue exactly to its cap, so the journal has no dead lines yet.
    collect(0, AppAnalyticsCollector::MAX_PENDING);
    // Every further event drops one: the journal grows until the dead lines pass the threshold.
    collect(AppAnalyticsCollector::MAX_PENDING, static_cast<int>(AppAnalyticsCollector::COMPACT_DEAD_LINES) - 1);
    EXPECT_EQ(rawFileLines().size(), AppAnalyticsCollector::MAX_PENDING + AppAnalyticsCollector::COMPACT_DEAD_LINES - 1);
    // This one event brings the dead lines up to COMPACT_DEAD_LINES, and the file is rewritten
    // with just the live queue. The new event has n = 0 but is the newest, so it must come last in
    // both file and memory.
    collect(0, 1);
    EXPECT_EQ(rawFileLines().size(), static_cast<size_t>(AppAnalyticsCollector::MAX_PENDING));
    EXPECT_EQ(ns(parsedLines(rawFileLines())), pendingNs());
}

// A pending line far over the limit is skipped as it streams past, never held whole.
TEST_F(CollectorTest, OversizedPendingLineIsSkippedWhileReading) {
    {
        std::ofstream out(pendingFile(), std::ios::binary);
        out << event(1).dump() << "\n";
        // Eight blocks of 1048576 bytes are 8388608; the 8 bytes that open the object and the 2
        // that close it give the 8388618 in the warning.
        const std::string block(1 << 20, 'x');
        out << "{\"big\":\"";
        for (int i = 0; i < 8; ++i) out << block;  // an 8 MB line
        out << "\"}\n" << event(2).dump() << "\n";
    }
    AppAnalyticsCollector::RequestFlush();
    // The events on both sides survive, so the reader picks up again at the newline that ends the
    // oversized line. The load then rewrites the file without it, leaving two lines.
    EXPECT_EQ(pendingNs(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "dropped line 2 of 8388618 bytes (over the 65536 byte limit)"));
    EXPECT_EQ(rawFileLines().size(), 2u);
}
