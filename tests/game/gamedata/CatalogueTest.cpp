/*
 * Checks the catalogue tables for bikes, riders, tracks, career levels and achievements, both as
 * shipped and with small or damaged text put in their place. The parsers keep their text in static
 * members, so a test that swaps the text has to load the shipped one again before it ends. Bike
 * lookups follow directly on a new text, while levels and achievements need getLevels or
 * getAchievementData to fill their arrays first. Log captures show whether bad input was reported
 * or, for the shipped tables, that nothing was.
 */
#include "game/gamedata/AchievementData.h"
#include "game/gamedata/BikerData.h"
#include "game/gamedata/LevelData.h"
#include "game/gamedata/MotoData.h"
#include "game/gamedata/TrackData.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <set>

// ---------------------------------------------------------------------------------------------
// Bikes

namespace {
// Bike 0 only, with gaps: level 3 has no top speed, levels 3 and 4 no acceleration time.
const char* SMALL_BIKE_TABLE =
    "bike,level,speed,acc,brake,price,time\n"
    "moto1,1,100,6,65,0,0\n"
    "moto1,2,110,5,40,800,120\n"
    "moto1,3,,,30,1200,300\n"
    "moto1,4,130,,10,2000,900\n"
    "moto1,5,140,3,20,3000,1800\n"
    "moto1,6,150,4.5,25,4500.9,3600\n";

// Swaps the bike table for the length of one test. It needs a named local variable: a temporary
// would be destroyed at the end of its statement and bring the shipped table back before the first
// lookup.
struct BikeTable {
    explicit BikeTable(const std::string& text) { MotoData::playerMotoOriginData = text; }
    // Reloading in the destructor restores the shared table even when a failed ASSERT leaves the
    // test early.
    ~BikeTable() { MotoData::init(); }
};
} // namespace

TEST(MotoDataTest, EmptyFieldsFallBackToTheLevelBelow) {
    BikeTable t(SMALL_BIKE_TABLE);
    // The second argument picks the value: 0 is top speed, 1 acceleration time, 3 braking
    // distance, while 2 and 4 are torques derived from 1 and 3. Level 3 has no speed here, so
    // level 2's 110 is used.
    EXPECT_FLOAT_EQ(MotoData::getCurrentMotoValue(0, 0, 3), 110);
    // Levels 4 and 3 are both empty in this column, so the search goes on down to level 2 and its
    // 5 seconds.
    EXPECT_FLOAT_EQ(MotoData::getCurrentMotoValue(0, 1, 4), 5);  // two levels down
    EXPECT_FLOAT_EQ(MotoData::getCurrentMotoValue(0, 3, 3), 30);
    EXPECT_FLOAT_EQ(MotoData::getMaxValue(0, 0), 150);
    // The maximum is the value at level 6, not the best in the column: level 5 has the shorter
    // time of 3 seconds, yet 4.5 is expected.
    EXPECT_FLOAT_EQ(MotoData::getMaxValue(0, 1), 4.5f);
}

TEST(MotoDataTest, TorqueLinesMeetTheirEndPoints) {
    BikeTable t(SMALL_BIKE_TABLE);
    // Engine torque lies on a line that falls as the acceleration time grows, from 320 at 3
    // seconds to 165 at 6 seconds, so each second saved is worth about 51.7.
    EXPECT_FLOAT_EQ(MotoData::getCurrentMotoValue(0, 2, 1), 165);  // 6 s
    EXPECT_FLOAT_EQ(MotoData::getCurrentMotoValue(0, 2, 5), 320);  // 3 s
    // Brake torque works the same way on the stopping distance: (800 - 250) / (65 - 10) gives 10
    // more for each metre saved.
    EXPECT_FLOAT_EQ(MotoData::getCurrentMotoValue(0, 4, 1), 250);  // 65 m
    EXPECT_FLOAT_EQ(MotoData::getCurrentMotoValue(0, 4, 4), 800);  // 10 m
    EXPECT_FLOAT_EQ(MotoData::getBaseValue(0, 2), 165);
    EXPECT_FLOAT_EQ(MotoData::getBaseValue(0, 4), 250);
}

