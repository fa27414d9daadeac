#pragma once
// The seven-day bonus calendar over the home page. The host keeps the calendar (which day is
// claimable now, how many were claimed before); the dialog shows it and pays the day's reward once.
#include "engine/core/Component.h"

#include <array>
#include <string>

namespace eng {
class Object;
class UIButton;
class UILabel;
} // namespace eng

class UIDailyBonus : public eng::Component {
public:
    static UIDailyBonus* instance;
    static constexpr int DAY_COUNT = 7;
    // Reward per day index; days 2, 4 and 5 pay money, the others gold.
    static constexpr std::array<int, DAY_COUNT> bonusValue{5, 10, 3000, 15, 4000, 5000, 30};
    static bool isMoneyDay(int day) { return day == 2 || day == 4 || day == 5; }

    std::array<eng::UIButton*, DAY_COUNT> btGet{};
    std::array<eng::Object*, DAY_COUNT> getIcon{};      // "collected" marks
    std::array<eng::UILabel*, DAY_COUNT> daysIcon{};    // "day3" / "claim"
    std::array<eng::UILabel*, DAY_COUNT> bonusValueTXT{};
    eng::UIButton* btClose = nullptr;
    // Claimable day index from the host (-1: nothing now) and the host's count of earlier claims.
    int currentDay = -1;
    int hasGetDay = 0;

    // Builds the dialog's object, widgets and component under `parent` (the "UI/UIDailyBonus" prefab).
    static eng::Object* create(eng::Object* parent);

    void show();
    void hide();
    void refreshBt();
    void enableControl();
    void disableControl();
    // Handlers: any claim button (the enabled one is currentDay), and the close button.
    void getBonus();
    void close();

    void awake() override;
    void onDestroy() override;
};
