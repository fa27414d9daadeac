#pragma once
// Shown instead of the ride's hint on a device too weak for it: the ride is not offered here.
#include "engine/core/Component.h"

namespace eng {
class Object;
class UIButton;
} // namespace eng

class UIVRPopWindow : public eng::Component {
public:
    static UIVRPopWindow* instance;
    eng::UIButton* btOK = nullptr;

    // The "UI/UIVRPopWindow" prefab.
    static eng::Object* create(eng::Object* parent);

    void show();
    void hide();
    void ok();

    void awake() override;
    void onDestroy() override;
};
