#pragma once
// The menu rider's material: on a good device the figure's body takes the shared rider material
// "materials/playerTex", whose main texture carries the suit.
#include "engine/core/Component.h"

namespace eng {
class Object;
}

class PlayerMaterialInMenu : public eng::Component {
public:
    eng::Object* body = nullptr;  // the figure whose renderers get the material
    bool applied = false;         // the rider material is on

    void init();
};
