#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <csignal>
#include <cstdint>
#include <optional>
#include <fstream>
#include <functional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using eng::KeyValueStore;

namespace {

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("veldrane-kv-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "progress.db";
        eng::Log::setStderrEnabled(false);
    }
    void TearDown() override {
        eng::Log::setStderrEnabled(true);
        fs::remove_all(dir);
    }
    std::vector<fs::path> setAsideFiles() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("progress.db.damaged-", 0) == 0) out.push_back(e.path());
        return out;
    }
    // Forks a child that opens the store and runs `work` on it; returns (in `pid`) once the child
    // has called `ready`. The child never comes back: it is there to be killed, and waits for it.
    void startWriter(pid_t& pid, const std::function<void(KeyValueStore&, const std::function<void()>& ready)>& work) const {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            KeyValueStore s;
            s.open(file);
            work(s, [&] {
                char c = 'k';
                (void)!::write(ready[1], &c, 1);
            });
            for (;;) ::pause();  // waits for SIGKILL; the destructor must never get to flush
        }
        ::close(ready[1]);
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
    }
    static std::string readAll(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path dir, file;
};

TEST_F(KeyValueStoreTest, OnlyFlushedWritesReachTheFile) {
    KeyValueStore a;
    ASSERT_TRUE(a.open(file));
    a.setInt("money", 500);
    a.setString("name", "Rider");
    EXPECT_EQ(a.getInt("money"), 500) << "reads see buffered writes";
    EXPECT_TRUE(a.hasPendingWrites());
    {
        KeyValueStore b;
        ASSERT_TRUE(b.open(file));
        EXPECT_FALSE(b.hasKey("money")) << "nothing is committed before flush";
    }
    ASSERT_TRUE(a.flush());
    EXPECT_FALSE(a.hasPendingWrites());
    a.setInt("money", 900);  // not flushed
    a.deleteKey("name");
    {
        KeyValueStore b;
        ASSERT_TRUE(b.open(file));
        EXPECT_EQ(b.getInt("money"), 500);
        EXPECT_EQ(b.getString("name"), "Rider");
    }
    ASSERT_TRUE(a.flush());
    {
        KeyValueStore b;
        ASSERT_TRUE(b.open(file));
        EXPECT_EQ(b.getInt("money"), 900);
        EXPECT_FALSE(b.hasKey("name"));
    }
    a.deleteAll();
    a.setInt("gold", 3);
    EXPECT_FALSE(a.hasKey("money"));
    ASSERT_TRUE(a.flush());
    KeyValueStore b;
    ASSERT_TRUE(b.open(file));
    EXPECT_FALSE(b.hasKey("money"));
    EXPECT_EQ(b.getInt("gold"), 3);
}

TEST_F(KeyValueStoreTest, DestructorAndCloseFlush) {
    {
        KeyValueStore a;
        ASSERT_TRUE(a.open(file));
        a.setInt("level", 7);
    }
    KeyValueStore b;
    ASSERT_TRUE(b.open(file));
    EXPECT_EQ(b.getInt("level"), 7);
    b.setInt("level", 8);
    b.close();
    EXPECT_FALSE(b.isOpen());
    EXPECT_FALSE(b.hasKey("level")) << "a closed store forgets the old file";
    ASSERT_TRUE(b.open(file));
    EXPECT_EQ(b.getInt("level"), 8);
}

