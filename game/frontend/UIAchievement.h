#pragma once
// The eight achievement ladders with the player's progress towards the next tier; a reached tier
// pays its gold when claimed, one tier per claim. Claimable entries list first, then those in
// progress, then completed ones.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <array>
#include <string>
#include <vector>

namespace eng {
class Object;
class Transform;
class UIButton;
class UILabel;
class UIProgressBar;
class UIRoot;
class UITexture;
} // namespace eng

class UIAchievement : public eng::Component {
public:
    static UIAchievement* instance;
    static constexpr int AchievementCount = 8;
    static inline const std::string completeStr = "Complete!";
    static constexpr eng::Vec2 completeSize{100.f, 32.f};

    std::array<eng::UIButton*, AchievementCount> btGetBonus{};
    std::array<int, AchievementCount> bonusValue{};
    std::array<eng::UILabel*, AchievementCount> bonusValueTXT{};
    std::array<eng::UILabel*, AchievementCount> description{};
    std::array<eng::UITexture*, AchievementCount> lockIcon{};
    std::array<eng::UIProgressBar*, AchievementCount> progress{};
    std::array<eng::UILabel*, AchievementCount> progressTXT{};
    std::array<int, AchievementCount> currentData{};
    std::array<eng::Object*, AchievementCount> item{};
    eng::TexturePtr lockTexture, unlockTexture;
    std::vector<int> canGetIndexList, normalIndexList, completeIndexList;
    eng::Transform* scroll = nullptr;
    eng::UIRoot* thisRoot = nullptr;

    // Builds the panel's object, widgets and component under `parent` (the "UI/UIAchievement" prefab).
    static eng::Object* create(eng::Object* parent);

    void show();
    void hide();
    // Fills `currentData` from the store (and the host's count of claimed daily bonuses).
    void readProgress();
    void refreshUI();
    // Handler of every claim button: the achievement whose button was pressed.
    void getBonus();
    // The same for achievement j (keyboard, scripts and the handler above).
    void getBonus(int j);

    void awake() override;
    void onDestroy() override;

private:
    // Lays the entries out in list order (claimable, in progress, complete).
    void placeItems();
};
