#pragma once
// Runs the tutorial's one-time steps: a step darkens the screen, lifts one button above the dark
// layer, marks it with a pulsing frame and waits until that button is pressed. A step is stored as
// passed the moment it ends and never runs again. In the race a step freezes the game.
//
// One manager per scene (menu and race). The screens call the named entry points when a step's
// moment comes, and onButtonClick() whenever a button a step can highlight is pressed.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/frontend/TurtorialType.h"

#include <array>
#include <string>
#include <vector>

namespace eng {
class Object;
class UIButton;
class UISprite;
class UILabel;
class UIWidget;
class UIPanel;
} // namespace eng

class TurtorialManager : public eng::Component {
public:
    static TurtorialManager* instance;
    static inline const std::string highLightShareAnim = "highLightShare";
    // How far a lifted button's widgets are raised: above the dark layer and the menu's top bar.
    static constexpr int HIGHLIGHT_DEPTH_LIFT = 64;
    static constexpr int BACKGROUND_DEPTH = 60;
    static constexpr int FRAME_DEPTH = 126;
    static constexpr float FRAME_MARGIN = 18.f;
    // How long a step whose button is not on screen yet keeps trying (real seconds).
    static constexpr double PENDING_SECONDS = 1.0;

    int currentTurtorial = static_cast<int>(TurtorialType::Null);
    bool isInTurtorial = false;
    eng::Object* ojHighLight = nullptr;
    eng::Object* background = nullptr;
    eng::Object* txtTouchToContinue = nullptr;
    eng::UIButton* currentBt = nullptr;
    // Per step: the frame's offset from its button (design units) and its width and height.
    std::array<eng::Vec2, TurtorialCount> highLightPosOffsetToBt{};
    std::array<eng::Vec2, TurtorialCount> highLightSize{};

    // Makes the scene's manager with its dark layer, frame and hint (once per scene; returns the
    // existing one when there is one).
    static TurtorialManager* ensure();

    // Runs the step unless it is already passed (or its button is not on screen).
    void startTurtorial(TurtorialType type);
    void onHintCareerMode();
    void onHintFirstCity();
    void onHintStart();
    void onHintAddSpeed();
    void onHintUpgrade();
    void onHintNextMoto();
    void onHintBuySecondMoto();
    void onHintBrake();
    // Ends the running step, if any. Every button a step can highlight calls this.
    void onButtonClick();
    void onTurtorialEnter(TurtorialType type);
    void onTurtorialExit(int type);
    void onTurtorialExit(TurtorialType type) { onTurtorialExit(static_cast<int>(type)); }
    // Lifts `bt` above the dark layer and puts the frame on it.
    void sethighLight2Button(eng::UIButton* bt);

    // The step's button in the current scene, found by its object's name; null when absent.
    static eng::UIButton* buttonFor(TurtorialType type);
    static bool isRaceStep(int type) { return type == 3 || type == 7; }

    void awake() override;
    void onDestroy() override;
    void update() override;

private:
    // The dark layer and the hint, under the root that draws the lifted button.
    void buildLayer(eng::Object* rootObject);
    void disableFor(int type);
    void enableAfter(int type);
    void lowerLifted();
    // Places the hint of `width` design units beside the lifted button.
    void placeHint(float width);

    std::vector<eng::UIWidget*> _lifted;
    eng::Object* _liftedObject = nullptr;
    eng::Object* _layer = nullptr;         // holds the dark layer, the hint and the frame
    eng::UIPanel* _liftPanel = nullptr;    // the lifted button's own panel while it is lifted
    int _clickHandler = 0;
    int _waitLogged = 0;
    int _pending = -1;  // a step waiting for its button to appear
    double _pendingUntil = 0.0;  // steps whose missing button was already logged
};
