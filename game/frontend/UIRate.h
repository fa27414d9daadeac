#pragma once
// The rating dialog over the race results: yes sends the player to the host's store page. It
// counts as shown from the moment it opens.
#include "engine/core/Component.h"

namespace eng {
class Object;
class UIButton;
} // namespace eng

class UIRate : public eng::Component {
public:
    static UIRate* instance;
    eng::UIButton* btYes = nullptr;
    eng::UIButton* btNo = nullptr;

    // Builds the dialog's object, widgets and component under `parent` (the "UI/UIRate" prefab).
    static eng::Object* create(eng::Object* parent);

    void show();
    void hide();
    void gotoRate();
    void noRate();

    void awake() override;
    void start() override;
    void onDestroy() override;
};
