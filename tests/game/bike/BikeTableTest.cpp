// The simulated bikes ride to the bike table: 0-100 km/h time and 100-0 km/h distance within 10%.
#include "engine/core/Log.h"
#include "game/bike/BikeMeasure.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/MotoData.h"
#include "game/gamedata/Util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {
struct TableTest : ::testing::Test {
    void SetUp() override {
        eng::Log::setStderrEnabled(false);
        GlobalData::isGoodDevice = true;
        ASSERT_TRUE(MotoData::init());
    }
    void TearDown() override { eng::Log::setStderrEnabled(true); }
};
} // namespace

// A spread of the table, measured live: the slowest and fastest bikes and some between.
TEST_F(TableTest, RepresentativeBikesMatchTheTable) {
    struct Case { int bike, level; };
    for (Case c : {Case{0, 1}, Case{2, 4}, Case{4, 6}, Case{7, 2}, Case{9, 6}}) {
        const float t = MotoData::getCurrentMotoValue(c.bike, 1, c.level);
        const float d = MotoData::getCurrentMotoValue(c.bike, 3, c.level);
        const BikeMeasure::Figures f = BikeMeasure::measureTableBike(c.bike, c.level);
        EXPECT_NEAR(f.accelerationTime, t, 0.1f * t) << "moto" << c.bike + 1 << " level " << c.level;
        EXPECT_NEAR(f.brakingDistance, d, 0.1f * d) << "moto" << c.bike + 1 << " level " << c.level;
    }
}

// The committed measurement of all sixty (tools/bikemeasure) agrees with the table it was made from.
TEST_F(TableTest, TheCommittedMeasurementCoversTheWholeTable) {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/measuredMotoData.csv");
    ASSERT_TRUE(in.good());
    std::stringstream ss;
    ss << in.rdbuf();
    const auto lines = Util::split_data(ss.str());
    ASSERT_EQ(lines.size(), 61u);
    for (size_t i = 1; i < lines.size(); ++i) {
        const auto f = Util::split(lines[i], ',');
        ASSERT_EQ(f.size(), 6u) << lines[i];
        const int bike = std::stoi(f[0].substr(4)) - 1, level = std::stoi(f[1]);
        const float t = MotoData::getCurrentMotoValue(bike, 1, level), d = MotoData::getCurrentMotoValue(bike, 3, level);
        EXPECT_FLOAT_EQ(std::stof(f[2]), std::round(t * 100.f) / 100.f) << "table changed since the measurement";
        EXPECT_NEAR(std::stof(f[3]), t, 0.1f * t) << lines[i];
        EXPECT_NEAR(std::stof(f[5]), d, 0.1f * d) << lines[i];
    }
}
