#include "game/analytics/AppAnalyticsCollector.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/BuildInfo.h"
#include "engine/storage/KeyValueStore.h"
#include "game/analytics/AppAnalyticsCollectorRunner.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#ifndef VELDRANE_ANALYTICS_ENDPOINT
#define VELDRANE_ANALYTICS_ENDPOINT ""
#endif

namespace fs = std::filesystem;
using Json = AppAnalyticsCollector::Json;

namespace {

constexpr const char* USER_ID_KEY = "app_analytics_user_id";
constexpr const char* PENDING_FILE_NAME = "app_analytics_pending.jsonl";
constexpr const char* ENDPOINT_ENV = "VELDRANE_ANALYTICS_ENDPOINT";
// Frame times add up in floating point, so the poll that lands on the 5 s mark can read a hair
// under it; without this slack that batch would wait a whole extra poll.
constexpr double SPACING_TOLERANCE_SECONDS = 1e-3;

std::string trimmed(const std::string& s) {
    const char* ws = " \t\r\n\v\f";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// Enough of a damaged line to recognise it in the log, without flooding it.
std::string preview(const std::string& line) {
    std::string p = line.substr(0, 60);
    for (char& c : p)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    return line.size() > 60 ? p + "..." : p;
}

// Why a pending line is unusable, in the parser's words.
std::string parseProblem(const std::string& line) {
    try {
        Json j = Json::parse(line);
        return std::string("not a JSON object but a JSON ") + j.type_name();
    } catch (const Json::exception& e) {
        return std::string("not valid JSON: ") + e.what();
    }
}

std::string dumpLine(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

struct PostResult {
    bool done = false;
    eng::HttpResponse response;
};

} // namespace

bool AppAnalyticsCollector::IsTestData = false;
bool AppAnalyticsCollector::LogEventsToConsole = false;

std::deque<std::string> AppAnalyticsCollector::Pending;
std::mutex AppAnalyticsCollector::FileLock;
std::string AppAnalyticsCollector::_pendingFilePath;
std::string AppAnalyticsCollector::_cachedAppVersion;
std::string AppAnalyticsCollector::_cachedAppId;
std::string AppAnalyticsCollector::_cachedCountry;
std::string AppAnalyticsCollector::_cachedUserId;
std::string AppAnalyticsCollector::_cachedApiLevel;
bool AppAnalyticsCollector::_initialized = false;
bool AppAnalyticsCollector::_uploading = false;
double AppAnalyticsCollector::_lastFlushTime = 0;
float AppAnalyticsCollector::_flushDelaySeconds = AppAnalyticsCollector::FLUSH_DELAY_SECONDS;
bool AppAnalyticsCollector::_retryAfterFailure = false;
eng::RoutineHandle AppAnalyticsCollector::_flushCoroutine;
bool AppAnalyticsCollector::_flushLoopActive = false;
int AppAnalyticsCollector::_trimmedDuringUpload = 0;
bool AppAnalyticsCollector::_endpointSet = false;
std::string AppAnalyticsCollector::_endpoint;
float AppAnalyticsCollector::_requestTimeoutSeconds = AppAnalyticsCollector::REQUEST_TIMEOUT_SECONDS;
std::unique_ptr<eng::HttpClient> AppAnalyticsCollector::_http;

// ---- producers ----

Json AppAnalyticsCollector::NewEvent(const char* eventName) {
    Json e = Json::object();
    e["event_name"] = eventName ? eventName : "";
    return e;
}

Json AppAnalyticsCollector::NewEvent(const std::string& eventName) { return NewEvent(eventName.c_str()); }

void AppAnalyticsCollector::CollectEvent(Json eventPayload) {
    if (eventPayload.is_null()) return;
    try {
        if (!_initialized) Initialize();
        if (!eventPayload.is_object()) {
            eng::Log::warningf("[AppAnalyticsCollector] collect failed: the event is a JSON {}, not an object",
                               eventPayload.type_name());
            return;
        }
        AppendCommonFields(eventPayload);
        std::string line = dumpLine(eventPayload);
        if (line.size() > MAX_EVENT_BYTES) {
            eng::Log::warningf("[AppAnalyticsCollector] collect failed: event of {} bytes is over the {} byte limit",
                               line.size(), MAX_EVENT_BYTES);
            return;
        }
        if (LogEventsToConsole) eng::Log::info("[AppAnalyticsCollector] collect " + line);
        Pending.push_back(std::move(line));
        TrimPendingToLimit();
        // The event stays queued in memory (and is uploaded) even when the file cannot be written.
        std::string error;
        if (!RewritePendingFile(error)) eng::Log::warning("[AppAnalyticsCollector] collect failed: " + error);
        ScheduleFlush();
    } catch (const std::exception& e) {
        eng::Log::warning(std::string("[AppAnalyticsCollector] collect failed: ") + e.what());
    }
}

void AppAnalyticsCollector::RequestFlush() {
    if (!_initialized) Initialize();
    ScheduleFlush();
}

// ---- settings ----

void AppAnalyticsCollector::SetEndpoint(std::string endpoint) {
    _endpoint = std::move(endpoint);
    _endpointSet = true;
}

std::string AppAnalyticsCollector::GetEndpoint() {
    if (_endpointSet) return _endpoint;
    if (const char* env = std::getenv(ENDPOINT_ENV)) return env;
    return VELDRANE_ANALYTICS_ENDPOINT;
}

void AppAnalyticsCollector::SetRequestTimeoutForTests(float seconds) {
    _requestTimeoutSeconds = seconds > 0 ? seconds : REQUEST_TIMEOUT_SECONDS;
}

void AppAnalyticsCollector::ResetForNewRun() {
    if (AppAnalyticsCollectorRunner::instance && _flushCoroutine)
        AppAnalyticsCollectorRunner::instance->stopRoutine(_flushCoroutine);
    _http.reset();
    Pending.clear();
    _pendingFilePath.clear();
    _cachedAppVersion.clear();
    _cachedAppId.clear();
    _cachedCountry.clear();
    _cachedUserId.clear();
    _cachedApiLevel.clear();
    _initialized = false;
    _uploading = false;
    _lastFlushTime = 0;
    _flushDelaySeconds = FLUSH_DELAY_SECONDS;
    _retryAfterFailure = false;
    _flushCoroutine = {};
    _flushLoopActive = false;
    _trimmedDuringUpload = 0;
    _endpointSet = false;
    _endpoint.clear();
    _requestTimeoutSeconds = REQUEST_TIMEOUT_SECONDS;
    IsTestData = false;
    LogEventsToConsole = false;
}

// ---- queue and file ----

void AppAnalyticsCollector::Initialize() {
    _initialized = true;
    eng::Paths::ensureDataDir();
    _pendingFilePath = (eng::Paths::dataDir() / PENDING_FILE_NAME).string();
    LoadPendingFromDisk();
    _lastFlushTime = RealNow();
    _flushDelaySeconds = FLUSH_DELAY_SECONDS;
}

void AppAnalyticsCollector::AppendCommonFields(Json& payload) {
    payload["event_id"] = NewGuid();
    payload["user_id"] = GetUserId();
    payload["timestamp"] = UtcTimestampMs();
    payload["app_id"] = GetAppId();
    payload["app_version"] = GetAppVersion();
    payload["api_level"] = GetApiLevel();
    payload["country"] = GetCountryCode();
    payload["is_test"] = IsTestData;
}

void AppAnalyticsCollector::TrimPendingToLimit() {
    int removed = 0;
    while (Pending.size() > static_cast<size_t>(MAX_PENDING)) {
        Pending.pop_front();
        ++removed;
    }
    if (_uploading) _trimmedDuringUpload += removed;
}

bool AppAnalyticsCollector::RewritePendingFile(std::string& error) {
    std::lock_guard lock(FileLock);
    std::error_code ec;
    const fs::path path(_pendingFilePath);
    if (Pending.empty()) {
        fs::remove(path, ec);
        if (ec) error = fmt::format("cannot delete {}: {}", _pendingFilePath, ec.message());
        return !ec;
    }
    size_t bytes = 0;
    for (const std::string& line : Pending) bytes += line.size() + 1;
    std::string text;
    text.reserve(bytes);
    for (const std::string& line : Pending) {
        text += line;
        text += '\n';
    }
    // Written beside and renamed over the old file, so a crash mid-write leaves the old queue whole.
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = fmt::format("cannot write {}", tmp.string());
            return false;
        }
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            error = fmt::format("write to {} failed", tmp.string());
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        error = fmt::format("cannot replace {}: {}", _pendingFilePath, ec.message());
        std::error_code ignored;
        fs::remove(tmp, ignored);
        return false;
    }
    return true;
}

