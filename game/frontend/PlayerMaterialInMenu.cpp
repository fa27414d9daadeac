#include "game/frontend/PlayerMaterialInMenu.h"

#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "game/bike/BikeAssets.h"

void PlayerMaterialInMenu::init() {
    eng::Object* target = body ? body : &object();
    auto shared = BikeAssets::material("materials/playerTex");
    if (!shared) return;
    // One copy for the whole figure: the suit is then one texture change, and the race riders'
    // material is left as it is.
    auto own = std::make_shared<eng::Material>(*shared);
    const auto renderers = target->getComponentsInChildren<eng::MeshRenderer>(true);
    // The suit the figure wears carries over to the new material.
    if (!renderers.empty())
        if (auto worn = renderers.front()->sharedMaterial())
            if (worn->mainTexture()) own->setMainTexture(worn->mainTexture());
    for (eng::MeshRenderer* r : renderers) r->setSharedMaterial(own);
    applied = true;
}
