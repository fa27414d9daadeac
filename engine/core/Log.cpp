#include "engine/core/Log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <memory>

namespace eng {

const char* logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

std::optional<LogLevel> parseLogLevel(std::string_view name) {
    std::string n(name);
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (n == "info") return LogLevel::Info;
    if (n == "warning" || n == "warn") return LogLevel::Warning;
    if (n == "error") return LogLevel::Error;
    return std::nullopt;
}

namespace {
spdlog::level::level_enum spdLevel(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

struct LogState {
    std::mutex mutex;
    std::vector<LogSink*> sinks;
    bool toStderr = true;
    LogLevel threshold = LogLevel::Warning;
    // The lowest level anyone takes, read without the lock on every would-be line.
    std::atomic<int> lowest{static_cast<int>(LogLevel::Warning)};
    // The file: the same line as on standard error after a timestamp, rotated by size. Our own
    // mutex already serialises writers, so the single-threaded sink is enough.
    std::shared_ptr<spdlog::logger> file;

    void updateLowest() {
        int low = static_cast<int>(threshold);
        if (!sinks.empty()) low = static_cast<int>(LogLevel::Info);
        lowest.store(low, std::memory_order_relaxed);
    }
    LogState() {
        // Info lines can come by the thousand per second in a headless race: buffer them, and
        // push everything out as soon as a warning or an error arrives (and at exit).
        static char buffer[1 << 16];
        std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
    }
};
LogState& state() {
    static LogState s;
    return s;
}
} // namespace

namespace Log {
void write(LogLevel level, std::string_view message) {
    if (!enabled(level)) return;  // nobody takes it: not even a copy is made
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // One message is one line: embedded newlines would split it for anyone reading the file.
    std::string line(message);
    std::replace(line.begin(), line.end(), '\n', ' ');
    const bool urgent = level != LogLevel::Info;
    if (level >= s.threshold) {
        if (s.toStderr) {
            std::fprintf(stderr, "[%s] %s\n", logLevelName(level), line.c_str());
            if (urgent) std::fflush(stderr);
        }
        if (s.file) {
            try {
                s.file->log(spdLevel(level), line);
            } catch (const std::exception& e) {
                // A full disk must not take the game down with its log.
                std::fprintf(stderr, "[error] Log: writing the log file failed: %s\n", e.what());
            }
        }
    }
    for (LogSink* sink : s.sinks) sink->write(level, line);
}
bool enabled(LogLevel level) {
    return static_cast<int>(level) >= state().lowest.load(std::memory_order_relaxed);
}
void setLevel(LogLevel level) {
    std::lock_guard lock(state().mutex);
    state().threshold = level;
    if (state().file) state().file->set_level(spdLevel(level));
    state().updateLowest();
}
LogLevel level() {
    std::lock_guard lock(state().mutex);
    return state().threshold;
}
void addSink(LogSink* sink) {
    std::lock_guard lock(state().mutex);
    state().sinks.push_back(sink);
    state().updateLowest();
}
void removeSink(LogSink* sink) {
    std::lock_guard lock(state().mutex);
    auto& v = state().sinks;
    v.erase(std::remove(v.begin(), v.end(), sink), v.end());
    state().updateLowest();
}
void setStderrEnabled(bool enabled) {
    std::lock_guard lock(state().mutex);
    state().toStderr = enabled;
}
bool stderrEnabled() {
    std::lock_guard lock(state().mutex);
    return state().toStderr;
}
bool openFile(const std::string& path, std::size_t maxBytes, std::size_t keptFiles) {
    std::shared_ptr<spdlog::logger> logger;
    std::string why;
    try {
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_st>(path, std::max<std::size_t>(maxBytes, 1), keptFiles);
        logger = std::make_shared<spdlog::logger>("veldrane", std::move(sink));
        logger->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        logger->flush_on(spdlog::level::warn);
    } catch (const std::exception& e) {
        why = e.what();
        logger.reset();
    }
    {
        std::lock_guard lock(state().mutex);
        if (state().file) state().file->flush();
        state().file = logger;
        if (logger) logger->set_level(spdLevel(state().threshold));
    }
    if (!logger) warningf("Log: cannot open log file '{}' ({}); logging to standard error only", path, why);
    return logger != nullptr;
}
void closeFile() {
    std::lock_guard lock(state().mutex);
    if (state().file) {
        try {
            state().file->flush();
        } catch (const std::exception&) {
        }
    }
    state().file.reset();
    std::fflush(stderr);
}
} // namespace Log

LogCapture::LogCapture() { Log::addSink(this); }
LogCapture::~LogCapture() { Log::removeSink(this); }

void LogCapture::write(LogLevel level, std::string_view line) {
    std::lock_guard lock(_mutex);
    _lines.push_back({level, std::string(line)});
}
std::vector<LogCapture::Line> LogCapture::lines() const {
    std::lock_guard lock(_mutex);
    return _lines;
}
bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }
bool LogCapture::contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(_mutex);
    for (const Line& l : _lines)
        if (l.level == level && l.text.find(text) != std::string::npos) return true;
    return false;
}
int LogCapture::count(std::string_view text) const {
    std::lock_guard lock(_mutex);
    int n = 0;
    for (const Line& l : _lines)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}
void LogCapture::clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

} // namespace eng
