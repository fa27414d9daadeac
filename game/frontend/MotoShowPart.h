#pragma once
// What a show model tells the showroom about itself: the objects whose renderers form the painted
// body, the windscreen (or none) and the wheels.
#include "engine/core/Component.h"

#include <vector>

namespace eng {
class Object;
}

class MotoShowPart : public eng::Component {
public:
    std::vector<eng::Object*> rendersObj;
    eng::Object* boli = nullptr;
    std::vector<eng::Object*> wheels;
};
