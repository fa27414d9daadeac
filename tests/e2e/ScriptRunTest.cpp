// The scripted player through the real program: a new player's first career race from an empty
// data directory, read back from the store file afterwards, and scripts that are unsound or fail.
#include "tests/e2e/ProgramRunner.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

const std::filesystem::path CAREER_SCRIPT = std::filesystem::path(VELDRANE_SOURCE_DIR) / "docs/scripts/first-career-race.txt";

long long intOf(const std::map<std::string, std::string>& store, const std::string& key) {
    auto it = store.find(key);
    EXPECT_NE(it, store.end()) << key;
    return it == store.end() ? -1 : std::stoll(it->second);
}

TEST(ScriptRun, FirstCareerRaceFromAnEmptyDataDirectory) {
    TempDir dir;
    const std::filesystem::path data = dir.path / "data";
    ProgramResult r = runVeldrane({"--headless", "--data-dir", data.string(), "--seed", "7", "--script", CAREER_SCRIPT.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 4000 ? r.err.size() - 4000 : 0);
    EXPECT_EQ(r.err.find("script:"), std::string::npos);

    auto store = readStore(data / "progress.db");
    ASSERT_TRUE(store.has_value());
    const auto& s = *store;
    EXPECT_EQ(s.at("playername"), "Rider One");
    EXPECT_EQ(intOf(s, "hascreatename"), 1);
    // The menu's lessons and the throttle lesson (taken while the script held the throttle) are
    // passed; the brake lesson waits for a race the player rides, the last garage ones for a
    // fully upgraded bike.
    for (int step : {0, 1, 2, 3, 4}) EXPECT_EQ(intOf(s, "haspasstutorial" + std::to_string(step)), 1) << step;
    for (int step : {5, 6, 7}) EXPECT_EQ(intOf(s, "haspasstutorial" + std::to_string(step)), 0) << step;
    // Level 1 raced and settled, level 2 unlocked and nothing beyond it.
    const long long rank = intOf(s, "levelrank1");
    EXPECT_GE(rank, 1);
    EXPECT_LE(rank, 3);
    EXPECT_EQ(intOf(s, "islevelunlock1"), 1);
    EXPECT_EQ(intOf(s, "islevelunlock2"), 0);
    EXPECT_EQ(intOf(s, "completeraceNum"), 1);
    // The reward was paid into the wallet, and the first upgrade was paid out of it.
    const long long reward = intOf(s, "raceGetmoney");
    EXPECT_GT(reward, 0);
    const long long money = intOf(s, "money");
    EXPECT_LT(money, 10000 + reward);
    EXPECT_GT(money, 0);
    EXPECT_EQ(intOf(s, "ismoto0upgrade"), 1);
    EXPECT_GT(intOf(s, "moto0startUpgradeTime"), 0);
}

TEST(ScriptRun, KeyboardAndGamepadAloneReachTheRace) {
    // Return submits the typed name; then the focus moves to each lesson's lifted button (the
    // only one a player can reach under the dark layer) and Return or the pad's A presses it.
    TempDir dir;
    const std::filesystem::path file = dir.path / "keys.txt";
    std::ofstream(file) << "until UICreatePlayer 10s\ntype Keys Only\nkey Return\nwait 10\n"
                           "expect-closed UICreatePlayer\nexpect-store playername Keys Only\n"
                           "key Down\nkey Return\nuntil UICareerMode 5s\nwait 10\n"
                           "key PadDown\nkey PadA\nuntil UISelectMoto 5s\nwait 10\n"
                           "key Right\nkey Return\nuntil UIPlay 60s\n";
    ProgramResult r = runVeldrane({"--headless", "--data-dir", (dir.path / "data").string(), "--script", file.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err.substr(r.err.size() > 3000 ? r.err.size() - 3000 : 0);
}

TEST(ScriptRun, UnsoundScriptsExitTwoBeforeAnythingRuns) {
    struct Case {
        const char* text;  // null: the script file does not exist
        const char* message;
    } cases[] = {
        {"expect UIHomePage\nfly UIHomePage.btCareer\n", "script:2: unknown step 'fly'"},
        {"# comment\nclick UINoSuchPanel.btCareer\n", "script:2: there is no panel UINoSuchPanel"},
        {"click UIHomePage.btNoSuchField\n", "script:1: UIHomePage has no field btNoSuchField"},
        {nullptr, "script:0: cannot read"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::filesystem::path file = dir.path / "steps.txt";
        if (c.text) std::ofstream(file) << c.text;
        ProgramResult r = runVeldrane({"--headless", "--data-dir", (dir.path / "data").string(), "--script", file.string()});
        EXPECT_EQ(r.exitCode, 2) << (c.text ? c.text : "missing file");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Checked before the game started: no progress store was even opened.
        EXPECT_FALSE(std::filesystem::exists(dir.path / "data" / "progress.db"));
    }
}

TEST(ScriptRun, AFailedStepExitsFourNamingItsLine) {
    TempDir dir;
    const std::filesystem::path file = dir.path / "steps.txt";
    std::ofstream(file) << "until UIHomePage 10s\nexpect-store playername Player\n\nexpect UICareerMode\nexpect UIHomePage\n";
    ProgramResult r = runVeldrane({"--headless", "--data-dir", (dir.path / "data").string(), "--script", file.string()});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_NE(r.err.find("script:4: UICareerMode is not open"), std::string::npos) << r.err;
}

} // namespace
