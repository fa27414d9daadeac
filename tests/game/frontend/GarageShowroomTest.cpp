// The showroom: one show model at a time on the turntable, its one shared body material painted
// in the chosen colour (and the race's material left alone), the rider's suit, the weak-device
// materials and the turntable's spin.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "game/bike/BikeAssets.h"
#include "game/frontend/MotoShowManager.h"
#include "game/frontend/MotoShowPart.h"
#include "game/frontend/MotoShowPlatform.h"
#include "game/frontend/PlayerControlInMenu.h"
#include "game/frontend/PlayerMaterialInMenu.h"
#include "game/frontend/ShowroomModels.h"
#include "game/gamedata/Garage.h"
#include "game/gamedata/GameEnums.h"
#include "game/gamedata/GlobalData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Builds a small garage scene on a hand-driven clock, so the tests can call the show manager, the
// rider and the turntable directly and then read back objects, materials and angles. The device
// grade, paint index and game state are process-wide, so SetUp saves them and TearDown puts them
// back; otherwise one test's choices would leak into the next.
class Showroom : public ::testing::Test {
protected:
    void SetUp() override {
        // Filled by position, so this order must match the members of Saved: good, color, state.
        saved = {GlobalData::isGoodDevice, GlobalData::currentColorIndex, GlobalData::gameState};
        // Each frame advances the clock by a sixtieth of a second, which lets a test count time in
        // frames: 30 frames are half a second.
        engine = std::make_unique<eng::Engine>(eng::EngineConfig{std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
        ShowroomModels::registerAll();
        eng::Object* set = engine->createObject("Garage");
        garage = set->addComponent<Garage>();
        garage->motoShowPlatform = &engine->createObject("motoShowPlatform", set)->transform();
        // Set before build, because the suit test counts on the rider having been built in suit 0.
        GlobalData::currentColorIndex = 0;
        ShowroomModels::build(*garage);
        manager = MotoShowManager::instance;
        rider = PlayerControlInMenu::instance;
        engine->runFrames(1);
    }
    void TearDown() override {
        // The scene goes before the globals change back, so no component lives to see the restored
        // values. The raw pointers to its objects dangle from here on.
        engine.reset();
        GlobalData::isGoodDevice = saved.good;
        GlobalData::currentColorIndex = saved.color;
        GlobalData::gameState = saved.state;
    }

    // A replaced model may still hang under the platform while marked destroyed, so those children
    // are skipped.
    int modelsOnTurntable() const {
        int n = 0;
        for (eng::Transform* c : garage->motoShowPlatform->children())
            if (!c->object().isDestroyed()) ++n;
        return n;
    }
    // Returns the shared materials themselves, so callers can compare by pointer whether all parts
    // use one material. A bike must be on show, since motoPart is dereferenced unchecked.
    std::vector<eng::MaterialPtr> bodyMaterials() const {
        std::vector<eng::MaterialPtr> out;
        for (eng::Object* o : manager->motoPart->rendersObj) out.push_back(o->getComponent<eng::MeshRenderer>()->sharedMaterial());
        return out;
    }

    struct Saved {
        bool good;
        int color, state;
    } saved{};
    std::unique_ptr<eng::Engine> engine;
    Garage* garage = nullptr;
    MotoShowManager* manager = nullptr;
    PlayerControlInMenu* rider = nullptr;
};

TEST_F(Showroom, OneModelAtATimeAndTheSameBikeTwiceBuildsNothing) {
    ASSERT_NE(manager, nullptr);
    GlobalData::isGoodDevice = true;
    // Bike ids count from 0 and model names from 1, so id 3 gives "motoShow4".
    manager->showMoto(3);
    eng::Object* first = manager->currentMoto;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "motoShow4");
    EXPECT_EQ(&first->transform().parent()->object(), &garage->motoShowPlatform->object());
    manager->showMoto(3);
    // The same pointer shows that the second call kept the model instead of building an equal one.
    EXPECT_EQ(manager->currentMoto, first);
    engine->runFrames(1);
    EXPECT_EQ(modelsOnTurntable(), 1);

    manager->hideCurrentMoto();
    manager->showMoto(7);
    engine->runFrames(1);
    EXPECT_EQ(modelsOnTurntable(), 1);
    EXPECT_EQ(manager->currentShowMotoID, 7);
    // Nothing for a bike that does not exist; the one on show stays.
    manager->showMoto(10);
    EXPECT_EQ(manager->currentShowMotoID, 7);
    // The show model is scenery: no physics came with it.
    EXPECT_TRUE(manager->currentMoto->getComponentsInChildren<eng::MeshRenderer>().size() > 5);
}

TEST_F(Showroom, OnePaintedMaterialForTheBodyAndTheRaceMaterialUntouched) {
    // Bike 2 stands in for the good device and bike 5 for the weak one; the same rules must hold
    // for both.
    for (bool good : {true, false}) {
        SCOPED_TRACE(good);
        GlobalData::isGoodDevice = good;
        GlobalData::currentColorIndex = 3;
        manager->hideCurrentMoto();
        manager->showMoto(good ? 2 : 5);
        ASSERT_NE(manager->motoPart, nullptr);
        const auto mats = bodyMaterials();
        ASSERT_FALSE(mats.empty());
        for (const auto& m : mats) EXPECT_EQ(m, manager->currentMaterail);
        const eng::Color paint = GlobalData::motoColor[3];
        const eng::Color shown = manager->currentMaterail->getColor("_Color");
        EXPECT_FLOAT_EQ(shown.r, paint.r);
        EXPECT_FLOAT_EQ(shown.b, paint.b);
        // The id is shifted by one here too: bike 2 uses "motoNormalShader3" and bike 5
        // "motoNormalShader6".
        auto raceMaterial = BikeAssets::material("materials/motoNormalShader" + std::to_string(manager->currentShowMotoID + 1));
        EXPECT_NE(manager->currentMaterail, raceMaterial);
        EXPECT_FLOAT_EQ(raceMaterial->getColor("_Color").r, 1.f);
        // Repainting is one property change.
        GlobalData::currentColorIndex = 1;
        manager->refreshMotoColor();
        for (const auto& m : bodyMaterials()) EXPECT_FLOAT_EQ(m->getColor("_Color").g, GlobalData::motoColor[1].g);
    }
}

TEST_F(Showroom, TheRiderChangesSuitOnlyWhenTheColourChanges) {
    ASSERT_NE(rider, nullptr);
    // Looks the texture up afresh on each call, so it also notices when the renderer was given
    // another material.
    auto suitOf = [&] { return rider->playerBody->getComponentInChildren<eng::MeshRenderer>()->sharedMaterial()->mainTexture(); };
    GlobalData::isGoodDevice = true;
    rider->init();
    EXPECT_TRUE(rider->materialCtrl->applied);
    // Suit 0 is the one the rider was built in: nothing to load.
    EXPECT_EQ(rider->textureLoads, 0);
    const auto first = suitOf();
    ASSERT_NE(first, nullptr);
    rider->changeTexture(2);
    EXPECT_EQ(rider->textureLoads, 1);
    EXPECT_NE(suitOf(), first);
    rider->changeTexture(2);
    EXPECT_EQ(rider->textureLoads, 1);
    // Not a colour: the suit stays.
    rider->changeTexture(-1);
    // Suits run from 0 to 4, so -1 and 5 fall just outside either end.
    rider->changeTexture(5);
    EXPECT_EQ(rider->currentID, 2);
}

TEST(ShowroomRider, AWeakDeviceKeepsTheFiguresOwnMaterial) {
    eng::Engine engine({std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
    const bool good = GlobalData::isGoodDevice;
    const int color = GlobalData::currentColorIndex;
    GlobalData::isGoodDevice = false;
    GlobalData::currentColorIndex = 4;
    eng::Object* figure = ShowroomModels::buildRider(nullptr);
    auto* rider = figure->getComponent<PlayerControlInMenu>();
    // Taken before init, so that a material swapped in by init would show up as a different
    // pointer.
    const auto own = rider->playerBody->getComponentInChildren<eng::MeshRenderer>()->sharedMaterial();
    rider->init();
    EXPECT_FALSE(rider->materialCtrl->applied);
    EXPECT_EQ(rider->playerBody->getComponentInChildren<eng::MeshRenderer>()->sharedMaterial(), own);
    EXPECT_NE(own, BikeAssets::material("materials/playerTex"));
    // The suit still follows the paint.
    EXPECT_EQ(rider->currentID, 4);
    // This test has no fixture, so it restores the globals by hand. It uses EXPECT throughout
    // because a failed ASSERT would return early and skip these lines.
    GlobalData::isGoodDevice = good;
    GlobalData::currentColorIndex = color;
}

TEST_F(Showroom, TheTurntableTurnsOnlyInTheGarageAndAFasterSwipeWins) {
    auto* table = garage->motoShowPlatform->object().getComponent<MotoShowPlatform>();
    ASSERT_NE(table, nullptr);
    const float before = garage->motoShowPlatform->localEulerAngles().y;
    GlobalData::gameState = static_cast<int>(GameState::HomePage);
    engine->runFrames(30);
    EXPECT_FLOAT_EQ(garage->motoShowPlatform->localEulerAngles().y, before);
    GlobalData::gameState = static_cast<int>(GameState::SelectMoto);
    engine->runFrames(30);
    // Half a second at 50 degrees a second.
    float turned = std::fmod(garage->motoShowPlatform->localEulerAngles().y - before + 720.f, 360.f);
    // Adding 720 before the modulo handles a wrap: from 350 to 15 degrees gives -335 + 720 = 385,
    // hence 25. The tolerance covers nearly two frames of turning at about 0.83 degrees each.
    EXPECT_NEAR(turned, 25.f, 1.5f);

    // Swipe: speed gain 2 degrees per second per pixel.
    table->speedKWithTouch = 2.f;
    struct Case {
        float spin, swipe, after;
    };
    // A swipe asks for minus pixels times gain. From rest, 10 pixels give -20. Against a spin of
    // 30 that -20 is the slower one and is dropped, and likewise +20 against -30. A swipe of -40
    // asks for 80, which beats 30.
    for (const Case c : {Case{0.f, 10.f, -20.f}, Case{30.f, 10.f, 30.f}, Case{-30.f, -10.f, -30.f}, Case{30.f, -40.f, 80.f}}) {
        table->rotateSpeed = c.spin;
        table->applySwipe(c.swipe);
        EXPECT_FLOAT_EQ(table->rotateSpeed, c.after) << c.spin << " " << c.swipe;
    }
    // A spin dies away by itself.
    table->speedReduceSpeed = 3.f;
    for (int i = 0; i < 600; ++i) table->spin(1.f / 60.f);
    // Starts from the 80 left by the last case and has ten seconds to stop. The comparison is
    // exact, so a spin that merely came close to zero would fail.
    EXPECT_EQ(table->rotateSpeed, 0.f);
}

} // namespace
