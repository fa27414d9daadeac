/*
 * Keeps the rider in one of two states: riding, attached to the parent with the rag doll's bodies
 * off, or thrown, detached with them on. Waking records the parent, the riding position and the
 * local pose of each bone, and ends in the riding state. A crash detaches the figure and hands it
 * to physics; both resets undo that from the recorded values, so waking has to come first.
 */
#include "game/bike/PlayerControl.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/bike/BikeAssets.h"
#include "game/gamedata/GlobalData.h"

void PlayerControl::awake() {
    _self = &transform();
    _parent = transform().parent();
    _ridingPos = transform().localPosition();
    if (bonesRoot) {
        _bodies = bonesRoot->object().getComponentsInChildren<eng::RigidBody>(true);
        // Walks the tree below the root with an explicit stack, the root included, so resetParent
        // can put back whatever the rag doll moved.
        std::vector<eng::Transform*> stack{bonesRoot};
        while (!stack.empty()) {
            eng::Transform* t = stack.back();
            stack.pop_back();
            _bones.push_back({t, t->localRotation(), t->localPosition()});
            for (eng::Transform* c : t->children()) stack.push_back(c);
        }
    }
    disableBonesRoot();
}

void PlayerControl::setBodies(bool on) {
    if (!bonesRoot) return;
    for (eng::Collider* c : bonesRoot->object().getComponentsInChildren<eng::Collider>(true)) c->setEnabled(on);
    for (eng::Joint* j : bonesRoot->object().getComponentsInChildren<eng::Joint>(true)) j->setEnabled(on);
    for (eng::RigidBody* b : _bodies) {
        b->setEnabled(on);
        // Speeds left from an earlier crash are cleared, so each throw starts from rest.
        if (on) {
            b->setVelocity(eng::Vec3(0.f));
            b->setAngularVelocity(eng::Vec3(0.f));
        }
    }
}

void PlayerControl::disableBonesRoot() {
    setBodies(false);
    _ragDoll = false;
}

void PlayerControl::enableBonesRoot() {
    setBodies(true);
    _ragDoll = true;
}

// An id outside the table is logged and replaced by 0: with five names, 5 gives "player_01" and 2
// gives "player_03". The current local position also becomes the one resetParent restores.
void PlayerControl::setPlayerTexture(int id) {
    if (id < 0 || id >= static_cast<int>(playerTextureName.size())) {
        eng::Log::errorf("PlayerControl: no rider texture for colour {}", id);
        id = 0;
    }
    _texturePath = "playerTexture/" + playerTextureName[static_cast<size_t>(id)];
    if (playerMesh) {
        for (eng::MeshRenderer* r : playerMesh->getComponentsInChildren<eng::MeshRenderer>(true)) {
            if (GlobalData::isGoodDevice)
                if (auto mat = BikeAssets::material("materials/playerTex")) r->setSharedMaterial(mat);
            if (auto tex = eng::Resources::load<eng::Texture>(_texturePath)) r->material()->setMainTexture(tex);
        }
    }
    _ridingPos = transform().localPosition();
}

void PlayerControl::seperateFromMoto() {
    const int playerLayer = eng::LayerMask::nameToLayer("PlayerMoto");
    if (playerMesh && playerLayer >= 0 && playerMesh->layer() == playerLayer) playerMesh->setLayerRecursively(0);
    transform().setParent(nullptr, true);
}

// The parent comes first because the recorded position is relative to it. The layer goes back only
// if it is 0, mirroring seperateFromMoto.
void PlayerControl::resetParent() {
    transform().setParent(_parent, false);
    const int playerLayer = eng::LayerMask::nameToLayer("PlayerMoto");
    if (playerMesh && playerMesh->layer() == 0 && playerLayer >= 0) playerMesh->setLayerRecursively(playerLayer);
    transform().setLocalPosition(_ridingPos);
    transform().setLocalRotation(eng::Quat(1, 0, 0, 0));
    for (const BonePose& b : _bones) {
        b.bone->setLocalRotation(b.rotation);
        b.bone->setLocalPosition(b.position);
    }
}

void PlayerControl::crashStrike(eng::Vec3 v) {
    seperateFromMoto();
    // Enabling zeroes the velocities, so the force must be added afterwards.
    enableBonesRoot();
    if (bonesRoot)
        if (auto* body = bonesRoot->object().getComponent<eng::RigidBody>()) body->addForce(v * 2000.f);
}

void PlayerControl::reset() {
    disableBonesRoot();
    resetParent();
}

void PlayerControl::renewDrive() {
    disableBonesRoot();
    resetParent();
}