TEST(MotoDataTest, UnknownArgumentsAnswerMinusOne) {
    BikeTable t(SMALL_BIKE_TABLE);
    // Levels run from 1 to 6, so 7 and 0 lie just outside on either side. -1 means the question
    // itself was invalid, unlike 0, which a valid question can return when the table has no value.
    EXPECT_EQ(MotoData::getCurrentMotoValue(0, 0, 7), -1);
    EXPECT_EQ(MotoData::getCurrentMotoValue(0, 0, 0), -1);
    EXPECT_EQ(MotoData::getCurrentMotoValue(0, 9, 1), -1);
    EXPECT_EQ(MotoData::getCurrentMotoValue(10, 0, 1), -1);
    EXPECT_EQ(MotoData::getMaxValue(10, 0), -1);
    EXPECT_EQ(MotoData::getMaxValue(0, -1), -1);
    // Level 1 is where a bike starts and nobody upgrades to it, so it has no price even though its
    // line holds a 0 in that column.
    EXPECT_EQ(MotoData::getUpGradePrice(0, 1), -1);
    EXPECT_EQ(MotoData::getUpGradePrice(0, 7), -1);
    EXPECT_EQ(MotoData::getBaseValue(0, 5), -1);
    EXPECT_EQ(MotoData::getBaseValue(0, 7), -1);
    // Values 5 and 8 are accepted kinds that answer 0 here, whereas 9 above is unknown and answers
    // -1. getBaseValue draws the line elsewhere and answers -1 for 5 and 7.
    EXPECT_EQ(MotoData::getCurrentMotoValue(0, 5, 1), 0);
    EXPECT_EQ(MotoData::getCurrentMotoValue(0, 8, 6), 0);
}

TEST(MotoDataTest, UpgradePriceAndTimeAreTruncated) {
    BikeTable t(SMALL_BIKE_TABLE);
    EXPECT_EQ(MotoData::getUpGradePrice(0, 2), 800);
    // The table says 4500.9; the fraction is cut off, not rounded, or this would be 4501.
    EXPECT_EQ(MotoData::getUpGradePrice(0, 6), 4500);
    EXPECT_EQ(MotoData::getUpGradeTime(0, 6), 3600);
}

TEST(MotoDataTest, TruncatedAndDamagedTablesGiveNeutralValues) {
    BikeTable t("header\n"
                "moto1,1,100,abc,40,0,0\n"
                "moto1,2,120,5\n");  // short line, then nothing
    // The capture must exist before the first lookup, because the complaint about "abc" is logged
    // while the text is being read.
    eng::LogCapture log;
    // Lines for levels 3 to 6 are absent, so level 6 falls all the way back to the 120 of level 2.
    EXPECT_FLOAT_EQ(MotoData::getCurrentMotoValue(0, 0, 6), 120);
    // There is no level below 1 to fall back to, so the result is a neutral 0.
    EXPECT_FLOAT_EQ(MotoData::getCurrentMotoValue(0, 1, 1), 0);  // "abc" counts as missing
    EXPECT_TRUE(log.contains("is not a number"));
    // getBaseValue does not use that neutral 0: a missing level 1 field gives -1.
    EXPECT_EQ(MotoData::getBaseValue(0, 1), -1);
    EXPECT_EQ(MotoData::getUpGradePrice(0, 2), -1);  // fewer than seven fields
    // Bike 9 is a valid index whose lines are all missing, so it gets the neutral 0 and not the -1
    // of an unknown bike.
    EXPECT_FLOAT_EQ(MotoData::getCurrentMotoValue(9, 0, 3), 0);
    EXPECT_EQ(MotoData::getBaseValue(9, 0), -1);
}

