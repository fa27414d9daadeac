#pragma once
// The shared frame of the menu's screens: the backdrop and title of a full-screen panel, the
// wide-screen rule of the list panels and edge anchoring. The design is 800 x 480; the UI root
// fits the height, so a 4:3 window shows 640 units across and a 21:9 window about 1120. Content
// in the middle stays inside SAFE_HALF_WIDTH; bars and corner groups are pinned to the edges.
#include "engine/core/Math.h"

#include <string>

namespace eng {
class Object;
class Transform;
class UIAnchor;
class UIButton;
class UILabel;
class UIRoot;
class UISprite;
} // namespace eng

namespace MenuLayout {

inline constexpr float DESIGN_WIDTH = 800.f;
inline constexpr float DESIGN_HEIGHT = 480.f;
// Half the width a 4:3 window shows: centre content that stays inside is never cut off.
inline constexpr float SAFE_HALF_WIDTH = 320.f;
// The top bar's height; full-screen panels keep their content below it.
inline constexpr float TOP_BAR_HEIGHT = 62.f;
// Drawing depths: panel content, then the top bar, then dialogs, then the pop-up over anything.
inline constexpr int DEPTH_PANEL = 0;
inline constexpr int DEPTH_TOP_BAR = 40;
inline constexpr int DEPTH_DIALOG = 60;
inline constexpr int DEPTH_POPUP = 80;

// The horizontal scale of a list panel's scroll area: 1 while the screen's width divided by its
// height, in whole numbers, is below 2; else (designWidth x screenHeight) / (designHeight x screenWidth).
float wideScreenScale(float screenWidth, float screenHeight, float designWidth, float designHeight);
// The rule's purpose applied to `scroll` with the menu's UI root (the main-menu controller's
// thisRoot): on a screen the rule calls wide, the list's horizontal scale takes back any stretch
// across that its parents apply, so it keeps its proportions; otherwise, and without a root, 1.
void applyWideScreenRule(eng::Transform& scroll, const eng::UIRoot* root);

// Pins `object` to a point of the visible screen ((0, 0) bottom-left, (1, 1) top-right), `offset`
// design units from it.
eng::UIAnchor* anchor(eng::Object* object, eng::Vec2 side, eng::Vec2 offset = {0.f, 0.f});

// The sound every button handler plays first.
void pressSound();

// A house button takes its colour from its sprite's gradient; the button tints on top of it.
void paintButton(eng::UIButton* button, eng::Color color);

// What every panel's show does first: parent it under the menu's panel root (when there is one)
// and set the local scale of it and of every descendant to 1.
void attachToRoot(eng::Object* panel);
void resetScales(eng::Object* object);

// A full-screen panel's frame under `panel`: a dark gradient backdrop wider than any window (so
// the garage behind is dimmed, never seen through gaps) and the screen's title just below the top
// bar. Returns the object that holds the panel's content, centred on the screen.
eng::Object* fullScreenFrame(eng::Object* panel, const std::string& title);
// A bold heading in the house style.
eng::UILabel* title(eng::Object* parent, const std::string& name, const std::string& text, eng::Vec2 position,
                    int fontSize = 30, int depth = 4);
// A thin accent rule under a heading.
eng::UISprite* accentRule(eng::Object* parent, float width, eng::Vec2 position, int depth = 3);

} // namespace MenuLayout
