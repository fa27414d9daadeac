#pragma once
// Logging for the engine and the game: info, warning and error lines go to standard error and to
// an optional log file, one line each with its level; a capture sink lets tests read them back.
#include <fmt/format.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

const char* logLevelName(LogLevel level);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, std::string_view line) = 0;
};

namespace Log {
void write(LogLevel level, std::string_view message);
inline void info(std::string_view m) { write(LogLevel::Info, m); }
inline void warning(std::string_view m) { write(LogLevel::Warning, m); }
inline void error(std::string_view m) { write(LogLevel::Error, m); }

template <class... A> void infof(fmt::format_string<A...> f, A&&... a) { info(fmt::format(f, std::forward<A>(a)...)); }
template <class... A> void warningf(fmt::format_string<A...> f, A&&... a) { warning(fmt::format(f, std::forward<A>(a)...)); }
template <class... A> void errorf(fmt::format_string<A...> f, A&&... a) { error(fmt::format(f, std::forward<A>(a)...)); }

void addSink(LogSink* sink);
void removeSink(LogSink* sink);
// Standard error is on by default; tests and benchmarks may silence it.
void setStderrEnabled(bool enabled);
bool stderrEnabled();
// Appends every following line to this file (the data directory's "veldrane.log"); false when it
// cannot be opened, in which case logging goes on to standard error only.
bool openFile(const std::string& path);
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
