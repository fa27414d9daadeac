#pragma once
// A fresh data directory, progress store, engine on a manual clock and collector state per test,
// plus a loopback ingestion server. Game time and "real" time both come from the manual clock;
// network round trips are waited out on frames that advance no time at all.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/storage/KeyValueStore.h"
#include "game/analytics/AppAnalyticsCollector.h"
#include "game/analytics/AppAnalyticsCollectorRunner.h"
#include "tools/ingest/IngestServer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

namespace fs = std::filesystem;
using Json = AppAnalyticsCollector::Json;

class AnalyticsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        ::setenv("no_proxy", "127.0.0.1,localhost", 1);
        ::unsetenv("VELDRANE_ANALYTICS_ENDPOINT");
        eng::Log::setStderrEnabled(std::getenv("ANALYTICS_TEST_LOG") != nullptr);
        dir = fs::temp_directory_path() / ("veldrane-analytics-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        eng::Paths::setDataDir(dir);
        eng::KeyValueStore::shared().open(dir / "progress.db");
        resetRun();
        newEngine();
    }
    void TearDown() override {
        AppAnalyticsCollector::SetClockForTests({});
        engine.reset();
        AppAnalyticsCollector::ResetForNewRun();
        eng::KeyValueStore::shared().close();
        eng::Log::setStderrEnabled(true);
        fs::remove_all(dir);
    }
    // A fresh process as far as the collector knows. Uploads stay off until a test points the
    // collector at its server, whatever endpoint the build was configured with.
    static void resetRun() {
        AppAnalyticsCollector::ResetForNewRun();
        AppAnalyticsCollector::SetEndpoint("");
    }
    void newEngine() {
        engine.reset();
        clock = std::make_shared<eng::ManualClock>(1.0 / 60);
        engine = std::make_unique<eng::Engine>(eng::EngineConfig{clock, eng::PHYSICS_STEP});
        // The upload spacing runs on the wall clock; here it follows the manual one.
        AppAnalyticsCollector::SetClockForTests([this] { return now(); });
    }
    double now() const { return engine->time().realtimeSinceStartup(); }
    // Runs frames until `seconds` more of (game and real) time have passed.
    void advance(double seconds) {
        double until = now() + seconds - 1e-9;
        while (now() < until) engine->frame();
    }
    // Runs frames that advance no time until the predicate holds (or a few wall seconds pass).
    bool pumpUntil(const std::function<bool()>& done, double wallSeconds = 5) {
        double step = clock->frameTime();
        clock->setFrameTime(0);
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        bool ok = done();
        while (!ok && std::chrono::steady_clock::now() < until) {
            engine->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ok = done();
        }
        clock->setFrameTime(step);
        return ok;
    }
    // Waits until the server saw `n` requests and the collector handled the last answer.
    bool pumpRequests(const ingest::IngestServer& server, int n) {
        return pumpUntil([&] { return server.requestCount() >= n && !AppAnalyticsCollector::IsUploading(); });
    }
    // Gives a request that should not happen a fair chance to show up.
    void pumpBriefly() { pumpUntil([] { return false; }, 0.1); }

    static Json event(int n) {
        Json e = AppAnalyticsCollector::NewEvent("test_event");
        e["n"] = n;
        return e;
    }
    static void collect(int from, int count) {
        for (int i = from; i < from + count; ++i) AppAnalyticsCollector::CollectEvent(event(i));
    }
    fs::path pendingFile() const { return dir / "app_analytics_pending.jsonl"; }
    // The queue the pending file holds, as the next run would load it.
    std::vector<std::string> fileLines() const {
        auto q = AppAnalyticsCollector::ReplayJournal(pendingFile().string());
        return {q.begin(), q.end()};
    }
    std::string rawFileText() const {
        std::ifstream in(pendingFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void writeRawFile(const std::string& text) const {
        std::ofstream out(pendingFile(), std::ios::binary | std::ios::trunc);
        out << text;
    }
    static std::vector<Json> parsedLines(const std::vector<std::string>& lines) {
        std::vector<Json> out;
        for (const std::string& l : lines) out.push_back(Json::parse(l));
        return out;
    }
    // The file's lines as they are, records and all.
    std::vector<std::string> rawFileLines() const {
        std::vector<std::string> out;
        std::ifstream in(pendingFile(), std::ios::binary);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    static std::vector<int> ns(const std::vector<Json>& events) {
        std::vector<int> out;
        for (const Json& e : events) out.push_back(e.value("n", -1));
        return out;
    }
    static std::vector<int> pendingNs() {
        std::vector<Json> events;
        for (const std::string& line : AppAnalyticsCollector::PendingEvents()) events.push_back(Json::parse(line));
        return ns(events);
    }
    static std::vector<int> range(int from, int count) {
        std::vector<int> out;
        for (int i = from; i < from + count; ++i) out.push_back(i);
        return out;
    }

    fs::path dir;
    std::shared_ptr<eng::ManualClock> clock;
    std::unique_ptr<eng::Engine> engine;
    eng::LogCapture log;
};
