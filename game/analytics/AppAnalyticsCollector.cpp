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
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include <fcntl.h>
#include <unistd.h>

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
constexpr const char* ACK_RECORD = "#ack ";

// Writes all of `data` to a file descriptor, across short writes and interruptions.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads a text file line by line without ever holding more than `maxLine` bytes of one line: a
// longer line is skipped as it streams past. `onLine(text, terminated)` gets every line that
// fits (the last one with `terminated` false when the file does not end in a line feed);
// `onOversize(number, bytes)` every line that did not.
template <class OnLine, class OnOversize>
bool readLinesBounded(const std::string& path, size_t maxLine, OnLine onLine, OnOversize onOversize) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<char> chunk(64 * 1024);
    std::string line;
    size_t lineNumber = 1, oversizeBytes = 0;
    bool skipping = false;
    for (;;) {
        size_t got = std::fread(chunk.data(), 1, chunk.size(), f);
        if (got == 0) break;
        const char* p = chunk.data();
        const char* end = p + got;
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            const char* stop = nl ? nl : end;
            const size_t n = static_cast<size_t>(stop - p);
            if (skipping) {
                oversizeBytes += n;
            } else if (line.size() + n > maxLine) {
                skipping = true;
                oversizeBytes = line.size() + n;
                std::string().swap(line);
            } else {
                line.append(p, n);
            }
            if (!nl) break;
            if (skipping) onOversize(lineNumber, oversizeBytes);
            else onLine(line, true);
            skipping = false;
            line.clear();
            ++lineNumber;
            p = nl + 1;
        }
    }
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (skipping) onOversize(lineNumber, oversizeBytes);
    else if (!line.empty()) onLine(line, false);
    return !readError;
}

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
int AppAnalyticsCollector::_journalFd = -1;
size_t AppAnalyticsCollector::_journalLines = 0;
bool AppAnalyticsCollector::_journalNeedsNewline = false;
std::function<double()> AppAnalyticsCollector::_clock;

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
        // The event stays queued in memory (and is uploaded) even when the file cannot be written.
        std::string error;
        if (!AppendJournalLine(line, error)) eng::Log::warning("[AppAnalyticsCollector] collect failed: " + error);
        Pending.push_back(std::move(line));
        TrimPendingToLimit();
        CompactIfDue();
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

void AppAnalyticsCollector::SetClockForTests(std::function<double()> now) { _clock = std::move(now); }

void AppAnalyticsCollector::SetRequestTimeoutForTests(float seconds) {
    _requestTimeoutSeconds = seconds > 0 ? seconds : REQUEST_TIMEOUT_SECONDS;
}

