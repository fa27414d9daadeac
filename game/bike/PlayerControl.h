#pragma once
// The rider figure on the bike: a jointed figure that rides in the poses of its animation and,
// in a crash, leaves the bike as a rag doll of a few jointed bodies (pelvis, torso, head, thighs).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <array>
#include <string>
#include <vector>

namespace eng {
class Transform;
class Object;
class RigidBody;
} // namespace eng

class PlayerControl : public eng::Component {
public:
    std::array<std::string, 5> playerTextureName{"player_01", "player_02", "player_03", "player_04", "player_05"};
    eng::Transform* bonesRoot = nullptr;   // the rag doll's root body (the pelvis)
    eng::Object* playerMesh = nullptr;     // the figure's visible parts

    void setPlayerTexture(int id);
    void disableBonesRoot();
    void enableBonesRoot();
    void seperateFromMoto();
    void resetParent();
    void crashStrike(eng::Vec3 relativeVelocity);
    void reset();
    void renewDrive();
    bool isRagDoll() const { return _ragDoll; }
    const std::string& lastTexturePath() const { return _texturePath; }

    void awake() override;

private:
    struct BonePose {
        eng::Transform* bone;
        eng::Quat rotation;
        eng::Vec3 position;
    };
    void setBodies(bool on);

    eng::Transform* _self = nullptr;
    eng::Transform* _parent = nullptr;
    eng::Vec3 _ridingPos{0.f};
    std::vector<BonePose> _bones;
    std::vector<eng::RigidBody*> _bodies;
    bool _ragDoll = false;
    std::string _texturePath;
};