TEST_F(KeyValueStoreTest, KindMismatchAndMissingKeysGiveTheDefault) {
    KeyValueStore a;
    ASSERT_TRUE(a.open(file));
    a.setInt("count", 42);
    a.setString("digits", "123");
    a.setString("empty", "");
    ASSERT_TRUE(a.flush());
    KeyValueStore b;
    ASSERT_TRUE(b.open(file));
    struct Case { const char* key; int intDefault; int wantInt; const char* wantString; };
    const Case cases[] = {
        {"count", -1, 42, "dflt"},    // an int read as a string
        {"digits", -1, 123, "123"},   // decimal text reads as its number, and stays text
        {"empty", -5, -5, ""},
        {"missing", 9, 9, "dflt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(b.getInt(c.key, c.intDefault), c.wantInt);
        EXPECT_EQ(b.getString(c.key, "dflt"), c.wantString);
    }
    EXPECT_TRUE(b.hasKey("empty"));
}

TEST_F(KeyValueStoreTest, KeysAndValuesAreDataNotSql) {
    const std::string nasty = "x'); DROP TABLE kv; --";
    const std::string binary("a\0b\xff\"'", 6);
    {
        KeyValueStore a;
        ASSERT_TRUE(a.open(file));
        a.setInt("keep", 1);
        a.setString(nasty, nasty);
        a.setString("bin", binary);
        a.setInt("neg", -2147483647 - 1);
        ASSERT_TRUE(a.flush());
    }
    KeyValueStore b;
    ASSERT_TRUE(b.open(file));
    EXPECT_EQ(b.getString(nasty), nasty);
    EXPECT_EQ(b.getString("bin"), binary);
    EXPECT_EQ(b.getInt("neg"), -2147483647 - 1);
    EXPECT_EQ(b.getInt("keep"), 1);
}

// A child process writes, flushes, writes more and is killed hard; only the flushed state survives.
TEST_F(KeyValueStoreTest, KilledProcessKeepsExactlyTheLastFlush) {
    for (bool flushFirst : {true, false}) {
        SCOPED_TRACE(flushFirst ? "killed after a flush" : "killed before any flush");
        fs::remove(file);
        pid_t pid = -1;
        ASSERT_NO_FATAL_FAILURE(startWriter(pid, [&](KeyValueStore& s, const std::function<void()>& ready) {
            s.setInt("money", 100);
            s.setString("name", "first");
            if (flushFirst) s.flush();
            s.setInt("money", 200);
            s.setInt("extra", 1);
            s.deleteKey("name");
            ready();
        }));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        KeyValueStore s;
        ASSERT_TRUE(s.open(file));
        EXPECT_FALSE(s.hasKey("extra"));
        if (flushFirst) {
            EXPECT_EQ(s.getInt("money"), 100);
            EXPECT_EQ(s.getString("name"), "first");
        } else {
            EXPECT_FALSE(s.hasKey("money"));
            EXPECT_FALSE(s.hasKey("name"));
        }
        EXPECT_TRUE(setAsideFiles().empty());
    }
}

// Killed at an arbitrary moment, most likely in the middle of a commit: a flush is one
// transaction, so the two keys written together are always read back together.
TEST_F(KeyValueStoreTest, KillDuringFlushesNeverTearsAFlush) {
    std::mt19937 rng(11);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        pid_t pid = -1;
        ASSERT_NO_FATAL_FAILURE(startWriter(pid, [](KeyValueStore& s, const std::function<void()>& ready) {
            int i = s.getInt("a");
            ready();
            for (;;) {
                ++i;
                s.setInt("a", i);
                for (int k = 0; k < 50; ++k) s.setString("filler" + std::to_string(k), std::string(200, 'a' + i % 26));
                s.setInt("b", i);
                s.flush();
            }
        }));
        ::usleep(5000 + rng() % 35000);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);

        KeyValueStore s;
        ASSERT_TRUE(s.open(file));
        // Both keys or neither (a kill before the first commit leaves neither).
        EXPECT_EQ(s.hasKey("a"), s.hasKey("b"));
        EXPECT_EQ(s.getInt("a", -1), s.getInt("b", -1));
        if (s.hasKey("a")) {
            EXPECT_EQ(s.getString("filler49").size(), 200u);
        }
        EXPECT_TRUE(setAsideFiles().empty()) << "an interrupted commit is rolled back, not damage";
    }
}

TEST_F(KeyValueStoreTest, GarbageFileIsSetAsideAndAFreshStoreWorks) {
    std::string garbage(8192, '\0');
    std::mt19937 rng(7);
    for (char& ch : garbage) ch = static_cast<char>(rng());
    garbage.replace(0, 20, "this is not a store ");
    { std::ofstream(file, std::ios::binary) << garbage; }

    eng::LogCapture log;
    KeyValueStore s;
    ASSERT_TRUE(s.open(file));
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "damaged"));
    auto aside = setAsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readAll(aside[0]), garbage) << "the damaged file is kept byte for byte";
    EXPECT_FALSE(s.hasKey("anything"));
    s.setInt("money", 5);
    ASSERT_TRUE(s.flush());
    KeyValueStore again;
    ASSERT_TRUE(again.open(file));
    EXPECT_EQ(again.getInt("money"), 5);
}

TEST_F(KeyValueStoreTest, TruncatedDatabaseIsSetAside) {
    {
        KeyValueStore s;
        ASSERT_TRUE(s.open(file));
        for (int i = 0; i < 2000; ++i) s.setString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
        ASSERT_TRUE(s.flush());
    }
    auto size = fs::file_size(file);
    ASSERT_GT(size, 40000u);
    fs::resize_file(file, size / 2);

    eng::LogCapture log;
    KeyValueStore s;
    ASSERT_TRUE(s.open(file));
    EXPECT_EQ(setAsideFiles().size(), 1u);
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "damaged"));
    EXPECT_FALSE(s.hasKey("key0"));
    s.setInt("after", 1);
    EXPECT_TRUE(s.flush());
}

TEST_F(KeyValueStoreTest, CorruptPagesAreSetAside) {
    {
        KeyValueStore s;
        ASSERT_TRUE(s.open(file));
        for (int i = 0; i < 500; ++i) s.setString("key" + std::to_string(i), std::string(200, 'z'));
        ASSERT_TRUE(s.flush());
    }
    // Scribble over the middle pages but keep the header, so the file still opens as a database.
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096 * 3);
        std::string junk(4096 * 4, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    KeyValueStore s;
    ASSERT_TRUE(s.open(file));
    EXPECT_EQ(setAsideFiles().size(), 1u);
    EXPECT_FALSE(s.hasKey("key1"));
}

