#pragma once
// The career screen: the forty levels as a horizontally scrolling list of cards with their lock,
// best rank and cup. An unlocked card makes its level the current one and opens the garage; the
// card of a level the last race unlocked plays its unlock animation once. The list opens centred
// on the furthest level of the unbroken run unlocked from level 1.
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
class UICenterOnChild;
class UIGrid;
class UILabel;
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

    // The prefab "UI/UICareerMode": the panel, its list and its fields wired.
    static eng::Object* create(eng::Object* parent);
    // Builds one card under `parent` (the card template).
    static UILevelItem* itemPrefab(eng::Object* parent);

    eng::UIGrid* grid = nullptr;
    eng::UICenterOnChild* uiGridCenter = nullptr;
    eng::UIWidget* thisWidget = nullptr;
    eng::Object* scrollView = nullptr;
    eng::UIScrollView* thisScrollView = nullptr;
    eng::Transform* scroll = nullptr;
    eng::UIRoot* thisRoot = nullptr;
    eng::UILabel* summary = nullptr;   // levels open and cups won, along the bottom

    int levelCount = LEVEL_COUNT;
    std::vector<UILevelItem*> levelItem;
    std::vector<eng::UIButton*> btSelectTrack;
    std::array<eng::TexturePtr, 9> trackTexture;
    std::array<eng::TexturePtr, 3> raceIconTexture;
    std::array<eng::TexturePtr, 3> cupTexture;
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

    // The scroll area's width on the current screen: the visible width, kept to the design's
    // width on screens of 2:1 and wider (the wide-screen rule), less a margin at each side.
    static float listWidth(float activeWidth, eng::Vec2 screenSize, eng::Vec2 designSize);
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
    void fitList();
    // Keyboard and gamepad focus: the focused card glides to the list's middle, so the next one
    // along is in view and can take the focus.
    void followFocus();

    int _centreInFrames = -1;   // frames until the list is centred
    int _showInFrames = -1;     // frames until the hidden scroll area is shown again
    eng::Vec2 _fittedScreen{0.f};
    eng::UIWidget* _lastFocus = nullptr;
    eng::UIWidget* _focusGlide = nullptr;   // the focused card on its way to the middle
};
