// Cost of animating one rider for a frame: a 16-bone figure in the middle of a cross-fade between
// two riding poses with an additive lean on top (the busiest moment of a race).
#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace eng;

namespace {

const char* BONES[] = {"Hips", "Hips/Spine", "Hips/Spine/Chest", "Hips/Spine/Chest/Neck", "Hips/Spine/Chest/Neck/Head",
                       "Hips/Spine/Chest/ArmL", "Hips/Spine/Chest/ArmL/ForeL", "Hips/Spine/Chest/ArmL/ForeL/HandL",
                       "Hips/Spine/Chest/ArmR", "Hips/Spine/Chest/ArmR/ForeR", "Hips/Spine/Chest/ArmR/ForeR/HandR",
                       "Hips/LegL", "Hips/LegL/ShinL", "Hips/LegR", "Hips/LegR/ShinR", "Hips/LegR/ShinR/FootR"};

AnimationClipPtr pose(const std::string& name, float angle) {
    auto c = std::make_shared<AnimationClip>(name);
    for (const char* b : BONES)
        for (int k = 0; k <= 4; ++k) {
            c->addRotationKey(b, 0.25f * k, Vec3(angle * k, 0.5f * angle, 0));
            c->addPositionKey(b, 0.25f * k, Vec3(0, 0.1f, 0.01f * k));
        }
    return c;
}

void BM_RiderFrame(benchmark::State& state) {
    Engine e(EngineConfig{std::make_shared<ManualClock>(1.0 / 45), eng::PHYSICS_STEP});
    Object* rider = e.createObject("rider");
    for (const char* b : BONES) {
        std::string path = b;
        auto slash = path.rfind('/');
        Object* parent = slash == std::string::npos ? rider : rider->find(path.substr(0, slash));
        e.createObject(slash == std::string::npos ? path : path.substr(slash + 1), parent);
    }
    auto* anim = rider->addComponent<Animation>();
    anim->addClip(pose("tingche", 2.f))->wrapMode = WrapMode::ClampForever;
    anim->addClip(pose("guding", -3.f))->wrapMode = WrapMode::ClampForever;
    AnimationState* lean = anim->addClip(pose("jiasu", 5.f));
    lean->layer = 2;
    lean->blendMode = AnimationBlendMode::Additive;
    lean->wrapMode = WrapMode::Loop;
    anim->play("tingche");
    anim->blend("jiasu", 0.6f, 0.f);
    for (auto _ : state) {
        anim->crossFade("guding", 1e6f);  // a fade that never finishes: always two states blending
        e.frame();
    }
}
BENCHMARK(BM_RiderFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
