#pragma once
// Logging for the engine and the game: info, warning and error lines go to standard error ("[level]
// message") and to an optional log file (the same line after a timestamp, rotated by size), at or
// above a chosen level (warning unless told otherwise); a capture sink lets tests read every line.
#include <fmt/format.h>

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

const char* logLevelName(LogLevel level);

// Parses "info", "warning" or "error" (any case); none for anything else.
std::optional<LogLevel> parseLogLevel(std::string_view name);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view line) = 0;
};

namespace Log {
constexpr std::size_t DEFAULT_LOG_FILE_BYTES = 1024 * 1024;
void write(LogLevel level, std::string_view message);
// Whether anyone (standard error, the file or a sink) takes lines of this level: callers with a
// costly line to build ask first, and the *f helpers below do not format unwanted lines.
bool enabled(LogLevel level);
// The lowest level written to standard error and the file (warning by default).
void setLevel(LogLevel level);
LogLevel level();
inline void info(std::string_view m) { write(LogLevel::Info, m); }
inline void warning(std::string_view m) { write(LogLevel::Warning, m); }
inline void error(std::string_view m) { write(LogLevel::Error, m); }

template <class... A> void infof(fmt::format_string<A...> f, A&&... a) {
    if (enabled(LogLevel::Info)) info(fmt::format(f, std::forward<A>(a)...));
}
template <class... A> void warningf(fmt::format_string<A...> f, A&&... a) {
    if (enabled(LogLevel::Warning)) warning(fmt::format(f, std::forward<A>(a)...));
}
template <class... A> void errorf(fmt::format_string<A...> f, A&&... a) { error(fmt::format(f, std::forward<A>(a)...)); }

void addSink(LogSink* sink);
void removeSink(LogSink* sink);
// Standard error is on by default; tests and benchmarks may silence it.
void setStderrEnabled(bool enabled);
bool stderrEnabled();
// Appends every following line to this file (the data directory's "veldrane.log"); false when it
// cannot be opened, in which case logging goes on to standard error only. Once the file passes
// maxBytes it is rotated: "veldrane.1.log" and "veldrane.2.log" keep the two before it.
bool openFile(const std::string& path, std::size_t maxBytes = DEFAULT_LOG_FILE_BYTES, std::size_t keptFiles = 2);
void closeFile();
} // namespace Log

// Collects log lines while it lives. Thread-safe: the ad SDK may log from its own thread.
class LogCapture : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void write(LogLevel level, std::string_view line) override;
    std::vector<Line> lines() const;
    // True when any captured line contains the text.
    bool contains(std::string_view text) const;
    bool contains(LogLevel level, std::string_view text) const;
    int count(std::string_view text) const;
    void clear();

private:
    mutable std::mutex _mutex;
    std::vector<Line> _lines;
};

} // namespace eng
