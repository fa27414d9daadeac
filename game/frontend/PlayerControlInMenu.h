#pragma once
// The rider standing beside the showroom turntable. His suit follows the bike's paint colour:
// colour c dresses him in "playerTexture/" + playerTextureName[c].
#include "engine/core/Component.h"

#include <array>
#include <string>

namespace eng {
class Object;
}
class PlayerMaterialInMenu;

class PlayerControlInMenu : public eng::Component {
public:
    static PlayerControlInMenu* instance;
    static const std::array<std::string, 5> playerTextureName;

    eng::Object* playerBody = nullptr;          // the figure whose material gets the suit texture
    PlayerMaterialInMenu* materialCtrl = nullptr;
    int currentID = 0;                          // the suit shown; the figure is built in suit 0
    int textureLoads = 0;                       // suit textures loaded so far

    void init();
    void changeTexture(int textureID);

    void awake() override;
    void onDestroy() override;
};