// Numbers no bike can have are refused like a missing field (and logged), instead of turning
// into an undefined integer price or a nonsense torque.
TEST(MotoDataTest, NonFiniteAndOutOfRangeFieldsCountAsMissing) {
    // Level 2 holds values that parse as floating point but are not finite, level 3 holds finite
    // ones outside their ranges, and level 4 has price and time exactly on their upper limits,
    // which still count.
    BikeTable t("header\n"
                "moto1,1,100,5,40,0,0\n"
                "moto1,2,nan,inf,-inf,nan,inf\n"
                "moto1,3,1e10,0,1e10,1e10,-5\n"
                "moto1,4,120,4,30,1e9,100000000\n");
    eng::LogCapture log;
    struct Case { const char* what; float got, want; };
    // The lookups run while this array is being built, so the log capture above has to be declared
    // before it. Level 3's speed falls through two refused levels to the 100 of level 1; prices
    // and times have no such fallback and give -1.
    const Case cases[] = {
        {"top speed nan -> level 1", MotoData::getCurrentMotoValue(0, 0, 2), 100},
        {"top speed 1e10 -> level 1", MotoData::getCurrentMotoValue(0, 0, 3), 100},
        {"acceleration inf -> level 1", MotoData::getCurrentMotoValue(0, 1, 2), 5},
        {"acceleration 0 -> level 1", MotoData::getCurrentMotoValue(0, 1, 3), 5},
        {"braking -inf -> level 1", MotoData::getCurrentMotoValue(0, 3, 2), 40},
        {"price nan", static_cast<float>(MotoData::getUpGradePrice(0, 2)), -1},
        {"time inf", static_cast<float>(MotoData::getUpGradeTime(0, 2)), -1},
        {"price 1e10", static_cast<float>(MotoData::getUpGradePrice(0, 3)), -1},
        {"time -5", static_cast<float>(MotoData::getUpGradeTime(0, 3)), -1},
        {"price at its limit", static_cast<float>(MotoData::getUpGradePrice(0, 4)), 1e9f},
        {"time at its limit", static_cast<float>(MotoData::getUpGradeTime(0, 4)), 1e8f},
    };
    // One shared loop reports the description of the failing case, since the line number would be
    // the same for each.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(c.got, c.want) << c.what;
    // Fields are counted from 0, so field 5 is the price: bike, level, speed, acc, brake, price,
    // time.
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "bike 0 level 2 field 5 'nan' is outside 0-1000000000"));
}

TEST(MotoDataTest, ShippedTableMakesEveryUpgradeAndEveryBikeWorthIt) {
    ASSERT_TRUE(MotoData::init());
    for (int b = 0; b < 10; ++b) {
        EXPECT_EQ(MotoData::allMoto[b].name, "moto" + std::to_string(b + 1));
        // Starts at 2 because each level is compared with the one below. Speed must rise while
        // acceleration time and braking distance must fall, as smaller is better for those two.
        for (int level = 2; level <= 6; ++level) {
            EXPECT_GT(MotoData::getCurrentMotoValue(b, 0, level), MotoData::getCurrentMotoValue(b, 0, level - 1));
            EXPECT_LT(MotoData::getCurrentMotoValue(b, 1, level), MotoData::getCurrentMotoValue(b, 1, level - 1));
            EXPECT_LT(MotoData::getCurrentMotoValue(b, 3, level), MotoData::getCurrentMotoValue(b, 3, level - 1));
            EXPECT_GT(MotoData::getUpGradePrice(b, level), 0);
            EXPECT_GT(MotoData::getUpGradeTime(b, level), 0);
            // Prices are compared from level 3 on: level 2 is the first with a price, and level 1
            // would answer -1.
            if (level > 2) { EXPECT_GT(MotoData::getUpGradePrice(b, level), MotoData::getUpGradePrice(b, level - 1)); }
        }
        // Each bike beats the one before it at the same upgrade level, and costs more to upgrade.
        if (b > 0)
            for (int level = 1; level <= 6; ++level) {
                EXPECT_GT(MotoData::getCurrentMotoValue(b, 0, level), MotoData::getCurrentMotoValue(b - 1, 0, level));
                EXPECT_LT(MotoData::getCurrentMotoValue(b, 1, level), MotoData::getCurrentMotoValue(b - 1, 1, level));
                EXPECT_LT(MotoData::getCurrentMotoValue(b, 3, level), MotoData::getCurrentMotoValue(b - 1, 3, level));
                // Level 1 has no upgrade price or time, so both bikes would answer -1 and the
                // strict comparison would fail.
                if (level == 1) continue;
                EXPECT_GT(MotoData::getUpGradePrice(b, level), MotoData::getUpGradePrice(b - 1, level)) << b << "/" << level;
                EXPECT_GT(MotoData::getUpGradeTime(b, level), MotoData::getUpGradeTime(b - 1, level)) << b << "/" << level;
            }
    }
    // Shown km/h are the internal unit times 1.5: an entry bike near 150, the top bike near 300.
    EXPECT_NEAR(MotoData::getBaseValue(0, 0) * 1.5f, 150, 5);
    // The tolerance applies after the scaling: 300 plus or minus 5 km/h allows about 196.7 to
    // 203.3 internal units.
    EXPECT_NEAR(MotoData::getMaxValue(9, 0) * 1.5f, 300, 5);
    EXPECT_NEAR(MotoData::getBaseValue(0, 1), 5.5f, 0.2f);
    EXPECT_NEAR(MotoData::getMaxValue(9, 1), 2.6f, 0.2f);
    EXPECT_NEAR(MotoData::getMaxValue(9, 3), 32, 1);
}

