#pragma once
// The home page's way into the head-mounted ride on a capable device: what the ride is and how to
// steer it, then ride or stay.
#include "engine/core/Component.h"

namespace eng {
class Object;
class UIButton;
} // namespace eng

class UIVRHintWindow : public eng::Component {
public:
    static UIVRHintWindow* instance;
    eng::UIButton* btOK = nullptr;
    eng::UIButton* btCancle = nullptr;

    // The "UI/UIVRHintWindow" prefab: the dialog's object, widgets and component under `parent`.
    static eng::Object* create(eng::Object* parent);

    void show();
    void hide();
    void ok();
    void cancle();

    void awake() override;
    void onDestroy() override;
};
