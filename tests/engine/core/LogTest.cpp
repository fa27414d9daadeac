// The log's levels, its file (timestamped, rotated by size) and the short form on standard error.
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;

namespace {

// The log's settings are static and outlast a test, so SetUp silences standard error and TearDown
// puts the level and standard error back. The folder name holds the process id and the test name,
// which keeps parallel runs apart.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("veldrane-log-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // openFile appends to an existing file, so leftovers from an earlier run with the same
        // process id would upset the line counts.
        fs::remove_all(dir);
        fs::create_directories(dir);
        eng::Log::setStderrEnabled(false);
    }
    void TearDown() override {
        // Closed before the folder is removed, so that the log does not keep writing to a deleted
        // file.
        eng::Log::closeFile();
        eng::Log::setLevel(eng::LogLevel::Warning);
        eng::Log::setStderrEnabled(true);
        fs::remove_all(dir);
    }
    static std::vector<std::string> lines(const fs::path& p) {
        std::vector<std::string> out;
        std::ifstream in(p);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    fs::path dir;
};

// Counts how often it is turned into text, to show an unwanted line is never formatted.
struct Costly {
    int* formatted;
};

} // namespace

// Has to stand outside the anonymous namespace, because a specialization belongs to the namespace
// of its template. The counter is raised before it is printed, so the first formatting yields "1".
// Costly holds a pointer, so copies of the argument share one counter.
template <> struct fmt::formatter<Costly> : fmt::formatter<int> {
    auto format(const Costly& c, fmt::format_context& ctx) const {
        ++*c.formatted;
        return fmt::formatter<int>::format(*c.formatted, ctx);
    }
};

TEST_F(LogTest, LevelsDecideWhatTheFileTakesAndWhatIsFormatted) {
    const fs::path file = dir / "veldrane.log";
    ASSERT_TRUE(eng::Log::openFile(file.string()));
    int formatted = 0;
    eng::Log::setLevel(eng::LogLevel::Warning);
    EXPECT_FALSE(eng::Log::enabled(eng::LogLevel::Info));
    eng::Log::infof("222, speed={}", Costly{&formatted});
    EXPECT_EQ(formatted, 0) << "an info line nobody takes is not even formatted";
    eng::Log::warning("a warning");
    eng::Log::error("GlobalData.init: currentColorIndex=0");
    {
        // A capture sink takes every line, so tests still see info lines.
        eng::LogCapture capture;
        EXPECT_TRUE(eng::Log::enabled(eng::LogLevel::Info));
        // The level is still Warning, so the file does not take this line; only the capture makes
        // Info enabled, and that ends with its scope.
        eng::Log::infof("222, speed={}", Costly{&formatted});
        EXPECT_EQ(formatted, 1);
        EXPECT_TRUE(capture.contains(eng::LogLevel::Info, "222, speed=1"));
    }
    EXPECT_FALSE(eng::Log::enabled(eng::LogLevel::Info));
    eng::Log::setLevel(eng::LogLevel::Info);
    eng::Log::info("now info");
    eng::Log::setLevel(eng::LogLevel::Error);
    eng::Log::warning("dropped warning");
    eng::Log::closeFile();

    auto got = lines(file);
    // Three of the five lines below the first check reach the file: the captured info line and the
    // warning sent at level Error are missing.
    ASSERT_EQ(got.size(), 3u);
    // Group 1 is the level name and group 2 the untouched message, after a timestamp with
    // milliseconds.
    const std::regex stamped(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[(\w+)\] (.*)$)");
    const std::pair<const char*, const char*> want[] = {
        {"warning", "a warning"}, {"error", "GlobalData.init: currentColorIndex=0"}, {"info", "now info"}};
    for (size_t i = 0; i < got.size(); ++i) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(got[i], m, stamped)) << got[i];
        EXPECT_EQ(m[1], want[i].first);
        EXPECT_EQ(m[2], want[i].second) << "the game's text is kept as it is";
    }
    EXPECT_EQ(eng::parseLogLevel("INFO"), eng::LogLevel::Info);
    EXPECT_EQ(eng::parseLogLevel("warning"), eng::LogLevel::Warning);
    EXPECT_EQ(eng::parseLogLevel("chatty"), std::nullopt);
}

// A log that would otherwise fill a small disk: past its size it moves aside, and only two old
// files are kept, whatever is written.
TEST_F(LogTest, FileRotatesAtItsSizeKeepingTwoOldFiles) {
    const fs::path file = dir / "veldrane.log";
    const std::size_t cap = 4096;
    ASSERT_TRUE(eng::Log::openFile(file.string(), cap, 2));
    const std::string message(100, 'x');
    // A line takes about 136 bytes, so a 4096-byte file holds some 30 of them and 400 lines force
    // more than ten rotations, far beyond the two old files kept.
    for (int i = 0; i < 400; ++i) eng::Log::errorf("{} {}", i, message);  // ~50 KB in all
    eng::Log::closeFile();
    std::vector<std::string> names;
    std::uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
        total += e.file_size();
        // For this to hold, the log has to rotate before writing a line that would pass the cap,
        // not after it.
        EXPECT_LE(e.file_size(), cap) << e.path();
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"veldrane.1.log", "veldrane.2.log", "veldrane.log"}));
    EXPECT_LE(total, 3 * cap);
    auto newest = lines(file);
    ASSERT_FALSE(newest.empty());
    EXPECT_NE(newest.back().find("399 xxx"), std::string::npos) << "the newest lines are in the current file";
    // Reopening appends to the current file rather than starting over.
    const auto before = fs::file_size(file);
    // The current file must have room for one more line here, otherwise a rotation would make it
    // smaller instead of larger.
    ASSERT_TRUE(eng::Log::openFile(file.string(), cap, 2));
    eng::Log::error("after a restart");
    eng::Log::closeFile();
    EXPECT_GT(fs::file_size(file), before);
}

TEST_F(LogTest, UnopenableFileLeavesStandardErrorOnly) {
    // A folder cannot be opened for writing even by root, which makes this failure more dependable
    // than one based on permissions.
    fs::create_directories(dir / "veldrane.log");  // a folder where the file should be
    // Must exist before openFile, because the warning is logged during that call.
    eng::LogCapture capture;
    EXPECT_FALSE(eng::Log::openFile((dir / "veldrane.log").string()));
    EXPECT_TRUE(capture.contains(eng::LogLevel::Warning, "cannot open log file"));
    eng::Log::error("still logged");
    EXPECT_TRUE(capture.contains("still logged"));
}