// The shipped tables are read without a single complaint: every field the lookups touch is there
// and numeric, and every line the loaders expect exists.
TEST(ShippedTablesTest, LoadAndLookUpWithoutAnyLogLine) {
    // Created before the init calls so that messages from loading are caught as well as those from
    // the lookups.
    eng::LogCapture log;
    ASSERT_TRUE(MotoData::init());
    ASSERT_TRUE(LevelData::init());
    ASSERT_TRUE(AchievementData::init());
    LevelData::getLevels();
    AchievementData::getAchievementData();
    for (int b = 0; b < 10; ++b) {
        for (int v = 0; v <= 8; ++v) {
            // Unknown kinds answer -1, so asking for at least 0 shows that kinds 0 to 8 are all
            // recognised for each bike.
            EXPECT_GE(MotoData::getMaxValue(b, v), 0) << b << "/" << v;
            for (int level = 1; level <= 6; ++level) EXPECT_GE(MotoData::getCurrentMotoValue(b, v, level), 0);
        }
        // Only 0 to 4 are asked here, since getBaseValue has no answer for kinds such as 5 and 7.
        for (int v : {0, 1, 2, 3, 4}) EXPECT_GT(MotoData::getBaseValue(b, v), 0) << b << "/" << v;
        for (int level = 2; level <= 6; ++level) {
            EXPECT_GT(MotoData::getUpGradePrice(b, level), 0);
            EXPECT_GT(MotoData::getUpGradeTime(b, level), 0);
        }
    }
    // The returned record is ignored; the call is made for the log lines it could cause.
    for (int id = 1; id <= 40; ++id) LevelData::getLevel(id);
    // Each captured line becomes its own failure, so the test output names every complaint and not
    // just their number.
    for (const auto& line : log.lines()) ADD_FAILURE() << line.text;
}

// ---------------------------------------------------------------------------------------------
// Riders and tracks

TEST(BikerDataTest, FifteenDistinctNamesAndProfilesMatchTheirCountries) {
    // A set drops duplicates, so one name shared between the computer riders and the player
    // profiles would bring the count below 15.
    std::set<std::string> names(BikerData::aiNameList.begin(), BikerData::aiNameList.end());
    names.insert(BikerData::playerName.begin(), BikerData::playerName.end());
    EXPECT_EQ(names.size(), 15u);
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(BikerData::playerBiker[row].name, BikerData::playerName[row]);
        // The row number doubles as the country number, so the profiles cannot be reordered
        // without changing the countries along with them.
        EXPECT_EQ(BikerData::playerBiker[row].countryID, row);
    }
    EXPECT_EQ(BikerData::playerBiker[0].height, "6'10\"");
    EXPECT_EQ(BikerData::countryFlagName[0], "flag_holland");
}

TEST(TrackDataTest, BrazilLayoutsShareTheModelButNotArrowsOrWaypoints) {
    // Entries 4 and 5 are two layouts under one name. Code that looks a track up by name alone
    // could not tell them apart; the index can.
    const TrackInfo& a = TrackData::allTrack[4];
    const TrackInfo& b = TrackData::allTrack[5];
    EXPECT_EQ(a.name, b.name);
    EXPECT_NE(a.extraCollider, b.extraCollider);
    EXPECT_NE(a.wayPointName, b.wayPointName);
    EXPECT_NE(a.miniMapName, b.miniMapName);
    EXPECT_EQ(TrackData::allTrack[6].lightProbes, "LightProbesBrazil");
    EXPECT_EQ(TrackData::trackName[8], "Italy Track");
}

