/*
 * Changes the menu rider's suit by putting another main texture on the figure's material, and
 * remembers the suit in currentID so that a repeated request loads nothing. On a good device init
 * first gives the figure its own material.
 */
#include "game/frontend/PlayerControlInMenu.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/frontend/PlayerMaterialInMenu.h"
#include "game/gamedata/GlobalData.h"

PlayerControlInMenu* PlayerControlInMenu::instance = nullptr;

const std::array<std::string, 5> PlayerControlInMenu::playerTextureName = {"player_01", "player_02", "player_03",
                                                                           "player_04", "player_05"};

void PlayerControlInMenu::awake() { instance = this; }

void PlayerControlInMenu::onDestroy() {
    // A newer rider may have taken over instance in its awake; destroying the older one must not
    // clear it.
    if (instance == this) instance = nullptr;
}

void PlayerControlInMenu::init() {
    if (GlobalData::isGoodDevice && materialCtrl) materialCtrl->init();
    changeTexture(GlobalData::currentColorIndex);
}

void PlayerControlInMenu::changeTexture(int textureID) {
    // In colour 0 init stops here without a load, as currentID starts at 0.
    if (textureID == currentID) return;
    // Ids 0 to 4 have a suit; -1 or 5 is logged and leaves both currentID and the suit unchanged.
    if (textureID < 0 || textureID >= static_cast<int>(playerTextureName.size())) {
        eng::Log::errorf("PlayerControlInMenu: no rider suit for colour {}", textureID);
        return;
    }
    currentID = textureID;
    auto tex = eng::Resources::load<eng::Texture>("playerTexture/" + playerTextureName[static_cast<size_t>(textureID)]);
    ++textureLoads;
    if (!tex || !playerBody) return;
    // The figure's parts share one material, so setting it on the first renderer dresses them all.
    for (eng::MeshRenderer* r : playerBody->getComponentsInChildren<eng::MeshRenderer>(true))
        if (auto m = r->sharedMaterial()) m->setMainTexture(tex);
}
