#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace eng {

const char* logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

namespace {
struct LogState {
    std::mutex mutex;
    std::vector<LogSink*> sinks;
    bool toStderr = true;
    std::FILE* file = nullptr;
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
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // One message is one line: embedded newlines would split it for anyone reading the file.
    std::string line(message);
    std::replace(line.begin(), line.end(), '\n', ' ');
    const bool urgent = level != LogLevel::Info;
    if (s.toStderr) {
        std::fprintf(stderr, "[%s] %s\n", logLevelName(level), line.c_str());
        if (urgent) std::fflush(stderr);
    }
    if (s.file) {
        std::fprintf(s.file, "[%s] %s\n", logLevelName(level), line.c_str());
        if (urgent) std::fflush(s.file);
    }
    for (LogSink* sink : s.sinks) sink->write(level, line);
}
void addSink(LogSink* sink) {
    std::lock_guard lock(state().mutex);
    state().sinks.push_back(sink);
}
void removeSink(LogSink* sink) {
    std::lock_guard lock(state().mutex);
    auto& v = state().sinks;
    v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}
void setStderrEnabled(bool enabled) {
    std::lock_guard lock(state().mutex);
    state().toStderr = enabled;
}
bool stderrEnabled() {
    std::lock_guard lock(state().mutex);
    return state().toStderr;
}
bool openFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "a");
    {
        std::lock_guard lock(state().mutex);
        if (state().file) std::fclose(state().file);
        state().file = f;
    }
    if (!f) warningf("Log: cannot open log file '{}'; logging to standard error only", path);
    return f != nullptr;
}
void closeFile() {
    std::lock_guard lock(state().mutex);
    if (state().file) std::fclose(state().file);
    state().file = nullptr;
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
