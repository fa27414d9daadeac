// The windowed game driven by a script on a virtual display: the desktop host is bound, so a
// rewarded video is a sponsor clip that pays once watched, and the wallet stays in the store.
#include "tests/e2e/ProgramRunner.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>

namespace {

// A store as a returning player leaves it: named, every lesson taken.
void writeReturningPlayer(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    std::string sql = "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value);"
                      "INSERT INTO kv VALUES ('hascreatename', 1), ('playername', 'Clip Watcher'), ('money', 4000);";
    for (int i = 0; i < 8; ++i) sql += "INSERT INTO kv VALUES ('haspasstutorial" + std::to_string(i) + "', 1);";
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST(WindowedScript, ASponsorClipWatchedToItsEndPaysIntoTheStore) {
    TempDir dir;
    const std::filesystem::path data = dir.path / "data";
    writeReturningPlayer(data / "progress.db");
    const std::filesystem::path script = dir.path / "clip.txt";
    const std::filesystem::path picture = dir.path / "clip.png";
    std::ofstream(script) << "until UIHomePage 20s\n"
                             // A new day: the desktop host opens the daily bonus; not today.
                             "until UIDailyBonus 10s\nclick UIDailyBonus.btClose\nwait 1s\n"
                             "click UIHomePage.btCareer\nuntil UICareerMode 5s\nwait 1s\n"
                             "click UIPublic.btMoney\nuntil UIMoney 5s\nwait 1.5s\n"
                             "click UIMoney.btRewardVideo\nuntil SponsorClip 5s\nwait 1s\n"
                             "shot " << picture.string() << "\n"
                             // Nothing is paid while the clip plays.
                             "expect-store money 4000\n"
                             "until UIPopWindow 15s\nexpect-closed SponsorClip\nexpect-store money 4100\n"
                             "click UIPopWindow.btOK\nwait 10\nexpect-text UIPublic.moneyValue 4100\n";
    // The window's system libraries (D-Bus under SDL) keep a few allocations to the end of the
    // process; the leak check is for our code and runs in every headless test.
    setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
    ProgramResult r = runVeldrane({"--data-dir", data.string(), "--script", script.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
    EXPECT_GT(std::filesystem::file_size(picture), 10000u);

    auto store = readStore(data / "progress.db");
    ASSERT_TRUE(store.has_value());
    EXPECT_EQ(store->at("money"), "4100");
    // The bonus calendar is the desktop host's, kept beside the progress.
    EXPECT_EQ(store->count("host_bonus_count"), 0u) << "closing the dialog claims nothing";
}

} // namespace
