// Whole-program runs whose progress cannot be kept, and command lines and content folders that
// must be refused: each says why and ends with a non-zero exit, never as a silent success.
#include "tests/e2e/ProgramRunner.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr int EXIT_USAGE = 2;
constexpr int EXIT_SAVE_FAILED = 5;

struct RunOptions {
    std::string contentDir;     // VELDRANE_CONTENT_DIR for the child, when set
    long fileSizeLimit = -1;    // bytes any file of the child may grow to (a full disk), when set
};

// runVeldrane with a changed environment or a file size limit, which the plain runner lacks.
ProgramResult runWith(const std::vector<std::string>& args, const RunOptions& options) {
    TempDir io;
    const fs::path outFile = io.path / "out", errFile = io.path / "err";
    pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen(outFile.c_str(), "w", stdout);
        std::freopen(errFile.c_str(), "w", stderr);
        if (!options.contentDir.empty()) ::setenv("VELDRANE_CONTENT_DIR", options.contentDir.c_str(), 1);
        if (options.fileSizeLimit >= 0) {
            // A write past the limit fails with EFBIG, as on a full disk, instead of killing us.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<std::string> copy = args;
        std::string bin = VELDRANE_BINARY;
        std::vector<char*> argv{bin.data()};
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(bin.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ProgramResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    r.out = slurp(outFile);
    r.err = slurp(errFile);
    return r;
}

bool says(const ProgramResult& r, const std::string& text) { return r.err.find(text) != std::string::npos; }

} // namespace

TEST(SaveFailure, RunsThatCannotKeepProgressExitNonZeroAndSayWhy) {
    TempDir dir;
    // A store whose table was replaced by a view: it opens and reads, but takes no write.
    const fs::path viewDir = dir.path / "view";
    fs::create_directories(viewDir);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((viewDir / "progress.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t (key TEXT PRIMARY KEY, value); CREATE VIEW kv AS SELECT * FROM t;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    { std::ofstream(dir.path / "a-file") << "not a folder"; }
    ASSERT_EQ(runVeldrane({"--headless", "--frames", "2", "--data-dir", (dir.path / "full").string()}).exitCode, 0);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        RunOptions options;
        const char* why;
    } cases[] = {
        {"data dir is a file", {"--headless", "--frames", "5", "--data-dir", (dir.path / "a-file").string()}, {}, "cannot create"},
        {"kv is a view", {"--headless", "--frames", "5", "--data-dir", viewDir.string()}, {}, "because it is a view"},
        // The store exists; no file may grow past 1 KB, so the journal of the settlement fails.
        {"disk full when a career level settles",
         {"--headless", "--career-level", "1", "--seed", "3", "--data-dir", (dir.path / "full").string()},
         {"", 1024},
         "disk I/O error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramResult r = runWith(c.args, c.options);
        EXPECT_EQ(r.exitCode, EXIT_SAVE_FAILED) << r.err;
        EXPECT_TRUE(says(r, c.why)) << r.err;
        // Standard error is a file too, so under the size limit its end is cut off.
        if (c.options.fileSizeLimit < 0) { EXPECT_TRUE(says(r, "progress could not be saved")) << r.err; }
    }
    EXPECT_EQ(fs::file_size(dir.path / "a-file"), 12u) << "the file in the way is left alone";
}

TEST(SaveFailure, ReadOnlyDataDirectoryIsASaveFailure) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes through a read-only folder's permissions";
    TempDir dir;
    ASSERT_EQ(runVeldrane({"--headless", "--frames", "2", "--data-dir", dir.path.string()}).exitCode, 0);
    fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
    ProgramResult r = runVeldrane({"--headless", "--frames", "2", "--data-dir", dir.path.string()});
    fs::permissions(dir.path, fs::perms::owner_all);
    EXPECT_EQ(r.exitCode, EXIT_SAVE_FAILED) << r.err;
    EXPECT_TRUE(says(r, "cannot be written")) << r.err;
}

TEST(SaveFailure, EmptyDataDirAndCareerLevelZeroAreUsageErrors) {
    TempDir dir;
    const std::vector<std::string> lines[] = {
        {"--headless", "--frames", "1", "--data-dir", ""},
        {"--headless", "--career-level", "0", "--data-dir", dir.path.string()},
        {"--headless", "--career-level", "41", "--data-dir", dir.path.string()},
        {"--headless", "--frames", "1", "--log-level", "chatty", "--data-dir", dir.path.string()},
    };
    for (const auto& args : lines) {
        ProgramResult r = runVeldrane(args);
        EXPECT_EQ(r.exitCode, EXIT_USAGE) << args[args.size() - 3] << " " << r.err;
        EXPECT_TRUE(says(r, "veldrane: ")) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir.path / "progress.db")) << "a refused command line touches nothing";
}

// A content folder whose track file was edited into nonsense: the race is refused with the
// file and line, quickly, rather than hanging or ending as "the race did not finish".
TEST(SaveFailure, DamagedTrackFileRefusesTheRace) {
    TempDir dir;
    const fs::path content = dir.path / "content";
    fs::copy(VELDRANE_SOURCE_CONTENT, content, fs::copy_options::recursive);
    {
        std::ofstream out(content / "tracks" / "agt.txt", std::ios::trunc);
        out << "model SpeedwayForAGT\nwaypoints WayPointAGT\n";
        for (int i = 0; i < 4; ++i) out << "point 5 5 0 0 12 grass\n";
    }
    ProgramResult r = runWith({"--headless", "--race", "2", "--data-dir", (dir.path / "data").string()}, {content.string()});
    EXPECT_EQ(r.exitCode, EXIT_USAGE) << r.err;
    EXPECT_TRUE(says(r, "agt line 4: the point repeats the one before it")) << r.err;
    EXPECT_TRUE(says(r, "the layout of track 2 is missing or damaged")) << r.err;
}

// A run logs warnings and errors by default (a three-lap race writes about a kilobyte); info
// lines only with --verbose or --log-level info, on standard error as in the file.
TEST(LogOptions, DefaultIsWarningAndVerboseAddsInfoLines) {
    TempDir dir;
    auto run = [&](const std::string& sub, std::vector<std::string> extra) {
        std::vector<std::string> args{"--headless", "--frames", "30", "--data-dir", (dir.path / sub).string()};
        args.insert(args.end(), extra.begin(), extra.end());
        ProgramResult r = runVeldrane(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::ifstream in(dir.path / sub / "veldrane.log");
        std::string file((std::istreambuf_iterator<char>(in)), {});
        return std::make_pair(r.err, file);
    };
    auto [quietErr, quietFile] = run("quiet", {});
    EXPECT_EQ(quietErr.find("[info]"), std::string::npos);
    EXPECT_EQ(quietFile.find("[info]"), std::string::npos);
    EXPECT_NE(quietFile.find("[error] .....start"), std::string::npos) << "the game's notices keep their text";
    for (const char* flag : {"--verbose", "--log-level=info"}) {
        auto [err, file] = run(flag[2] == 'v' ? "verbose" : "info", {flag});
        EXPECT_NE(err.find("[info]"), std::string::npos) << flag;
        EXPECT_NE(file.find("[info]"), std::string::npos) << flag;
    }
}