void AppAnalyticsCollector::RewriteOrWarn(const char* context) {
    std::string error;
    if (!RewritePendingFile(error)) eng::Log::warningf("[AppAnalyticsCollector] {} failed: {}", context, error);
}

void AppAnalyticsCollector::LoadPendingFromDisk() {
    Pending.clear();
    std::error_code ec;
    if (!fs::exists(_pendingFilePath, ec)) return;
    bool changed = false;
    try {
        std::ifstream in(_pendingFilePath, std::ios::binary);
        if (!in) {
            eng::Log::warning("[AppAnalyticsCollector] load pending failed: cannot open " + _pendingFilePath);
            return;
        }
        std::string line;
        size_t lineNumber = 0;
        while (std::getline(in, line)) {
            ++lineNumber;
            std::string entry = trimmed(line);
            if (entry.empty()) continue;
            if (entry.size() > MAX_EVENT_BYTES) {
                eng::Log::warningf("[AppAnalyticsCollector] load pending: dropped line {} of {} bytes (over the {} byte limit)",
                                   lineNumber, entry.size(), MAX_EVENT_BYTES);
                changed = true;
                continue;
            }
            Pending.push_back(std::move(entry));
        }
        if (in.bad()) eng::Log::warning("[AppAnalyticsCollector] load pending failed: read error in " + _pendingFilePath);
    } catch (const std::exception& e) {
        eng::Log::warning(std::string("[AppAnalyticsCollector] load pending failed: ") + e.what());
    }
    size_t before = Pending.size();
    TrimPendingToLimit();
    if (changed || Pending.size() != before) RewriteOrWarn("rewrite pending");
}

