#pragma once
// The ride's labels are seen through the viewer's two lenses, so each eye gets its own copy:
// VREyeAnchor keeps a group centred on one eye's lens, VRStereoLabel repeats the left eye's
// label in the right eye.
#include "engine/core/Component.h"

namespace eng {
class PostRender;
class UILabel;
class UIRoot;
} // namespace eng

class VREyeAnchor : public eng::Component {
public:
    eng::PostRender* post = nullptr;
    eng::UIRoot* root = nullptr;
    int side = -1;  // -1 left eye, +1 right eye
    float y = 0.f;

    void lateUpdate() override;
};

class VRStereoLabel : public eng::Component {
public:
    eng::UILabel* source = nullptr;
    void lateUpdate() override;
};
