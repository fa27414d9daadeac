#pragma once
// The confirmation pop-up over anything: "not enough money / gold, sure to buy?" (yes opens the
// wallet panel, no goes back) and the rewarded video's "you get ..." with one OK.
#include "engine/core/Component.h"

namespace eng {
class Object;
class UIButton;
class UILabel;
} // namespace eng

class UIPopWindow : public eng::Component {
public:
    static UIPopWindow* instance;

    eng::UIButton* btYes = nullptr;
    eng::UIButton* btNo = nullptr;
    eng::UIButton* btOK = nullptr;
    eng::UILabel* description = nullptr;
    eng::Object* title = nullptr;
    eng::Object* iconCoin = nullptr;
    eng::Object* iconMoney = nullptr;

    // Builds the panel's object, widgets and component under `parent` (its "UI/UIPopWindow" prefab).
    static eng::Object* create(eng::Object* parent);

    void awake() override;
    void onDestroy() override;

    // Lays the pop-up out from the menu's flags.
    void show();
    void hide();

    void onYes();
    void onNo();
    void onOK();
};
