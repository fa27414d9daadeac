/*
 * Takes the player from one scene to another by way of a loading scene. loadLevel keeps the target
 * name in a static, since the component that reads it in start belongs to the loading scene opened
 * afterwards. start begins the background load but holds activation back, and update releases it
 * once the minimum display time has passed.
 */
#include "game/vr/VRLoading.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/UILabel.h"
#include "game/host/Platform.h"

const std::string VRLoading::LoadingLevelName = "VRLoading";
std::string VRLoading::nextLevelName;
int VRLoading::progress = 0;

void VRLoading::loadLevel(const std::string& nextLevel) {
    nextLevelName = nextLevel;
    progress = 0;
    if (eng::Engine* e = eng::Engine::current()) e->loadScene(LoadingLevelName);
}

void VRLoading::start() {
    Platform::hideFeatureView();
    eng::Resources::clearCache();
    if (nextLevelName == "MainMenu") {
        if (description) description->setActive(false);
        if (vrCamera) vrCamera->setActive(false);
    }
    if (!object().engine().hasScene(nextLevelName)) {
        eng::Log::error("VRLoading: no scene named \"" + nextLevelName + "\"; going back to the main menu");
        nextLevelName = "MainMenu";
    }
    asynOp = object().engine().loadSceneAsync(nextLevelName);
    // Without this a quick load could switch scenes before MIN_SECONDS is up.
    if (asynOp) asynOp->allowSceneActivation = false;
}

void VRLoading::update() {
    const float dt = eng::Time::deltaTime();
    _shown += dt;
    if (asynOp) {
        // The cast truncates, so 0.567 shows as 56%.
        progress = static_cast<int>(asynOp->progress() * 100.f);
        if (_shown >= MIN_SECONDS) asynOp->allowSceneActivation = true;
    }
    if (progressLabel) progressLabel->setText(std::to_string(progress) + "%");
    if (circleSprite) {
        eng::Vec3 e = circleSprite->transform().localEulerAngles();
        // At 240 degrees per second, a 0.1 second frame turns it by 24 degrees.
        circleSprite->transform().setLocalEulerAngles({e.x, e.y, e.z - rotateSpeed * dt});
    }
}
