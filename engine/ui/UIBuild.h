#pragma once
// Short-hands for building screens in code. Each makes a child object under `parent`, puts the
// widget on it at `position` (design units in the parent) and returns the widget; its object is
// widget->object(). Composite widgets stack their parts from `depth` upwards.
//
//   Object* root = UIBuild::root(engine)->object();
//   auto* card = UIBuild::roundedPanel(root, "card", {360, 220}, UIBuild::PANEL_TOP, UIBuild::PANEL_BOTTOM);
//   UIBuild::label(&card->object(), "title", "Garage", 30, Color::white(), {0, 80}, 2, true);
//   UIBuild::button(&card->object(), "btStart", "Start", {180, 56}, UIBuild::ACCENT, [] { start(); }, {0, -70}, 2);
#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIProgressBar.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIToggle.h"

#include <functional>
#include <string>

namespace eng {

class Engine;
class Object;

namespace UIBuild {

// The house colours.
inline constexpr Color PANEL_TOP{0.16f, 0.2f, 0.29f, 0.96f};
inline constexpr Color PANEL_BOTTOM{0.09f, 0.11f, 0.17f, 0.96f};
inline constexpr Color ACCENT{0.98f, 0.56f, 0.16f, 1.f};
inline constexpr Color SECONDARY{0.27f, 0.49f, 0.86f, 1.f};
inline constexpr Color TEXT{0.96f, 0.97f, 1.f, 1.f};
inline constexpr Color TEXT_DIM{0.7f, 0.74f, 0.82f, 1.f};

UIRoot* root(Engine& engine, const std::string& name = "UI Root", int order = 0);
Object* node(Object* parent, const std::string& name, Vec2 position = {0, 0});
UIWidget* widget(Object* parent, const std::string& name, Vec2 size, Vec2 position = {0, 0});
UIPanel* panel(Object* parent, const std::string& name, int depth);

UISprite* sprite(Object* parent, const std::string& name, Vec2 size, Color color, Vec2 position = {0, 0}, int depth = 0,
                 TexturePtr texture = nullptr);
// A rounded, nine-sliced sprite with a vertical gradient, over a soft drop shadow.
UISprite* roundedPanel(Object* parent, const std::string& name, Vec2 size, Color top, Color bottom, Vec2 position = {0, 0},
                       int depth = 0, int radius = 18, bool shadow = true);
UITexture* texture(Object* parent, const std::string& name, TexturePtr texture, Vec2 size, Vec2 position = {0, 0}, int depth = 0);
UILabel* label(Object* parent, const std::string& name, const std::string& text, int fontSize, Color color = TEXT,
               Vec2 position = {0, 0}, int depth = 1, bool bold = false);
// A rounded button with a shadowed caption (empty text: no caption); returns its UIButton.
UIButton* button(Object* parent, const std::string& name, const std::string& text, Vec2 size, Color color,
                 std::function<void()> onClick, Vec2 position = {0, 0}, int depth = 1);
// A round button showing an icon (pause, back, settings); returns its UIButton.
UIButton* iconButton(Object* parent, const std::string& name, TexturePtr icon, float diameter, Color color,
                     std::function<void()> onClick, Vec2 position = {0, 0}, int depth = 1);
// A full-screen dark layer that takes every tap behind a dialog (larger than any screen).
UISprite* dimmer(Object* parent, const std::string& name = "dimmer", float alpha = 0.6f, int depth = 0);
// A dialog: a dimmer, a rounded panel and a bold title along its top; returns the panel, whose
// object holds the dialog's content (build it from depth + 2 up).
UISprite* dialog(Object* parent, const std::string& name, Vec2 size, const std::string& title, int depth = 10);
UIToggle* toggle(Object* parent, const std::string& name, const std::string& text, Vec2 position = {0, 0}, int depth = 1,
                 int group = 0);
UIProgressBar* progressBar(Object* parent, const std::string& name, Vec2 size, Color back, Color fill, Vec2 position = {0, 0},
                           int depth = 1);
UISlider* slider(Object* parent, const std::string& name, Vec2 size, Color back, Color fill, Vec2 position = {0, 0}, int depth = 1);
UIScrollView* scrollView(Object* parent, const std::string& name, Vec2 viewportSize, UIScrollView::Movement movement,
                         Vec2 position = {0, 0}, int panelDepth = 1);
UIGrid* grid(Object* parent, const std::string& name, Vec2 cellSize, int maxPerLine,
             UIGrid::Arrangement arrangement = UIGrid::Arrangement::Horizontal, Vec2 position = {0, 0});
UIInput* input(Object* parent, const std::string& name, Vec2 size, const std::string& placeholder, Vec2 position = {0, 0},
               int depth = 1);

} // namespace UIBuild
} // namespace eng
