// The program's head-mounted ride without a window: the scripted rider rides, the result comes
// out as one JSON object with the documented keys, and the best score is in the store's file.
#include "../../e2e/ProgramRunner.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

TEST(VrProgram, AHeadlessRidePrintsItsResultAndSettlesTheBestScore) {
    TempDir dir;
    ProgramResult r = runVeldrane({"--headless", "--data-dir", dir.path.string(), "--vr", "--seconds", "40", "--seed", "3",
                                   "--result-json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_TRUE(j.is_object()) << r.out;
    for (const char* key : {"mode", "seconds", "score", "bestScore", "coins", "boosts", "stage", "crashed", "maxSpeed"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["mode"], "vr");
    EXPECT_LE(j["seconds"].get<double>(), 40.05);
    EXPECT_GT(j["score"].get<long long>(), 100) << "the rider got going";
    EXPECT_EQ(j["bestScore"], j["score"]) << "a first ride is the best one";
    EXPECT_GE(j["maxSpeed"].get<double>(), 20.0);
    auto store = readStore(dir.path / "progress.db");
    ASSERT_TRUE(store.has_value());
    EXPECT_EQ(store->at("bestScore"), std::to_string(j["bestScore"].get<long long>()));

    // The same seed rides the same ride; a second run cannot lower the best.
    ProgramResult again = runVeldrane({"--headless", "--data-dir", dir.path.string(), "--vr", "--seconds", "5", "--seed", "3",
                                       "--result-json"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const nlohmann::json k = nlohmann::json::parse(again.out, nullptr, false);
    ASSERT_TRUE(k.is_object()) << again.out;
    EXPECT_LT(k["score"].get<long long>(), j["score"].get<long long>());
    EXPECT_EQ(k["bestScore"], j["bestScore"]);
    EXPECT_EQ(readStore(dir.path / "progress.db")->at("bestScore"), store->at("bestScore"));
}

TEST(VrProgram, BadArgumentsAreRefusedBeforeTheRide) {
    ProgramResult r = runVeldrane({"--headless", "--vr", "--vr-rider", "ghost"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--vr-rider must be auto or none"), std::string::npos) << r.err;
}

} // namespace
