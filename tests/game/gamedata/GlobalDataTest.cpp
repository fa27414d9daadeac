/*
 * Checks the number, vector and text helpers beside the game data, then the starting values of
 * GlobalData and what its init copies. The helper tests call static functions and need no set-up.
 * GlobalData keeps its state in statics shared by the whole binary, so the start values hold only
 * while nothing has changed them. The last test therefore fixes the order: fill the store, run
 * GameData::init, then run GlobalData::init.
 */
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/PublicTools.h"
#include "game/gamedata/Util.h"

#include "engine/core/Log.h"
#include "TempStore.h"

#include <gtest/gtest.h>

TEST(PublicToolsTest, FloatEqualityIsWithinOneHundredth) {
    // The size of the gap counts, whichever argument is larger: 0.0099 is still equal, while 1.0
    // against 1.01 is already different.
    EXPECT_TRUE(PublicTools::isFloatEqual(1.0, 1.0099));
    EXPECT_FALSE(PublicTools::isFloatEqual(1.0, 1.01));
    EXPECT_TRUE(PublicTools::isFloatEqual(-3.5, -3.495));
    EXPECT_FALSE(PublicTools::isFloatEqual(0.0, -0.02));
}

TEST(PublicToolsTest, GroundPlaneDropsHeight) {
    eng::Vec2 v = PublicTools::vector3ToVector2ExceptY({1.5f, 99.f, -2.f});
    EXPECT_FLOAT_EQ(v.x, 1.5f);
    EXPECT_FLOAT_EQ(v.y, -2.f);
}

TEST(UtilTest, SplitDataHandlesLineEndsAndBlankLines) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // Empty pieces are dropped wherever they stand, so text made only of line ends, or no text,
    // gives no lines.
    const Case cases[] = {
        {"a,b\r\nc,d\r\n\r\n", {"a,b", "c,d"}},
        {"a\nb\n", {"a", "b"}},
        {"\n\na\n\n\nb", {"a", "b"}},
        {"", {}},
        {"single", {"single"}},
        // With Windows line ends anywhere, a lone "\n" is not a separator.
        {"a\r\nb\nc", {"a", "b\nc"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Util::split_data(c.text), c.lines) << c.text;
}

TEST(UtilTest, SplitKeepsEmptyFields) {
    // Unlike split_data, three commas give four fields here, the last one empty.
    EXPECT_EQ(Util::split("a,,c,", ','), (std::vector<std::string>{"a", "", "c", ""}));
    EXPECT_EQ(Util::split("", ','), (std::vector<std::string>{""}));
}

TEST(GlobalDataTest, DeviceClassFollowsMemoryLimits) {
    // Both limits are inclusive and both must be met: 500 and 120 pass together, but a plentiful
    // 4096 does not make up for 119.
    EXPECT_FALSE(GlobalData::isGoodDeviceFor(400, 1024));
    EXPECT_FALSE(GlobalData::isGoodDeviceFor(4096, 119));
    EXPECT_TRUE(GlobalData::isGoodDeviceFor(500, 120));
}

TEST(GlobalDataTest, StartValues) {
    EXPECT_EQ(GlobalData::rankString[0], "1st");
    EXPECT_EQ(GlobalData::rankString[5], "6th");
    EXPECT_EQ(GlobalData::currentPlayMethod, static_cast<int>(PlayMethod::Normal));
    EXPECT_EQ(GlobalData::laps, 3);
    EXPECT_EQ(GlobalData::currentRaceType, static_cast<int>(RaceType::Normal));
    EXPECT_FLOAT_EQ(GlobalData::rewardRatioWithRank[0], 1.5f);
    EXPECT_FLOAT_EQ(GlobalData::rewardRatioWithRank[5], 0.3f);
    EXPECT_EQ(GlobalData::motoColor[3], (eng::Color{0.25f, 0.31f, 0.76f, 1.f}));
}

class GlobalDataInitTest : public TempStoreTest {};

TEST_F(GlobalDataInitTest, InitCopiesStoredChoicesAndLogsTheColour) {
    // Nothing has run init in this binary before this test.
    EXPECT_EQ(GlobalData::currentColorIndex, -1);

    store().setInt("currentPlayerMoto", 3);
    store().setInt("currentTrack", 7);
    store().setInt("isGravity", 0);
    // The 3 in this key matches the bike chosen above, so the colour expected below is 4.
    store().setInt("motocolorindex3", 4);
    GameData::init();

    eng::LogCapture log;
    GlobalData::init();
    EXPECT_EQ(GlobalData::currentPlayerMotoID, 3);
    EXPECT_EQ(GlobalData::currentTrackID, 7);
    EXPECT_FALSE(GlobalData::isGravityControl);
    EXPECT_EQ(GlobalData::currentColorIndex, 4);
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "GlobalData.init: currentColorIndex=4"));
}