// ---- upload ----

bool AppAnalyticsCollector::CanUpload() { return eng::HttpClient::isHttpUrl(GetEndpoint()); }

void AppAnalyticsCollector::ScheduleFlush() {
    if (!CanScheduleFlush() || !CanUpload() || _uploading) return;
    AppAnalyticsCollectorRunner* runner = AppAnalyticsCollectorRunner::Ensure();
    if (!runner || _flushLoopActive) return;
    _flushLoopActive = true;
    eng::RoutineHandle handle = runner->startRoutine(FlushLoop());
    // The loop may already have ended inside startRoutine (nothing to send); remember it only
    // while it runs.
    if (!handle) _flushLoopActive = false;
    else if (_flushLoopActive) _flushCoroutine = handle;
}

eng::Routine AppAnalyticsCollector::FlushLoop() {
    for (;;) {
        if (Pending.empty()) break;
        // Ten or more go out at once unless the last attempt failed; fewer wait until 5 s after it.
        // The wait counts game time, so it holds while the game is paused.
        while (!Pending.empty() && (_retryAfterFailure || Pending.size() < static_cast<size_t>(BATCH_SIZE)) &&
               RealNow() - _lastFlushTime + SPACING_TOLERANCE_SECONDS < _flushDelaySeconds)
            co_await eng::WaitSeconds{POLL_INTERVAL_SECONDS};
        if (!CanUpload() || Pending.empty()) break;
        size_t n = std::min(Pending.size(), static_cast<size_t>(BATCH_SIZE));
        std::vector<std::string> batch(Pending.begin(), Pending.begin() + static_cast<std::ptrdiff_t>(n));
        _uploading = true;
        _trimmedDuringUpload = 0;
        co_await PostBatch(std::move(batch));
        _uploading = false;
    }
    _flushCoroutine = {};
    _flushLoopActive = false;
}

