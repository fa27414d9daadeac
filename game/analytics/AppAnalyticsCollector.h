#pragma once
// The process-wide analytics queue. A producer builds an event with NewEvent, adds its own keys
// and hands it to CollectEvent; the collector stamps the common fields, keeps the event in memory
// and in "app_analytics_pending.jsonl" in the data directory (so it survives restarts), and
// uploads the queue in batches of at most 10 to the ingestion endpoint, every 5 s after a failure,
// until the server accepts them (a 2xx answer; redirects are not followed). Main thread only.
//
// The pending file is a journal, appended to and never rewritten per event: each collected event
// is one line of JSON, and each acknowledged batch one line "#ack N" (the N oldest events are
// gone). Replaying it, with the 1024 cap applied after every event exactly as the live queue
// does, gives the queue back. It is compacted (rewritten to the live events alone, beside the old
// file and renamed over it) on load and whenever dead lines pass COMPACT_DEAD_LINES; a torn last
// line, left by a kill in the middle of an append, is dropped on load. Appends are not synced to
// the disk one by one: a killed process loses nothing the kernel already holds, and only a power
// cut can cost the last few events; a compaction is synced before its rename.
//
//   auto e = AppAnalyticsCollector::NewEvent("immersive_ad_click");
//   e["ad_name"] = "overlay_main";
//   AppAnalyticsCollector::CollectEvent(std::move(e));
#include "engine/core/Routine.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eng {
class HttpClient;
}
class AppAnalyticsCollectorRunner;

class AppAnalyticsCollector {
public:
    using Json = nlohmann::ordered_json;

    static constexpr int MAX_PENDING = 1024;
    static constexpr int BATCH_SIZE = 10;
    static constexpr float FLUSH_DELAY_SECONDS = 5.f;
    static constexpr float POLL_INTERVAL_SECONDS = 0.5f;
    static constexpr float REQUEST_TIMEOUT_SECONDS = 10.f;
    // A pending line longer than this is dropped (with a warning) rather than sent: no real event
    // comes near it, and a body the server refuses for its size would block the queue for good.
    static constexpr size_t MAX_EVENT_BYTES = 64 * 1024;
    // Lines of the journal that no longer hold a queued event before it is compacted: the file
    // stays within a few megabytes and a compaction comes once per thousands of events.
    static constexpr size_t COMPACT_DEAD_LINES = 4 * MAX_PENDING;

    // Copied into every event as "is_test".
    static bool IsTestData;
    // Log every collected event.
    static bool LogEventsToConsole;

    // A new event holding only "event_name" (a null name gives the empty string).
    static Json NewEvent(const char* eventName);
    static Json NewEvent(const std::string& eventName);

    // Stamps, queues, persists and schedules an upload. A null payload is ignored.
    static void CollectEvent(Json eventPayload);
    // Schedules an upload of whatever is queued, including events left from an earlier run.
    static void RequestFlush();

    // The ingestion endpoint. Unless set here (the program's --analytics-endpoint), it is
    // $VELDRANE_ANALYTICS_ENDPOINT when that is set, else the build's default (empty unless the
    // build was configured with one). An empty or non-http(s) endpoint queues without uploading.
    static void SetEndpoint(std::string endpoint);
    static std::string GetEndpoint();

    // Read-only views for tools and tests.
    static const std::deque<std::string>& PendingEvents() { return Pending; }
    static bool IsUploading() { return _uploading; }
    static bool IsFlushLoopRunning() { return _flushLoopActive; }
    static const std::string& PendingFilePath() { return _pendingFilePath; }

    // Forgets all in-memory state, as a fresh process would have it (the pending file and the
    // stored user id stay). Also clears SetEndpoint and a test timeout.
    static void ResetForNewRun();
    // Tests shorten the 10 s request timeout; 0 or less restores it.
    static void SetRequestTimeoutForTests(float seconds);
    // The clock the 5 s spacing runs on: the wall clock (seconds) unless a test drives its own;
    // an empty function restores the wall clock. Not cleared by ResetForNewRun.
    static void SetClockForTests(std::function<double()> now);
    // The queue a journal file holds, as a fresh run would load it (without touching the
    // collector); `lines` receives the number of lines the file holds, `torn` whether its last
    // line lacks its line feed (cut off by a kill, or kept when it is still a whole event).
    static std::deque<std::string> ReplayJournal(const std::string& path, size_t* lines = nullptr, bool* torn = nullptr);

private:
    friend class AppAnalyticsCollectorRunner;

    static void Initialize();
    static void AppendCommonFields(Json& payload);
    static void TrimPendingToLimit();
    static bool RewritePendingFile(std::string& error);
    static bool AppendJournalLine(const std::string& line, std::string& error);
    static void CloseJournal();
    static void CompactIfDue();
    static void LoadPendingFromDisk();
    static void ScheduleFlush();
    static bool CanScheduleFlush() { return true; }
    static bool CanUpload();
    static eng::Routine FlushLoop();
    static eng::Routine PostBatch(std::vector<std::string> batch);
    static bool BuildBatchBody(const std::vector<std::string>& batch, std::string& body, int& sent);
    static void AckBatch(int count);
    static void FailBatch(const std::string& what, const std::string& error, int code, int count);
    static void RewriteOrWarn(const char* context);

    static std::string GetUserId();
    static long long UtcTimestampMs();
    static std::string GetAppId();
    static std::string GetAppVersion();
    static std::string GetApiLevel();
    static std::string GetCountryCode();
    static std::string NewGuid();
    static double RealNow();
    static eng::HttpClient& Http();
    // The runner is going away: its routines end with it.
    static void OnRunnerDestroyed();

    static std::deque<std::string> Pending;
    static std::mutex FileLock;
    static std::string _pendingFilePath;
    static std::string _cachedAppVersion, _cachedAppId, _cachedCountry, _cachedUserId, _cachedApiLevel;
    static bool _initialized;
    static bool _uploading;
    static double _lastFlushTime;
    static float _flushDelaySeconds;
    static bool _retryAfterFailure;
    static eng::RoutineHandle _flushCoroutine;
    static bool _flushLoopActive;
    // Oldest entries the cap dropped while a batch was in flight: they were part of that batch,
    // so its acknowledgement must not remove as many again from the head.
    static int _trimmedDuringUpload;
    static bool _endpointSet;
    static std::string _endpoint;
    static float _requestTimeoutSeconds;
    static std::unique_ptr<eng::HttpClient> _http;
    static int _journalFd;            // the journal open for appending, -1 when closed
    static size_t _journalLines;      // lines the journal file holds
    static bool _journalNeedsNewline; // its last line was torn: end it before appending
    static std::function<double()> _clock;
};