TEST(TrackDataTest, GridsAreTwoRowsWithThePlayerAtTheBack) {
    EXPECT_EQ(TrackData::allTrack[0].motoPos[0], (eng::Vec3{-72.73f, 5.4f, 268.5f}));
    EXPECT_EQ(TrackData::allTrack[0].motoPos[5], (eng::Vec3{-86.2f, 5.4f, 276.8f}));
    for (int t = 0; t < 9; ++t) {
        const TrackInfo& track = TrackData::allTrack[t];
        EXPECT_EQ(track.motoNum, 6);
        // Slot 5, the last of the six, is the player's; slots 0 to 4 are computer riders.
        EXPECT_FALSE(track.isAI[5]);
        for (int s = 0; s < 5; ++s) EXPECT_TRUE(track.isAI[s]);
        EXPECT_EQ(track.curRoad[0], CurrentRoad::Left);
        EXPECT_EQ(track.curRoad[5], CurrentRoad::Right);
        const float yaw = track.motoAngle[0].y * eng::math::DEG2RAD;
        // Turns the yaw around the y axis into a horizontal unit vector: 0 degrees points along +z
        // and 90 degrees along +x.
        const eng::Vec3 forward{std::sin(yaw), 0, std::cos(yaw)};
        // Slot 0's heading stands for the whole grid in the check below, which is valid only if
        // all six riders face the same way.
        for (int s = 0; s < 6; ++s) EXPECT_EQ(track.motoAngle[s], track.motoAngle[0]);
        // The front row lies a bike length or more ahead of the second row along the heading.
        const eng::Vec3 frontRow = (track.motoPos[0] + track.motoPos[1] + track.motoPos[2]) / 3.f;
        const eng::Vec3 backRow = (track.motoPos[3] + track.motoPos[4] + track.motoPos[5]) / 3.f;
        // The dot product keeps just the part of the distance between the row centres that lies
        // along the heading. It is positive when slots 0 to 2 are in front, whichever way the
        // track faces.
        EXPECT_GT(glm::dot(frontRow - backRow, forward), 2.f) << t;
        // Riders in one row stand side by side, a few metres apart.
        for (int s = 1; s < 3; ++s) EXPECT_GT(glm::length(track.motoPos[s] - track.motoPos[s - 1]), 3.f) << t;
    }
}

// ---------------------------------------------------------------------------------------------
// Career levels

TEST(LevelDataTest, ShippedCareerIsComplete) {
    ASSERT_TRUE(LevelData::init());
    LevelData::getLevels();
    // Sets keep one copy of each value, so their sizes at the end tell how many different tracks
    // and rules the career uses.
    std::set<int> tracks, rules;
    for (int i = 0; i < 40; ++i) {
        const LevelStruct& l = LevelData::levels[i];
        EXPECT_EQ(l.levelID, i + 1);
        EXPECT_GE(l.trackID, 0);
        EXPECT_LE(l.trackID, 8);
        EXPECT_GE(l.difficulty, 1);
        EXPECT_LE(l.difficulty, 3);
        tracks.insert(l.trackID);
        rules.insert(l.raceType);
        // Each rule has its own length field: 1 uses laps, 2 seconds per knock-out and 3 the laps
        // of a time trial. Only the field that belongs to the level's rule is checked.
        switch (l.raceType) {
        case 1: EXPECT_GE(l.lapsInNormal, 1); EXPECT_LE(l.lapsInNormal, 9); break;
        case 2: EXPECT_GT(l.timePerKnockOut, 0); break;
        case 3: EXPECT_GE(l.lapsInTimeTrail, 1); break;
        default: ADD_FAILURE() << "rule " << l.raceType;
        }
        if (i > 0) {
            // Rewards must rise strictly from level to level, while difficulty may stay the same
            // but never drop.
            EXPECT_GT(l.rewardMoney, LevelData::levels[i - 1].rewardMoney);
            EXPECT_GE(l.difficulty, LevelData::levels[i - 1].difficulty);
        }
        // getLevel takes ids from 1 and the array counts from 0, hence i + 1 for the entry at i.
        EXPECT_EQ(LevelData::getLevel(i + 1), l);
    }
    // Together with the range check of 0 to 8 above, nine different values mean that every track
    // is raced at least once.
    EXPECT_EQ(tracks.size(), 9u);
    EXPECT_EQ(rules.size(), 3u);
}