bool AppAnalyticsCollector::BuildBatchBody(const std::vector<std::string>& batch, std::string& body, int& sent) {
    // The batch is the head of the queue at this moment, so positions match.
    Json events = Json::array();
    std::vector<size_t> damaged;
    for (size_t i = 0; i < batch.size(); ++i) {
        Json event = Json::parse(batch[i], nullptr, false);
        if (event.is_discarded() || !event.is_object()) {
            damaged.push_back(i);
            continue;
        }
        events.push_back(std::move(event));
    }
    // A line that cannot be parsed would fail every batch it is in, and batches always start at
    // the head of the queue: left in place it would stop all uploads for good. Drop it.
    for (size_t i : damaged)
        eng::Log::warningf("[AppAnalyticsCollector] dropped pending event {}: {} ({} bytes: \"{}\")", i + 1,
                           parseProblem(batch[i]), batch[i].size(), preview(batch[i]));
    for (auto it = damaged.rbegin(); it != damaged.rend(); ++it)
        if (*it < Pending.size() && Pending[*it] == batch[*it])
            Pending.erase(Pending.begin() + static_cast<std::ptrdiff_t>(*it));
    if (!damaged.empty()) RewriteOrWarn("rewrite pending");
    sent = static_cast<int>(events.size());
    if (sent == 0) return false;
    Json wrapper = Json::object();
    wrapper["events"] = std::move(events);
    body = dumpLine(wrapper);
    return true;
}

void AppAnalyticsCollector::FailBatch(const std::string& what, const std::string& error, int code, int count) {
    if (code >= 0)
        eng::Log::warningf("[AppAnalyticsCollector] {}: {} code={} count={} retryAfter={}s", what, error, code, count,
                           static_cast<int>(FLUSH_DELAY_SECONDS));
    else
        eng::Log::warningf("[AppAnalyticsCollector] {}: {} count={} retryAfter={}s", what, error, count,
                           static_cast<int>(FLUSH_DELAY_SECONDS));
    _lastFlushTime = RealNow();
    _flushDelaySeconds = FLUSH_DELAY_SECONDS;
    _retryAfterFailure = true;
}

eng::Routine AppAnalyticsCollector::PostBatch(std::vector<std::string> batch) {
    if (!CanUpload() || batch.empty()) co_return;
    int count = static_cast<int>(batch.size());
    eng::HttpRequest request;
    std::string error;
    try {
        int sent = 0;
        if (!BuildBatchBody(batch, request.body, sent)) co_return;  // every line was damaged
        count = sent;
        request.method = "POST";
        request.url = GetEndpoint();
        request.headers = {{"Content-Type", "application/json"}};
        request.timeoutSeconds = _requestTimeoutSeconds;
    } catch (const std::exception& e) {
        FailBatch("batch POST setup failed", e.what(), -1, count);
        co_return;
    }
    auto result = std::make_shared<PostResult>();
    eng::HttpClient::RequestId id = Http().send(
        std::move(request),
        [result](const eng::HttpResponse& r) {
            result->response = r;
            result->done = true;
        },
        &error);
    if (id == 0) {
        FailBatch("batch POST setup failed", error, -1, count);
        co_return;
    }
    // The condition holds a plain pointer: the frame's `result` keeps the state alive, and a
    // temporary with a non-trivial capture inside co_await trips a GCC 12 coroutine bug.
    PostResult* state = result.get();
    eng::WaitUntil finished{[state] { return state->done; }};
    co_await std::move(finished);

    const eng::HttpResponse& r = result->response;
    if (r.transportOk() && r.status > 0 && r.status < 400) {
        AckBatch(std::max(0, count - _trimmedDuringUpload));
        _flushDelaySeconds = FLUSH_DELAY_SECONDS;
        _retryAfterFailure = false;
        eng::Log::infof("[AppAnalyticsCollector] batch POST ok code={} count={} remaining={}", r.status, count,
                        Pending.size());
    } else {
        std::string text = !r.error.empty() ? r.error : (r.status > 0 ? "HTTP " + std::to_string(r.status) : "no response");
        FailBatch("batch POST failed", text, static_cast<int>(r.status), count);
    }
}