void AppAnalyticsCollector::ResetForNewRun() {
    if (AppAnalyticsCollectorRunner::instance && _flushCoroutine)
        AppAnalyticsCollectorRunner::instance->stopRoutine(_flushCoroutine);
    _http.reset();
    CloseJournal();
    _journalLines = 0;
    _journalNeedsNewline = false;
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

void AppAnalyticsCollector::CloseJournal() {
    if (_journalFd >= 0) ::close(_journalFd);
    _journalFd = -1;
}

bool AppAnalyticsCollector::AppendJournalLine(const std::string& line, std::string& error) {
    std::lock_guard lock(FileLock);
    if (_journalFd < 0) {
        _journalFd = ::open(_pendingFilePath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (_journalFd < 0) {
            error = fmt::format("cannot open {}: {}", _pendingFilePath, std::strerror(errno));
            return false;
        }
    }
    // One write per record, so a kill leaves at most this record torn.
    std::string record;
    record.reserve(line.size() + 2);
    if (_journalNeedsNewline) record += '\n';
    record += line;
    record += '\n';
    if (!writeAll(_journalFd, record.data(), record.size())) {
        error = fmt::format("append to {} failed: {}", _pendingFilePath, std::strerror(errno));
        // The file may now end in part of this record; the next record starts on a line of its own.
        _journalNeedsNewline = true;
        CloseJournal();
        return false;
    }
    _journalNeedsNewline = false;
    ++_journalLines;
    return true;
}

void AppAnalyticsCollector::CompactIfDue() {
    if (_journalLines < Pending.size() + COMPACT_DEAD_LINES) return;
    RewriteOrWarn("compact pending");
}

bool AppAnalyticsCollector::RewritePendingFile(std::string& error) {
    std::lock_guard lock(FileLock);
    std::error_code ec;
    const fs::path path(_pendingFilePath);
    // The appender's descriptor would point at the replaced file.
    CloseJournal();
    if (Pending.empty()) {
        fs::remove(path, ec);
        if (ec) {
            error = fmt::format("cannot delete {}: {}", _pendingFilePath, ec.message());
            return false;
        }
        _journalLines = 0;
        _journalNeedsNewline = false;
        return true;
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
    // Synced before the rename, so even a power cut finds either the old journal or all of this.
    const fs::path tmp = path.string() + ".tmp";
    {
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            error = fmt::format("cannot write {}: {}", tmp.string(), std::strerror(errno));
            return false;
        }
        const bool ok = writeAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
        const int writeErrno = errno;
        ::close(fd);
        if (!ok) {
            error = fmt::format("write to {} failed: {}", tmp.string(), std::strerror(writeErrno));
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
    _journalLines = Pending.size();
    _journalNeedsNewline = false;
    return true;
}

void AppAnalyticsCollector::RewriteOrWarn(const char* context) {
    std::string error;
    if (!RewritePendingFile(error)) eng::Log::warningf("[AppAnalyticsCollector] {} failed: {}", context, error);
}

std::deque<std::string> AppAnalyticsCollector::ReplayJournal(const std::string& path, size_t* lines, bool* torn) {
    std::deque<std::string> queue;
    size_t count = 0;
    bool cut = false;
    auto onLine = [&](const std::string& raw, bool terminated) {
        ++count;
        std::string entry = trimmed(raw);
        if (!terminated) {
            // The file must end in a line feed before anything is appended to it.
            cut = true;
            // Only a whole event survives a kill mid-append: anything that is not a complete JSON
            // object (an acknowledgement included) is the torn remains of one.
            Json j = entry.empty() || entry[0] == '#' ? Json() : Json::parse(entry, nullptr, false);
            if (!j.is_object()) {
                if (!entry.empty())
                    eng::Log::warningf("[AppAnalyticsCollector] load pending: dropped a torn last line of {} bytes", raw.size());
                return;
            }
        }
        if (entry.empty()) return;
        if (entry.rfind(ACK_RECORD, 0) == 0) {
            unsigned long long n = 0;
            const char* first = entry.data() + std::strlen(ACK_RECORD);
            auto [end, ec] = std::from_chars(first, entry.data() + entry.size(), n);
            if (ec != std::errc() || end != entry.data() + entry.size()) {
                eng::Log::warningf("[AppAnalyticsCollector] load pending: ignored a damaged record \"{}\"", preview(entry));
                return;
            }
            queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(std::min<unsigned long long>(n, queue.size())));
            return;
        }
        queue.push_back(std::move(entry));
        // The live queue drops its oldest at the cap after every event; so does the replay, so
        // that an acknowledgement counts from the same head.
        if (queue.size() > static_cast<size_t>(MAX_PENDING)) queue.pop_front();
    };
    auto onOversize = [&](size_t number, size_t bytes) {
        ++count;
        eng::Log::warningf("[AppAnalyticsCollector] load pending: dropped line {} of {} bytes (over the {} byte limit)",
                           number, bytes, MAX_EVENT_BYTES);
    };
    if (!readLinesBounded(path, MAX_EVENT_BYTES, onLine, onOversize))
        eng::Log::warning("[AppAnalyticsCollector] load pending failed: cannot read " + path);
    if (lines) *lines = count;
    if (torn) *torn = cut;
    return queue;
}

void AppAnalyticsCollector::LoadPendingFromDisk() {
    Pending.clear();
    CloseJournal();
    _journalLines = 0;
    _journalNeedsNewline = false;
    std::error_code ec;
    // A compaction killed before its rename leaves its half-written copy; the journal is whole.
    fs::remove(_pendingFilePath + ".tmp", ec);
    if (!fs::exists(_pendingFilePath, ec)) return;
    size_t lines = 0;
    bool torn = false;
    try {
        Pending = ReplayJournal(_pendingFilePath, &lines, &torn);
    } catch (const std::exception& e) {
        eng::Log::warning(std::string("[AppAnalyticsCollector] load pending failed: ") + e.what());
    }
    _journalLines = lines;
    _journalNeedsNewline = torn;
    // Every load starts from a compact journal: acknowledged, dropped and torn lines go.
    if (lines != Pending.size() || torn) RewriteOrWarn("compact pending");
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
    // Only a 2xx says the server has the batch: a redirect (never followed) or anything else
    // keeps it queued.
    if (r.transportOk() && r.status >= 200 && r.status < 300) {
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
    if (Pending.empty()) {
        RewriteOrWarn("rewrite pending");  // an empty queue leaves no file
    } else {
        std::string error;
        if (!AppendJournalLine(ACK_RECORD + std::to_string(n), error))
            eng::Log::warning("[AppAnalyticsCollector] rewrite pending failed: " + error);
        CompactIfDue();
    }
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

double AppAnalyticsCollector::RealNow() {
    // Wall-clock time even in a headless run, whose engine clock races ahead: a dead endpoint
    // gets one attempt per 5 real seconds, not thousands.
    if (_clock) return _clock();
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
