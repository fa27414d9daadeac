/*
 * Runs the built program with different command lines and checks what can be seen from outside:
 * exit codes, printed text, the store and log in the data directory, and the JSON result of a
 * race. The runs that play get a temporary data directory of their own, so each starts without
 * saved progress and the tests can run in any order. Those runs also fix the seed, so chance does
 * not decide what they find.
 */
#include "tests/e2e/ProgramRunner.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>

TEST(Program, VersionAndHelp) {
    ProgramResult v = runVeldrane({"--version"});
    EXPECT_EQ(v.exitCode, 0);
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
    EXPECT_EQ(v.out.rfind("veldrane ", 0), 0u) << v.out;
    ProgramResult h = runVeldrane({"--help"});
    EXPECT_EQ(h.exitCode, 0);
    for (const char* flag : {"--data-dir", "--seed", "--headless", "--frames"})
        EXPECT_NE(h.out.find(flag), std::string::npos) << flag;
}

// A negative frame count and an unknown flag must both be refused. The message may come on either
// stream, so the first case fails only when both are empty.
TEST(Program, BadArgumentsFailWithAMessage) {
    ProgramResult r = runVeldrane({"--frames", "-3", "--headless"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(r.err.empty() && r.out.empty());
    ProgramResult u = runVeldrane({"--no-such-flag"});
    EXPECT_NE(u.exitCode, 0);
}

TEST(Program, HeadlessRunCreatesTheStoreAndTheLogInTheDataDirectory) {
    TempDir dir;
    // TempDir creates only its own folder; the program has to make both "fresh" and "data" itself.
    std::filesystem::path data = dir.path / "fresh" / "data";
    ProgramResult r = runVeldrane({"--headless", "--frames", "10", "--data-dir", data.string(), "--seed", "7"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(data / "progress.db"));
    auto store = readStore(data / "progress.db");
    ASSERT_TRUE(store.has_value());
    // First-run values under their stored keys, irregular names included.
    const std::pair<const char*, const char*> expected[] = {
        {"money", "10000"},         {"gold", "0"},          {"ismotobuy0", "1"},      {"ismotobuy1", "0"},
        {"ismoto0colorbuy", "1"},   {"islevelunlock0", "1"}, {"islevelunlock1", "0"}, {"levelrank1", "7"},
        {"levelrank40", "7"},       {"level0topScore0", "d,N/A,N/A"}, {"haseetfirstdate", "1"},
        {"playername", "Player"},   {"goldCupnum", "0"},    {"completeraceNum", "0"}, {"raceGetmoney", "0"},
        {"moto0startUpgradeTime", "0"}, {"cangetachievement0", "-1"}, {"nextachievementget0", "0"}};
    // Only the listed keys are compared, so further keys in the store do not fail the test. Values
    // are compared as text.
    for (auto [key, value] : expected) {
        auto it = store->find(key);
        ASSERT_NE(it, store->end()) << key;
        EXPECT_EQ(it->second, value) << key;
    }
    EXPECT_EQ((*store)["currentDate"], (*store)["firstdate"]) << "the first launch is today";
    std::ifstream log(data / "veldrane.log");
    std::string first;
    std::getline(log, first);
    EXPECT_FALSE(first.empty()) << "log lines go to veldrane.log as well";
    // A timestamp, then the line as standard error shows it; info lines stay out by default.
    EXPECT_TRUE(std::regex_search(first, std::regex(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[(warning|error)\] )")))
        << first;
}

// `--level` gives a `--race` that level's difficulty (the race itself stays a quick race on the
// named track and rule), and the JSON says which level and difficulty it rode.
TEST(Program, RaceLevelSetsTheDifficultyAndTheJsonReportsIt) {
    // A null level leaves --level off the command line, and the JSON must then report level 0 and
    // difficulty 3. Level 2 must give difficulty 1, and level 20 difficulty 2.
    struct Case {
        const char* level;
        int expectLevel, expectDifficulty;
    } cases[] = {{nullptr, 0, 3}, {"2", 2, 1}, {"20", 20, 2}};
    // Filled in the order of the cases, so index 1 belongs to level 2 and index 2 to level 20. A
    // failed ASSERT in the loop leaves the test, so the comparison at the end finds all three
    // entries.
    std::vector<std::string> outputs;
    for (const Case& c : cases) {
        TempDir dir;
        std::vector<std::string> args{"--headless", "--race", "1", "--rule", "knockout", "--seed", "3",
                                      "--data-dir", dir.path.string(), "--result-json"};
        if (c.level) args.insert(args.end(), {"--level", c.level});
        ProgramResult r = runVeldrane(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // With exceptions off, bad JSON gives a discarded value, so the test fails with the
        // program's output shown instead of a parse error thrown.
        auto j = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << r.out;
        EXPECT_EQ(j["level"], c.expectLevel) << r.out;
        EXPECT_EQ(j["difficulty"], c.expectDifficulty) << r.out;
        EXPECT_EQ(j["rule"], "knockout") << "the command line's rule wins over the level's";
        outputs.push_back(r.out);
    }
    EXPECT_NE(outputs[1], outputs[2]) << "different levels ride different races";
}
