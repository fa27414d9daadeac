// The rider's clips follow speed, gear and steering.
#include "BikeFixture.h"

#include "engine/anim/Animation.h"
#include "engine/core/Object.h"
#include "game/bike/MotoManager.h"
#include "game/bike/MotorController.h"
#include "game/bike/PlayerControl.h"
#include "engine/render/MeshRenderer.h"
#include "game/gamedata/GlobalData.h"

// One long ride through pulling away, speeding up, turning, reversing and stopping. Each stage
// starts from the state the one before left, so the stages cannot be reordered.
TEST_F(BikeFixture, RiderClipsFollowTheRide) {
    TestBike b = addBike(3, false);
    b.ctrl->applyAttributes(150.f, 300.f, 500.f);
    b.manager->init();
    eng::Animation* anim = b.manager->riderAnimation();
    ASSERT_NE(anim, nullptr);
    // Asserted for each name, because the lines below use the returned states without a null
    // check.
    for (const std::string& name : MotoManager::animationName) ASSERT_NE(anim->state(name), nullptr) << name;
    EXPECT_EQ(anim->state("daoche_you")->wrapMode, eng::WrapMode::Loop);
    EXPECT_EQ(anim->state("daoche_you")->speed, 2.f);
    EXPECT_EQ(anim->state("jiasu")->layer, 2);
    // Additive on a higher layer, so the lean is laid over the riding clip instead of replacing
    // it.
    EXPECT_EQ(anim->state("jiasu")->blendMode, eng::AnimationBlendMode::Additive);
    EXPECT_EQ(anim->state("guding")->wrapMode, eng::WrapMode::ClampForever);
    EXPECT_TRUE(anim->isPlaying("tingche"));

    host.speedValue = 1.f;
    bool pulledAway = false;
    for (int i = 0; i < 300 && b.ctrl->speed <= 50.f; ++i) {
        steps(1);
        // Latched: it is enough that the flag was up at one moment between 2 and 50.
        if (b.ctrl->speed > 2.f && b.ctrl->speed < 50.f) pulledAway = pulledAway || b.manager->hasGo;
    }
    EXPECT_TRUE(pulledAway);
    EXPECT_TRUE(anim->isPlaying("qibu"));
    EXPECT_EQ(b.manager->playerAnimState, MotoManager::PlayerState::NormalRide);
    seconds(1.f);
    // The lean is expected above 50 only, so a slower bike would make the next checks meaningless.
    ASSERT_GT(b.ctrl->speed, 50.f);
    EXPECT_TRUE(anim->isPlaying("jiasu")) << "the accelerating lean above 50";
    EXPECT_TRUE(b.manager->isAddSpeed);
    EXPECT_FALSE(b.manager->isReduceSpeed);
    host.direction = 1.f;
    steps(2);
    EXPECT_EQ(b.manager->playerAnimState, MotoManager::PlayerState::TurnRight);
    EXPECT_TRUE(anim->isPlaying("youzhuan"));
    host.direction = 0.f;
    steps(2);
    EXPECT_EQ(b.manager->playerAnimState, MotoManager::PlayerState::NormalRide);
    EXPECT_TRUE(anim->isPlaying("guding"));

    // Stop, then reverse steering straight: "daoche_zuo"; stopping again: "tingche_zhanli".
    host.direction = 0.f;
    host.speedValue = -1.f;
    host.reduceSpeed = true;
    // The bike first has to brake from over 50 to a standstill before reverse can go in, hence the
    // generous limit.
    for (int i = 0; i < 1500 && b.manager->playerAnimState != MotoManager::PlayerState::Back; ++i) steps(1);
    EXPECT_EQ(b.manager->playerAnimState, MotoManager::PlayerState::Back);
    EXPECT_TRUE(anim->isPlaying("daoche_zuo"));
    host.speedValue = 0.f;
    host.reduceSpeed = false;
    // Stops the backward ride with the separate brake input, with throttle and brake button
    // released.
    host.brakeValue = true;
    for (int i = 0; i < 500 && b.manager->playerAnimState != MotoManager::PlayerState::Stop; ++i) steps(1);
    EXPECT_TRUE(anim->isPlaying("tingche_zhanli"));
}

TEST_F(BikeFixture, PaintAndRiderTextureFollowTheColour) {
    // Set before the bike exists, because its set-up picks the colour up from this global.
    GlobalData::currentColorIndex = 3;
    TestBike b = addBike(0, false);
    b.manager->init();
    EXPECT_EQ(b.manager->colorIndex, 3);
    // The index counts from 0 and the file names from 1, so index 3 leads to player_04.
    EXPECT_EQ(b.manager->playerCtrl->lastTexturePath(), "playerTexture/player_04");
    for (eng::Object* o : b.manager->rendersObj) {
        auto mat = o->getComponent<eng::MeshRenderer>()->sharedMaterial();
        EXPECT_EQ(mat->color(), GlobalData::motoColor[3]);
        EXPECT_EQ(mat->name, "motoNormalShader1");
    }
    auto* riderMesh = b.manager->playerCtrl->playerMesh->getComponentInChildren<eng::MeshRenderer>();
    ASSERT_NE(riderMesh->sharedMaterial()->mainTexture(), nullptr);

    // A low-end device loads no material: the parts keep their own, only tinted.
    GlobalData::isGoodDevice = false;
    GlobalData::currentColorIndex = 1;
    // Uses another slot, as the first bike still stands on slot 0.
    TestBike low = addBike(1, false, 1);
    low.manager->init();
    for (eng::Object* o : low.manager->rendersObj) {
        auto mat = o->getComponent<eng::MeshRenderer>()->sharedMaterial();
        EXPECT_EQ(mat->color(), GlobalData::motoColor[1]);
        // Searching backwards from position 0 can match only at the very start, so a result other
        // than 0 means the name lacks this prefix.
        EXPECT_NE(mat->name.rfind("motoNormalShader", 0), 0u);
    }
    // Global state: the tests that follow expect a good device.
    GlobalData::isGoodDevice = true;
}