TEST(LevelDataTest, OnlyTheRulesOwnFieldIsRead) {
    std::string text = "h\r\n";
    // The columns are id, track, rule, laps, knock-out seconds, time-trial laps, reward and
    // difficulty. All three length columns are filled, but with rule 2 only the 25 may be taken
    // over. The \r\n endings and the blank last line must not disturb the parse.
    for (int i = 1; i <= 40; ++i) text += std::to_string(i) + ",3,2,5,25,4,900,2\r\n";
    text += "\r\n";
    LevelData::levelData = text;
    LevelData::getLevels();
    EXPECT_EQ(LevelData::levels[39].levelID, 40);
    const LevelStruct l = LevelData::getLevel(1);
    EXPECT_EQ(l.raceType, 2);
    EXPECT_EQ(l.timePerKnockOut, 25);
    EXPECT_EQ(l.lapsInNormal, 0);
    EXPECT_EQ(l.lapsInTimeTrail, 0);
    EXPECT_EQ(l.rewardMoney, 900);
    EXPECT_EQ(l.difficulty, 2);
    EXPECT_EQ(l.trackID, 3);
    // The checks above are EXPECTs, which do not stop the test, so this reload of the shipped text
    // is reached even when one fails.
    LevelData::init();
}

TEST(LevelDataTest, DamagedLinesGiveEmptyRecordsAndALogLine) {
    // Level 1 is sound, level 2 has a bad track and ends after three fields, and level 3 is well
    // formed but names a track, rule and difficulty that do not exist. Levels 4 to 40 have no
    // line.
    LevelData::levelData = "h\n1,2,1,3,0,0,500,1\n2,x,1\n3,9,4,1,1,1,100,5\n";
    eng::LogCapture log;
    LevelData::getLevels();
    EXPECT_EQ(LevelData::levels[0].lapsInNormal, 3);
    // The id survives on a damaged line, while the unreadable track and the absent reward become
    // 0.
    EXPECT_EQ(LevelData::levels[1].levelID, 2);
    EXPECT_EQ(LevelData::levels[1].trackID, 0);
    EXPECT_EQ(LevelData::levels[1].rewardMoney, 0);
    // A line naming things that do not exist is read as written, and each is named in the log.
    EXPECT_EQ(LevelData::levels[2], (LevelStruct{3, 5, 9, 4, 0, 0, 0, 100}));
    EXPECT_TRUE(log.contains("level 3 names track 9"));
    EXPECT_TRUE(log.contains("level 3 has unknown rule 4"));
    EXPECT_TRUE(log.contains("level 3 has difficulty 5"));
    // A level without a line still gets its id, with zeros for the rest.
    EXPECT_EQ(LevelData::levels[3], (LevelStruct{4, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(log.contains("no line for level 4"));
    EXPECT_TRUE(log.contains("'x' is not a whole number"));
    // An id past the last level gives a default record, without even an id.
    EXPECT_EQ(LevelData::getLevel(41), LevelStruct{});
    LevelData::init();
}

// Counts a race and the wallet rely on are held to what a race can be, each with its log line.
TEST(LevelDataTest, CountsOutsideTheirRangesAreClamped) {
    // Each line breaks the length belonging to its own rule: 1000000 laps become 9, 0 knock-out
    // seconds become 1 and -2 time-trial laps become 1. Rewards of -500 and 2000000000 are pulled
    // to 0 and 100000000.
    LevelData::levelData = "h\n1,0,1,1000000,0,0,-500,1\n2,0,2,0,0,0,2000000000,1\n3,0,3,0,0,-2,100,1\n";
    eng::LogCapture log;
    LevelData::getLevels();
    EXPECT_EQ(LevelData::levels[0].lapsInNormal, 9);
    EXPECT_EQ(LevelData::levels[0].rewardMoney, 0);
    EXPECT_EQ(LevelData::levels[1].timePerKnockOut, 1);
    EXPECT_EQ(LevelData::levels[1].rewardMoney, 100000000);
    EXPECT_EQ(LevelData::levels[2].lapsInTimeTrail, 1);
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "level 1 has reward -500, outside 0-100000000; using 0"));
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "level 1 has laps 1000000, outside 1-9; using 9"));
    LevelData::init();
}

