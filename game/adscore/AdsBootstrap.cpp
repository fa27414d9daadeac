#include "game/adscore/AdsBootstrap.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/physics/MeshCollider.h"
#include "engine/platform/BuildInfo.h"
#include "engine/ui/UIScreen.h"
#include "game/adscore/GoogleMobileAdsBackend.h"
#include "game/adscore/TarnwickAds.h"
#include "game/host/DeviceUtil.h"

#include <fmt/format.h>

void AdsBootstrap::Ensure() {
    if (instance) return;
    eng::Engine* e = eng::Engine::current();
    if (!e) return;
    if (AdsBootstrap* existing = e->findObjectOfType<AdsBootstrap>(true); existing && !existing->_duplicate) {
        instance = existing;
        return;
    }
    if (!eng::Resources::hasPrefab(ResourcePath)) {
        eng::Log::warning(std::string("[AdsBootstrap] Resources 未找到 ") + ResourcePath);
        return;
    }
    if (eng::Object* o = eng::Resources::instantiate(ResourcePath)) o->setName("AdsBootstrap");
}

void AdsBootstrap::awake() {
    if (instance && instance != this) {
        _duplicate = true;
        eng::destroy(&object());
        return;
    }
    instance = this;
    object().dontDestroyOnLoad();
    // The ads lay themselves out by the device's screen factors, so they are measured from here on.
    DeviceUtil::Init();
    _resizeListener = eng::UIScreen::addResizeListener(&DeviceUtil::updateByScreenResize);
}

void AdsBootstrap::start() {
    if (_duplicate) return;
    // Keeps mesh-collider support in the build for the immersive ads; the object has no other use.
    eng::Engine& e = object().engine();
    // Inactive, so the collider never wakes to look for a mesh it was never meant to have.
    eng::Object* keep = e.createObject("DEZMeshColliderKeep");
    keep->setActive(false);
    keep->addComponent<eng::MeshCollider>();
    e.destroy(keep);

    const int level = eng::BuildInfo::apiLevel().value_or(0);
    eng::Log::info(fmt::format("AdsBootstrap AndroidSdkVersion={}", level));
    if (level < MIN_API_LEVEL) {
        eng::Log::info("AdsBootstrap skip init, AndroidSdkVersion < 23");
        return;
    }
    GoogleMobileAdsBackend::EnsureRegistered();
    TarnwickAds::OnCreate();
}

void AdsBootstrap::onDestroy() {
    if (instance != this) return;
    eng::UIScreen::removeResizeListener(_resizeListener);
    instance = nullptr;
}
