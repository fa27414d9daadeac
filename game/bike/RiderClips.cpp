#include "game/bike/RiderClips.h"

#include "engine/anim/Animation.h"

#include <array>

using eng::Vec3;

const char* const RiderClips::JOINTS[6] = {
    "riderMesh/pelvis/torso",          "riderMesh/pelvis/torso/head",   "riderMesh/pelvis/torso/leftArm",
    "riderMesh/pelvis/torso/rightArm", "riderMesh/pelvis/leftThigh",    "riderMesh/pelvis/rightThigh"};

namespace {

using Pose = std::array<Vec3, 6>;  // torso, head, left arm, right arm, left thigh, right thigh

// The riding pose every clip starts from (the seated rider, hands on the bars).
// Pitch (x) is positive forwards and down: arms reach down to the bars, thighs to the pegs.
const Pose SEATED{Vec3{20, 0, 0}, Vec3{-10, 0, 0}, Vec3{40, 0, 0}, Vec3{40, 0, 0}, Vec3{55, 0, -8}, Vec3{55, 0, 8}};

eng::AnimationClipPtr poseClip(const char* name, const Pose& to, float length = 0.5f) {
    auto clip = std::make_shared<eng::AnimationClip>(name);
    clip->interpolation = eng::KeyInterpolation::Smooth;
    for (int j = 0; j < 6; ++j) {
        clip->addRotationKey(RiderClips::JOINTS[j], 0.f, SEATED[static_cast<size_t>(j)]);
        clip->addRotationKey(RiderClips::JOINTS[j], length, to[static_cast<size_t>(j)]);
    }
    return clip;
}

// Reversing: looking over one shoulder, the head swaying as the bike rolls back.
eng::AnimationClipPtr reverseClip(const char* name, float side) {
    auto clip = std::make_shared<eng::AnimationClip>(name);
    clip->interpolation = eng::KeyInterpolation::Smooth;
    // Feet down to walk the bike back.
    const Pose p{Vec3{5, 30 * side, 0}, Vec3{0, 50 * side, 0}, Vec3{45, 0, 0}, Vec3{45, 0, 0}, Vec3{80, 0, -20},
                 Vec3{80, 0, 20}};
    for (int j = 0; j < 6; ++j) {
        clip->addRotationKey(RiderClips::JOINTS[j], 0.f, p[static_cast<size_t>(j)]);
        clip->addRotationKey(RiderClips::JOINTS[j], 1.f, p[static_cast<size_t>(j)]);
    }
    clip->addRotationKey(RiderClips::JOINTS[1], 0.5f, Vec3{5, 35 * side, 0});
    return clip;
}

// An additive lean: no change at its first frame, the offset at its last.
eng::AnimationClipPtr leanClip(const char* name, float torso, float head, float arms) {
    auto clip = std::make_shared<eng::AnimationClip>(name);
    const Pose zero{};
    const Pose lean{Vec3{torso, 0, 0}, Vec3{head, 0, 0}, Vec3{arms, 0, 0}, Vec3{arms, 0, 0}, Vec3{0}, Vec3{0}};
    for (int j = 0; j < 4; ++j) {
        clip->addRotationKey(RiderClips::JOINTS[j], 0.f, zero[static_cast<size_t>(j)]);
        clip->addRotationKey(RiderClips::JOINTS[j], 0.4f, lean[static_cast<size_t>(j)]);
    }
    return clip;
}

} // namespace

std::vector<eng::AnimationClipPtr> RiderClips::make() {
    return {
        poseClip("qibu", {Vec3{28, 0, 0}, Vec3{-15, 0, 0}, Vec3{38, 0, 0}, Vec3{38, 0, 0}, Vec3{50, 0, -10}, Vec3{50, 0, 10}}),
        poseClip("tingche", {Vec3{10, 0, 0}, Vec3{0, 0, 0}, Vec3{48, 0, 0}, Vec3{48, 0, 0}, Vec3{45, 0, -10}, Vec3{85, 0, 15}}),
        poseClip("youzhuan", {Vec3{30, 0, -20}, Vec3{-20, 0, 10}, Vec3{35, 0, 0}, Vec3{45, 0, 0}, Vec3{55, 0, -5}, Vec3{50, 0, 30}}),
        poseClip("zuozhuan", {Vec3{30, 0, 20}, Vec3{-20, 0, -10}, Vec3{45, 0, 0}, Vec3{35, 0, 0}, Vec3{50, 0, -30}, Vec3{55, 0, 5}}),
        reverseClip("daoche_you", 1.f),
        reverseClip("daoche_zuo", -1.f),
        poseClip("guding", {Vec3{35, 0, 0}, Vec3{-25, 0, 0}, Vec3{30, 0, 0}, Vec3{30, 0, 0}, Vec3{55, 0, -6}, Vec3{55, 0, 6}}),
        poseClip("tingche_zhanli", {Vec3{0, 0, 0}, Vec3{0, 0, 0}, Vec3{50, 0, 0}, Vec3{50, 0, 0}, Vec3{85, 0, -20}, Vec3{85, 0, 20}}),
        leanClip("jiasu", 12.f, -8.f, -5.f),
        leanClip("jiansu", -8.f, 5.f, 5.f),
    };
}

void RiderClips::addTo(eng::Animation& animation) {
    for (const eng::AnimationClipPtr& c : make()) animation.addClip(c);
}