void AppAnalyticsCollector::AckBatch(int count) {
    if (count <= 0) return;
    size_t n = std::min(Pending.size(), static_cast<size_t>(count));
    Pending.erase(Pending.begin(), Pending.begin() + static_cast<std::ptrdiff_t>(n));
    RewriteOrWarn("rewrite pending");
    // A short remainder is sent straight away rather than waiting out the spacing.
    if (!Pending.empty() && Pending.size() < static_cast<size_t>(BATCH_SIZE))
        _lastFlushTime = RealNow() - FLUSH_DELAY_SECONDS;
    else
        _lastFlushTime = RealNow();
}

void AppAnalyticsCollector::OnRunnerDestroyed() {
    // The runner's routines die with it; the in-flight request has nobody left to hear it.
    if (_http) _http->cancelAll();
    _flushCoroutine = {};
    _flushLoopActive = false;
    _uploading = false;
}

eng::HttpClient& AppAnalyticsCollector::Http() {
    if (!_http) _http = std::make_unique<eng::HttpClient>();
    return *_http;
}

// ---- common field values ----

std::string AppAnalyticsCollector::GetUserId() {
    if (!_cachedUserId.empty()) return _cachedUserId;
    eng::KeyValueStore& store = eng::KeyValueStore::shared();
    std::string id = store.getString(USER_ID_KEY);
    if (id.empty()) {
        id = NewGuid();
        store.setString(USER_ID_KEY, id);
        store.flush();
    }
    _cachedUserId = id;
    return id;
}

long long AppAnalyticsCollector::UtcTimestampMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string AppAnalyticsCollector::GetAppId() {
    if (_cachedAppId.empty()) _cachedAppId = eng::BuildInfo::appId();
    return _cachedAppId;
}

std::string AppAnalyticsCollector::GetAppVersion() {
    if (_cachedAppVersion.empty()) _cachedAppVersion = eng::BuildInfo::appVersion();
    return _cachedAppVersion;
}

std::string AppAnalyticsCollector::GetApiLevel() {
    if (!_cachedApiLevel.empty()) return _cachedApiLevel;
    std::optional<int> level = eng::BuildInfo::apiLevel();
    if (level) {
        _cachedApiLevel = std::to_string(*level);
    } else {
        eng::Log::warning("[AppAnalyticsCollector] get api level failed: the build information has no readable SDK level");
        _cachedApiLevel = "0";
    }
    return _cachedApiLevel;
}

std::string AppAnalyticsCollector::GetCountryCode() {
    if (!_cachedCountry.empty()) return _cachedCountry;
    std::string code = eng::BuildInfo::localeCountry();
    if (code.empty() || code == "XX") {
        eng::Log::warning("[AppAnalyticsCollector] get country failed: the default locale has no country");
        code = "XX";
    }
    eng::Log::info("[AppAnalyticsCollector] get country code= " + code);
    _cachedCountry = code;
    return code;
}

std::string AppAnalyticsCollector::NewGuid() {
    // Ids must differ between installs and runs, so they do not come from the game's seeded
    // generator.
    static std::mt19937_64 rng = [] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd(),
                          static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
        return std::mt19937_64(seq);
    }();
    std::uint64_t hi = rng(), lo = rng();
    hi = (hi & ~(0xFULL << 12)) | (0x4ULL << 12);  // version 4 (random)
    lo = (lo & ~(0x3ULL << 62)) | (0x2ULL << 62);  // RFC 4122 variant
    return fmt::format("{:016x}{:016x}", hi, lo);
}

double AppAnalyticsCollector::RealNow() { return eng::Time::realtimeSinceStartup(); }
