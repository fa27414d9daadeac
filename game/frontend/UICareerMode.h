#pragma once
// The career screen: the forty levels as a horizontally scrolling list of cards with their lock,
// best rank and cup. An unlocked card makes its level the current one and opens the garage; the
// card of a level the last race unlocked plays its unlock animation once. The list opens centred
// on the furthest level of the unbroken run unlocked from level 1.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <array>
#include <string>
#include <vector>

namespace eng {
class Object;
class Transform;
class UIButton;
class UICenterOnChild;
class UIGrid;
class UIRoot;
class UIScrollView;
class UIWidget;
} // namespace eng
class UILevelItem;

class UICareerMode : public eng::Component {
public:
    static UICareerMode* instance;
    static constexpr int LEVEL_COUNT = 40;
    static const std::array<std::string, 9> trackName;
    static const std::array<std::string, 3> raceIconName;
    static const std::array<eng::Vec2, 3> raceIconSize;
    static const std::array<std::string, 3> cupName;
    static const std::array<std::string, 6> rankTXT;
    static constexpr float unlockFillAmountChangeSpeed = 5.f;

    // Builds one card under `parent` (the card template).
    static UILevelItem* itemPrefab(eng::Object* parent);

    eng::UIGrid* grid = nullptr;
    eng::UICenterOnChild* uiGridCenter = nullptr;
    eng::UIWidget* thisWidget = nullptr;
    eng::Object* scrollView = nullptr;
    eng::UIScrollView* thisScrollView = nullptr;
    eng::Transform* scroll = nullptr;
    eng::UIRoot* thisRoot = nullptr;

    int levelCount = LEVEL_COUNT;
    std::vector<UILevelItem*> levelItem;
    std::vector<eng::UIButton*> btSelectTrack;
    std::array<std::string, 9> trackTexture;      // resource paths of the loaded pictures
    std::array<std::string, 3> raceIconTexture;
    std::array<std::string, 3> cupTexture;
    int lastUnlockIndex = 0;
    bool isUnlockLevel = false;
    // Index of the card the list was centred on.
    int centredIndex = -1;

    void show();
    void hide();
    void enableControl();
    void disableControl();
    // The handler of every card's button: `buttonName` is the pressed button's object name.
    void selectTrack(const std::string& buttonName);

    // Horizontal scale of the list: 1 below an aspect of 2:1, else the design width kept.
    static float wideScreenScale(eng::Vec2 designSize, eng::Vec2 screenSize);
    // Levels unlocked without a gap from level 1, minus one.
    static int unbrokenUnlockIndex();

    void awake() override;
    void onDestroy() override;
    void update() override;

private:
    void buildCards();
    void applyCardState(int i);
    void centreList();
    void setScrollActive();
    void finishUnlock();
};
