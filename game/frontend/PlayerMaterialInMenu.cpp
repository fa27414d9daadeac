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
    for (eng::MeshRenderer* r : target->getComponentsInChildren<eng::MeshRenderer>(true)) r->setSharedMaterial(own);
    applied = true;
}
