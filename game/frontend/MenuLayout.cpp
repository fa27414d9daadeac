#include "game/frontend/MenuLayout.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/UIScreen.h"
#include "game/frontend/UIControlInMainMenu.h"
#include "game/race/AudioController.h"

#include <cmath>

namespace UB = eng::UIBuild;

namespace MenuLayout {

float wideScreenScale(float screenWidth, float screenHeight, float designWidth, float designHeight) {
    if (screenWidth <= 0.f || screenHeight <= 0.f || designHeight <= 0.f) return 1.f;
    // Whole numbers, as the ratio is compared: 16:9 counts as 1, 21:9 as 2.
    if (static_cast<int>(screenWidth) / static_cast<int>(std::max(1.f, screenHeight)) < 2) return 1.f;
    return (designWidth * screenHeight) / (designHeight * screenWidth);
}

void applyWideScreenRule(eng::Transform& scroll, const eng::UIRoot* root) {
    const eng::Vec2 screen = eng::UIScreen::size();
    eng::Vec3 s = scroll.localScale();
    s.x = 1.f;
    if (root && wideScreenScale(screen.x, screen.y, root->designWidth, root->designHeight) < 1.f) {
        // On a wide screen the list keeps its proportions: whatever stretch its parents give it
        // across (a full-screen adaptor's) is taken back. Under a root that fits the height and
        // stretches nothing this leaves the list as it is, where the bare ratio would squash it.
        const eng::Transform* parent = scroll.parent();
        const eng::Vec3 ps = parent ? parent->lossyScale() : eng::Vec3(1.f);
        if (ps.x > 0.f && ps.y > 0.f) s.x = ps.y / ps.x;
    }
    scroll.setLocalScale(s);
}

eng::UIAnchor* anchor(eng::Object* object, eng::Vec2 side, eng::Vec2 offset) {
    auto* a = object->getComponent<eng::UIAnchor>();
    if (!a) a = object->addComponent<eng::UIAnchor>();
    a->side = side;
    a->offset = offset;
    return a;
}

void pressSound() {
    if (AudioController::instance) AudioController::instance->play(AudioType::Button_Press);
}

void paintButton(eng::UIButton* button, eng::Color c) {
    if (auto* s = button->object().getComponent<eng::UISprite>()) {
        s->gradientTop = c;
        s->gradientBottom = {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a};
    }
}

void resetScales(eng::Object* object) {
    object->transform().setLocalScale(eng::Vec3(1.f));
    for (eng::Transform* child : object->transform().children()) resetScales(&child->object());
}

void attachToRoot(eng::Object* panel) {
    if (UIControlInMainMenu* root = UIControlInMainMenu::instance) {
        if (panel->transform().parent() != &root->transform()) panel->transform().setParent(&root->transform(), false);
    }
    resetScales(panel);
}

eng::Object* fullScreenFrame(eng::Object* panel, const std::string& heading) {
    // Wider and taller than any window from 4:3 to 21:9, so no edge of the garage shows through.
    auto* back = UB::sprite(panel, "backdrop", {3000, 1400}, eng::Color::white(), {0, 0}, DEPTH_PANEL);
    back->gradient = true;
    back->gradientTop = eng::Color(0.1f, 0.13f, 0.2f, 0.9f);
    back->gradientBottom = eng::Color(0.03f, 0.04f, 0.07f, 0.94f);
    eng::Object* content = UB::node(panel, "content");
    eng::Object* head = UB::node(panel, "heading");
    anchor(head, {0.5f, 1.f}, {0.f, -TOP_BAR_HEIGHT - 26.f});
    title(head, "title", heading, {0.f, 0.f});
    accentRule(head, 120.f, {0.f, -22.f});
    return content;
}

eng::UILabel* title(eng::Object* parent, const std::string& name, const std::string& text, eng::Vec2 position, int fontSize,
                    int depth) {
    return UB::label(parent, name, text, fontSize, UB::TEXT, position, depth, true);
}

eng::UISprite* accentRule(eng::Object* parent, float width, eng::Vec2 position, int depth) {
    auto* rule = UB::sprite(parent, "rule", {width, 4.f}, UB::ACCENT, position, depth, eng::UIArt::roundedRect(2));
    rule->type = eng::UISprite::Type::Sliced;
    rule->border = eng::Vec4(eng::UIArt::roundedBorder(2));
    return rule;
}

} // namespace MenuLayout