// ---------------------------------------------------------------------------------------------
// Achievements

TEST(AchievementDataTest, ShippedLaddersMatchTheirTierRules) {
    ASSERT_TRUE(AchievementData::init());
    AchievementData::getAchievementData();
    const auto& items = AchievementData::achievementItems;
    // Tier counts by achievement index; a change to the shipped ladders has to be repeated here.
    const int expectedTiers[8] = {3, 4, 4, 5, 5, 3, 4, 5};
    for (int a = 0; a < 8; ++a) {
        EXPECT_EQ(items[a].id, a + 1);
        EXPECT_EQ(items[a].num, expectedTiers[a]) << a;
        EXPECT_EQ(items[a].achieveValue.size(), static_cast<size_t>(items[a].num));
        EXPECT_EQ(items[a].reward.size(), static_cast<size_t>(items[a].num));
        // describe puts the threshold where the '(' stands, so each text needs exactly one.
        EXPECT_EQ(std::count(items[a].content.begin(), items[a].content.end(), '('), 1) << items[a].content;
    }
    using Rule = int (*)(int, int);
    // The first two entries are null because those rules climb from the tier already held and
    // cannot be called with -1 for every tier. The loop below starts at 2 to skip them, and they
    // get loops of their own.
    const Rule outright[8] = {nullptr, nullptr, AchievementData::gameLengthTier, AchievementData::completeRaceTier,
                              AchievementData::raceMoneyTier, AchievementData::motoNumTier,
                              AchievementData::colorNumTier, AchievementData::upgradeNumTier};
    for (int a = 2; a < 8; ++a)
        for (int k = 0; k < items[a].num; ++k) {
            // Reaching a threshold gives its tier; one below it gives the tier before.
            EXPECT_EQ(outright[a](-1, items[a].achieveValue[k]), k) << a << "/" << k;
            // For k = 0 this expects -1, meaning no tier yet. Money shows both sides of such an
            // edge: 9999 gives -1 and 10000 gives 0.
            EXPECT_EQ(outright[a](-1, items[a].achieveValue[k] - 1), k - 1) << a << "/" << k;
        }
    for (int k = 0; k < items[1].num; ++k)
        EXPECT_EQ(AchievementData::bestSpeedTier(k - 1, items[1].achieveValue[k]), k);
    // The daily-bonus counter is shown as the host's day count + 1.
    for (int k = 0; k < items[0].num; ++k)
        EXPECT_EQ(AchievementData::dailyBonusTier(k - 1, items[0].achieveValue[k] - 1), k);
}

TEST(AchievementDataTest, SingleTierLinesAndDamagedLines) {
    // A '-' separates the tiers inside a field, so "1-2" lists two thresholds or two rewards,
    // while a lone 5 is a ladder with one tier. Achievements 5 to 8 have no line at all.
    AchievementData::achievementData = "h\n"
                                       "1,1,5,Win ( races,3\n"
                                       "2,3,1-2,Only two (,1-2\n"  // claims more tiers than it lists
                                       "3,x,1,bad,1\n"
                                       "4,2,1-2\n";
    eng::LogCapture log;
    AchievementData::getAchievementData();
    const auto& items = AchievementData::achievementItems;
    EXPECT_EQ(items[0].num, 1);
    EXPECT_EQ(items[0].achieveValue, std::vector<int>{5});
    EXPECT_EQ(items[0].reward, std::vector<int>{3});
    EXPECT_EQ(AchievementData::describe(0, 0), "Win 5 races");
    // The count is cut from the claimed 3 to the 2 tiers actually listed, so a loop up to num
    // stays inside both vectors.
    EXPECT_EQ(items[1].num, 2);
    // An unreadable count and a line without text and rewards both leave a ladder with no tiers.
    EXPECT_EQ(items[2].num, 0);
    EXPECT_EQ(items[3].num, 0);
    EXPECT_EQ(items[7].num, 0);
    EXPECT_EQ(items[7].id, 8);
    EXPECT_TRUE(log.contains("claims 3 tiers"));
    EXPECT_TRUE(log.contains("no line for achievement 7"));
    AchievementData::init();
    // Parsing again matters as much as reloading the text, since achievementItems would otherwise
    // keep the damaged ladders for later tests.
    AchievementData::getAchievementData();
}