TEST_F(KeyValueStoreTest, UnusableFolderKeepsWorkingInMemory) {
    // A regular file where the folder should be: nothing can be created below it.
    { std::ofstream(dir / "blocker") << "x"; }
    eng::LogCapture log;
    KeyValueStore s;
    EXPECT_FALSE(s.open(dir / "blocker" / "progress.db"));
    EXPECT_FALSE(s.isOpen());
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "KeyValueStore"));
    s.setInt("money", 3);
    EXPECT_EQ(s.getInt("money"), 3);
    EXPECT_FALSE(s.flush());
    EXPECT_TRUE(s.hasPendingWrites());
    EXPECT_EQ(readAll(dir / "blocker"), "x");
}

TEST_F(KeyValueStoreTest, WritesBeforeOpenAreCommittedAfterIt) {
    {
        KeyValueStore s;
        ASSERT_TRUE(s.open(file));
        s.setInt("old", 1);
        s.setInt("overwritten", 1);
    }
    KeyValueStore s;
    s.setInt("overwritten", 2);
    s.setString("early", "yes");
    ASSERT_TRUE(s.open(file));
    EXPECT_EQ(s.getInt("old"), 1);
    EXPECT_EQ(s.getInt("overwritten"), 2);
    ASSERT_TRUE(s.flush());
    KeyValueStore b;
    ASSERT_TRUE(b.open(file));
    EXPECT_EQ(b.getString("early"), "yes");
    EXPECT_EQ(b.getInt("overwritten"), 2);
}

} // namespace

// Values as someone editing the file with sqlite3 leaves them: integer reads saturate at the
// 32-bit ends, decimal text and reals read as their number, anything else as the default, and
// each bad value is reported once however often it is read.
TEST_F(KeyValueStoreTest, HandEditedValuesReadSafely) {
    {
        KeyValueStore a;
        ASSERT_TRUE(a.open(file));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO kv VALUES ('wide', 5000000000), ('wideLow', -4294967297), ('text', '500'),"
                           "('padded', ' 42 '), ('junk', '12abc'), ('real', 12.7), ('negReal', -3.9), ('huge', 1e300),"
                           "('hugeText', '99999999999999999999'), ('blob', X'00ff')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    eng::LogCapture log;
    KeyValueStore s;
    ASSERT_TRUE(s.open(file));
    struct Case { const char* key; int want; std::optional<std::int64_t> wide; };
    const Case cases[] = {
        {"wide", INT32_MAX, 5000000000LL}, {"wideLow", INT32_MIN, -4294967297LL}, {"text", 500, 500},
        {"padded", 42, 42},                {"junk", -1, std::nullopt},           {"real", 12, 12},
        {"negReal", -3, -3},               {"huge", INT32_MAX, 9200000000000000000LL},
        {"hugeText", INT32_MAX, INT64_MAX}, {"blob", -1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(s.getInt(c.key, -1), c.want);
        EXPECT_EQ(s.getInt(c.key, -1), c.want);
        EXPECT_EQ(s.getInt64(c.key), c.wide);
    }
    EXPECT_EQ(log.count("stored wide = 5000000000 is outside the 32-bit range; reading it as 2147483647"), 1);
    EXPECT_EQ(log.count("stored real = 12.7 is a real number; reading it as 12"), 1);
    EXPECT_EQ(log.count("stored junk is text that is not a number"), 1);
    EXPECT_EQ(s.getString("text"), "500") << "text stays text";
    // A write replaces the bad value; writing it back keeps the width the game can hold.
    s.setInt("wide", 7);
    ASSERT_TRUE(s.flush());
    KeyValueStore b;
    ASSERT_TRUE(b.open(file));
    EXPECT_EQ(b.getInt("wide"), 7);
}

// A store that reads but refuses writes is reported when it is opened, not at the first save
// that would silently lose a race's progress; what it holds can still be read.
TEST_F(KeyValueStoreTest, StoreThatTakesNoWriteIsReportedAtOpen) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE t (key TEXT PRIMARY KEY, value); INSERT INTO t VALUES ('money', 900);"
                           "CREATE VIEW kv AS SELECT key, value FROM t;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    eng::LogCapture log;
    KeyValueStore s;
    EXPECT_FALSE(s.open(file));
    EXPECT_FALSE(s.open(file)) << "asking again gives the same answer";
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "cannot be written"));
    EXPECT_EQ(s.getInt("money"), 900);
    s.setInt("money", 1000);
    EXPECT_FALSE(s.flush());
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "because it is a view"));
    EXPECT_TRUE(setAsideFiles().empty()) << "a readable store is not treated as damaged";
}
