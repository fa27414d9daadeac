// Building a race from the catalogues: the detail model only on good devices, the extra model
// only where the track names one, the bikes on the grid with the player's name, layer and
// country, and no computer riders when the race controller switches them off.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/bike/BikeModels.h"
#include "game/bike/MotorController.h"
#include "game/bike/TestLoop.h"
#include "game/gamedata/BikerData.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/MotoData.h"
#include "game/gamedata/TrackData.h"
#include "game/race/GameController.h"
#include "game/race/SceneLoader.h"
#include "game/tracks/TrackPrefabs.h"
#include "engine/core/Resources.h"
#include "engine/render/Lightmaps.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class SceneLoaderTest : public ::testing::Test {
protected:
    eng::Engine e{{std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP}};
    GameController* gc = nullptr;
    void SetUp() override {
        TestLoop::defineLayers();
        eng::PhysicsWorld::ensure(e);
        TrackPrefabs::registerAll();
        BikeModels::registerAll();
        MotoData::init();
        gc = e.createObject("GameController")->addComponent<GameController>();
        GameData::playerName = GameData::DEFAULT_PLAYER_NAME;
        eng::Random::seed(3);
    }
    void TearDown() override { SceneLoader::clear(); }
    int count(const char* name) const {
        int n = 0;
        for (eng::Object* o : e.allObjects())
            if (!o->isDestroyed() && o->name() == name) ++n;
        return n;
    }
};

TEST_F(SceneLoaderTest, GridHoldsTheSixEntrantsWithThePlayerAtTheBack) {
    GlobalData::currentColorIndex = 2;
    ASSERT_TRUE(SceneLoader::loadScene(0, 1, {0, 0, 0, 0, 0, 0}, false));
    const TrackInfo& info = TrackData::allTrack[0];
    EXPECT_EQ(count("highLoadMountain"), 0) << "no detail model on a low-end device";
    EXPECT_EQ(count("mountain_map"), 1);
    ASSERT_NE(SceneLoader::playerMoto, nullptr);
    EXPECT_EQ(SceneLoader::playerMoto, SceneLoader::aiMoto[5]);
    EXPECT_EQ(SceneLoader::playerMoto->name(), "playerMoto");
    EXPECT_EQ(SceneLoader::playerMoto->layer(), eng::LayerMask::nameToLayer("PlayerMoto"));
    EXPECT_FALSE(SceneLoader::playerMoto->getComponent<MotorController>()->isAI);
    std::set<std::string> names;
    for (int i = 0; i < 6; ++i) {
        eng::Object* bike = SceneLoader::aiMoto[static_cast<size_t>(i)];
        ASSERT_NE(bike, nullptr) << i;
        EXPECT_NEAR(glm::length(bike->transform().position() - info.motoPos[static_cast<size_t>(i)]), 0.f, 1e-3f) << i;
        if (i < 5) { EXPECT_EQ(bike->name(), "AIMoto"); }
        names.insert(SceneLoader::aiInfo[static_cast<size_t>(i)].name);
    }
    EXPECT_EQ(names.size(), 6u) << "no name repeats within a race";
    // The player's entry: the stored name even when it is still the default, and the country of
    // the rider row picked by the colour.
    EXPECT_EQ(SceneLoader::aiInfo[5].name, "Player");
    EXPECT_EQ(SceneLoader::aiInfo[5].countryID, BikerData::playerBiker[2].countryID);
    EXPECT_EQ(SceneLoader::aiInfo[5].country, BikerData::countryName[static_cast<size_t>(BikerData::playerBiker[2].countryID)]);
}

TEST_F(SceneLoaderTest, ExtraAndDetailModelsOnlyWhereNamed) {
    ASSERT_TRUE(SceneLoader::loadScene(4, 0, {0, 0, 0, 0, 0, 0}, true));
    EXPECT_EQ(count("arrow1Brazil"), 1);
    EXPECT_EQ(count("speedWayForBrazil_detail"), 1) << "good devices get the detail model";
}

TEST_F(SceneLoaderTest, WithoutComputerRidersOnlyThePlayerRides) {
    gc->loadAI = false;
    ASSERT_TRUE(SceneLoader::loadScene(1, 0, {0, 0, 0, 0, 0, 0}, false));
    EXPECT_EQ(count("AIMoto"), 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(SceneLoader::aiMoto[static_cast<size_t>(i)], nullptr);
    EXPECT_NE(SceneLoader::aiMoto[5], nullptr);
}

TEST_F(SceneLoaderTest, AMissingBikeModelStopsTheBuildCleanly) {
    EXPECT_FALSE(SceneLoader::loadScene(1, 0, {42, 0, 0, 0, 0, 0}, false));
    EXPECT_FALSE(SceneLoader::loadScene(12, 0, {0, 0, 0, 0, 0, 0}, false));
}

// Baked lighting is installed only from resources that exist; a missing one keeps what the scene
// had.
TEST_F(SceneLoaderTest, LightMapsAndProbesChangeOnlyWhenTheirResourcesExist) {
    auto probes = std::make_shared<eng::LightProbes>();
    probes->name = "LightProbesHolland";
    eng::Resources::registerLoader<eng::LightProbes>([probes](std::string_view path) {
        return path == "lightMap/LightProbesHolland" ? probes : nullptr;
    });
    auto kept = std::make_shared<eng::LightProbes>();
    eng::LightmapSettings::setLightProbes(kept);
    SceneLoader::loadLightProbes(0);  // "LightProbesMountain" is not shipped
    EXPECT_EQ(eng::LightmapSettings::lightProbes(), kept);
    SceneLoader::loadLightProbes(1);
    EXPECT_EQ(eng::LightmapSettings::lightProbes(), probes);

    eng::LightmapData baked;
    baked.lightmapColor = std::make_shared<eng::Texture>();
    eng::LightmapSettings::setLightmaps({baked});
    SceneLoader::loadLightMap(0);  // "LightmapFarMountain" is not shipped either
    ASSERT_EQ(eng::LightmapSettings::lightmaps().size(), 1u);
    EXPECT_EQ(eng::LightmapSettings::lightmaps()[0].lightmapColor, baked.lightmapColor);
    SceneLoader::loadLightProbes(-1);  // no such track: logged, nothing changed
    EXPECT_EQ(eng::LightmapSettings::lightProbes(), probes);
    eng::LightmapSettings::reset();
}

} // namespace
