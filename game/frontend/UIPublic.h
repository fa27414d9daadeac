#pragma once
// The top bar over every full-screen menu panel but the home page: the wallet (money and gold,
// each with a button to its panel), the achievements button with its "something to collect"
// marker, the back button and the icon of the screen the player is on.
#include "engine/core/Component.h"

namespace eng {
class Object;
class UIButton;
class UILabel;
} // namespace eng

class UIPublic : public eng::Component {
public:
    static UIPublic* instance;

    eng::UIButton* btAchievement = nullptr;
    eng::UIButton* btBack = nullptr;
    eng::UIButton* btGold = nullptr;
    eng::UIButton* btMoney = nullptr;
    eng::UILabel* moneyValue = nullptr;
    eng::UILabel* goldValue = nullptr;
    eng::Object* uiStateIcon = nullptr;
    eng::Object* careerIcon = nullptr;
    eng::Object* quickGameIcon = nullptr;
    eng::Object* selectMotoIcon = nullptr;
    eng::Object* storeIcon = nullptr;
    eng::Object* achievementIcon = nullptr;
    eng::Object* achievementHint = nullptr;

    // Builds the panel's object, widgets and component under `parent` (its "UI/UIPublic" prefab).
    static eng::Object* create(eng::Object* parent);

    void awake() override;
    void onDestroy() override;

    void show();
    void hide();
    void refreshMoneyAndGold();
    void enableControl();
    void disableControl();
    void showIcon();
    void showAchievementHint();

    void onAchievement();
    void onGold();
    void onMoney();
    void onBack();

    // Whether any achievement has a reached tier still to collect.
    static bool hasAchievementToCollect();
};