TEST(AchievementTierTest, OutrightAndClimbingRules) {
    struct Case {
        int (*rule)(int, int);
        int tier, counter, expected;
    };
    // The daily bonus depends on the tier held: counter 14 gives tier 2 to a holder of tier 1 but
    // leaves tier 0 as it is. Rules that award outright can skip tiers, as when 1000000 money
    // lifts tier 0 straight to 4. A counter that earns nothing new keeps the held tier, as game
    // length 9 does with tier 2.
    const Case cases[] = {
        {AchievementData::dailyBonusTier, -1, 1, -1},  {AchievementData::dailyBonusTier, -1, 2, 0},
        {AchievementData::dailyBonusTier, -1, 6, -1},  {AchievementData::dailyBonusTier, 0, 13, 1},
        {AchievementData::dailyBonusTier, 1, 14, 2},   {AchievementData::dailyBonusTier, 0, 14, 0},
        {AchievementData::gameLengthTier, 2, 9, 2},    {AchievementData::gameLengthTier, -1, 100, 3},
        {AchievementData::completeRaceTier, -1, 2, -1}, {AchievementData::completeRaceTier, -1, 50, 3},
        {AchievementData::raceMoneyTier, -1, 9999, -1}, {AchievementData::raceMoneyTier, -1, 10000, 0},
        {AchievementData::raceMoneyTier, 0, 1000000, 4}, {AchievementData::motoNumTier, -1, 1, -1},
        {AchievementData::motoNumTier, -1, 10, 2},     {AchievementData::colorNumTier, -1, 0, -1},
        {AchievementData::colorNumTier, -1, 4, 3},     {AchievementData::upgradeNumTier, -1, 4, -1},
        {AchievementData::upgradeNumTier, -1, 5, 0},   {AchievementData::upgradeNumTier, -1, 10, 1},
        {AchievementData::upgradeNumTier, -1, 49, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(c.rule(c.tier, c.counter), c.expected) << c.tier << " " << c.counter;
}

TEST(AchievementTierTest, SpeedClimbsOneTierPerFrame) {
    // A first run at 210 km/h gets tier 0 on that frame, then one more tier each frame.
    int held = -1;
    std::vector<int> tiers;
    // The result is fed back in as the held tier for the next frame, which is what makes the climb
    // visible.
    for (int frame = 0; frame < 6; ++frame) tiers.push_back(held = AchievementData::bestSpeedTier(held, 210));
    EXPECT_EQ(tiers, (std::vector<int>{0, 1, 2, 3, 3, 3}));
    // Below the next threshold nothing moves.
    EXPECT_EQ(AchievementData::bestSpeedTier(1, 170), 1);
    EXPECT_EQ(AchievementData::bestSpeedTier(-1, 119), -1);
    EXPECT_EQ(AchievementData::bestSpeedTier(2, 199), 2);
    // Accelerating through the bands climbs one tier per band, one step per frame.
    int tier = -1;
    std::vector<int> seen;
    // Steps of 5 land exactly on the thresholds 120, 160, 180 and 200, so the speeds recorded in
    // seen are the thresholds themselves.
    for (int speed = 100; speed <= 210; speed += 5) {
        int next = AchievementData::bestSpeedTier(tier, speed);
        // A difference above 1 would mean that a tier was skipped within one frame.
        EXPECT_LE(next - tier, 1);
        if (next != tier) seen.push_back(speed);
        tier = next;
    }
    EXPECT_EQ(tier, 3);
    EXPECT_EQ(seen, (std::vector<int>{120, 160, 180, 200}));
}
