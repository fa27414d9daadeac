#include "engine/ui/UINavigation.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEventReceiver.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIProgressBar.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIToggle.h"

#include <cmath>
#include <limits>

namespace eng {
namespace {

constexpr int RING_RADIUS = 14;
constexpr float RING_MARGIN = 7.f;
// Seconds between focus moves while the stick is held over.
constexpr float STICK_REPEAT = 0.28f;

bool isControl(const Object& o) {
    if (auto* b = o.getComponent<UIButton>()) return b->isActiveAndEnabled() && b->isEnabled();
    if (auto* t = o.getComponent<UIToggle>()) return t->isActiveAndEnabled();
    if (auto* s = o.getComponent<UISlider>()) return s->isActiveAndEnabled();
    if (auto* i = o.getComponent<UIInput>()) return i->isActiveAndEnabled();
    return false;
}

bool isSelfOrBelow(const Object* o, const Object* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

// The point the pointer would tap, or none when the control cannot be tapped there now.
bool tappable(Engine& e, UIWidget* w) {
    if (w->finalAlpha() <= 0.02f) return false;
    Vec2 c = w->screenCenter();
    Vec2 s = UIScreen::size();
    if (c.x < 0 || c.y < 0 || c.x >= s.x || c.y >= s.y) return false;
    if (UIPanel* p = w->panel())
        if (auto clip = p->screenClip(); clip && !clip->contains(c)) return false;
    UIWidget* hit = UIEventSystem::raycast(e, c);
    return hit && isSelfOrBelow(&hit->object(), &w->object());
}

} // namespace

std::vector<UIWidget*> UINavigation::focusable(Engine& engine) {
    std::vector<UIWidget*> out;
    for (UIRoot* root : UIRoot::rootsOf(engine)) {
        if (!root->interactable) continue;
        for (UIWidget* w : root->widgetsInDrawOrder())
            if (w->raycastTarget && isControl(w->object()) && tappable(engine, w)) out.push_back(w);
    }
    return out;
}

UIWidget* UINavigation::pick(const std::vector<UIWidget*>& candidates, const UIWidget* from, Vec2 direction) {
    UIWidget* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    if (!from) {
        // First focus: the control nearest the top-left, reading order.
        Vec2 s = UIScreen::size();
        for (UIWidget* w : candidates) {
            Vec2 c = w->screenCenter();
            float score = (s.y - c.y) * 2.f + c.x;
            if (score < bestScore) bestScore = score, best = w;
        }
        return best;
    }
    Vec2 origin = from->screenCenter();
    Rect fr = from->screenRect();
    for (UIWidget* w : candidates) {
        if (w == from) continue;
        Vec2 d = w->screenCenter() - origin;
        float along = glm::dot(d, direction);
        if (along <= 1.f) continue;
        float across = std::fabs(d.x * direction.y - d.y * direction.x);
        // Controls in the same row (or column) as the focused one come first, then the nearest;
        // sideways distance weighs more than distance along the way.
        Rect wr = w->screenRect();
        bool overlaps = direction.x != 0.f ? (wr.y < fr.y + fr.height && fr.y < wr.y + wr.height)
                                           : (wr.x < fr.x + fr.width && fr.x < wr.x + wr.width);
        float score = along + across * 2.5f - (overlaps ? 10000.f : 0.f);
        if (score < bestScore) bestScore = score, best = w;
    }
    return best;
}

void UINavigation::press(UIWidget* control) {
    if (!control) return;
    std::vector<UIEventReceiver*> rs;
    for (auto& c : control->object().components())
        if (!c->isDestroyed() && c->isActiveAndEnabled())
            if (auto* r = dynamic_cast<UIEventReceiver*>(c.get())) rs.push_back(r);
    for (auto* r : rs) r->onPress(true);
    for (auto* r : rs) r->onPress(false);
    for (auto* r : rs) r->onClick();
}

UIWidget* UINavigation::focused() const {
    Engine& e = object().engine();
    if (!_focusObject || !e.isAlive(_focusObject) || _focusObject->id() != _focusId || _focusObject->isDestroyed()) return nullptr;
    return _focusObject->getComponent<UIWidget>();
}

void UINavigation::setFocus(UIWidget* control) {
    _focusObject = control ? &control->object() : nullptr;
    _focusId = control ? control->object().id() : 0;
    _ringShown = control != nullptr;
    placeRing();
}

void UINavigation::move(Vec2 direction) {
    auto candidates = focusable(object().engine());
    // Nothing can be pressed now (a full-screen ad covers the screen): the ring leaves the
    // covered control instead of staying on it under the cover.
    if (candidates.empty()) {
        _ringShown = false;
        return hideRing();
    }
    UIWidget* current = focused();
    bool stillThere = false;
    for (UIWidget* w : candidates) stillThere |= w == current;
    // Coming back from the mouse (or after the focused control went away), the first key shows
    // the ring where it is, or on the first control.
    if (!current || !stillThere || !_ringShown) return setFocus(stillThere && current ? current : pick(candidates, nullptr, {}));
    if (UIWidget* next = pick(candidates, current, direction)) setFocus(next);
}

void UINavigation::update() {
    if (activeWhen && !activeWhen()) return hideRing();
    Engine& e = object().engine();
    // While a text field takes the keyboard, only its own keys apply.
    if (UIInput* in = UIInput::selection(); in && in->isActiveAndEnabled()) return placeRing();

    Vec2 mouse = Input::mousePosition();
    if ((_lastMouse.x >= 0 && mouse != _lastMouse) || Input::getMouseButtonDown(0) || Input::touchCount() > 0) _ringShown = false;
    _lastMouse = mouse;

    Vec2 dir{0.f};
    if (Input::getKeyDown(Key::UpArrow) || Input::getGamepadButtonDown(GamepadButton::DpadUp)) dir = {0, 1};
    else if (Input::getKeyDown(Key::DownArrow) || Input::getGamepadButtonDown(GamepadButton::DpadDown)) dir = {0, -1};
    else if (Input::getKeyDown(Key::LeftArrow) || Input::getGamepadButtonDown(GamepadButton::DpadLeft)) dir = {-1, 0};
    else if (Input::getKeyDown(Key::RightArrow) || Input::getGamepadButtonDown(GamepadButton::DpadRight)) dir = {1, 0};
    // The left stick steps the focus while held over, repeating at a steady pace.
    Vec2 stick{Input::gamepadAxis(GamepadAxis::LeftX), Input::gamepadAxis(GamepadAxis::LeftY)};
    if (glm::length(stick) > 0.6f) {
        _stickRepeat -= e.time().unscaledDeltaTime();
        if (_stickRepeat <= 0.f && dir == Vec2(0.f)) {
            dir = std::fabs(stick.x) > std::fabs(stick.y) ? Vec2(stick.x > 0 ? 1.f : -1.f, 0.f) : Vec2(0.f, stick.y > 0 ? 1.f : -1.f);
            _stickRepeat = STICK_REPEAT;
        }
    } else {
        _stickRepeat = 0.f;
    }

    if (dir != Vec2(0.f)) {
        // A focused slider takes Left and Right as its own.
        UIWidget* f = focused();
        auto* slider = f && _ringShown ? f->object().getComponent<UISlider>() : nullptr;
        if (slider && dir.y == 0.f) {
            float step = slider->numberOfSteps > 1 ? 1.f / static_cast<float>(slider->numberOfSteps - 1) : 0.1f;
            slider->setValue(std::clamp(slider->value() + dir.x * step, 0.f, 1.f));
        } else {
            move(dir);
        }
    }
    if (Input::getKeyDown(Key::Return) || Input::getGamepadButtonDown(GamepadButton::A)) {
        UIWidget* f = focused();
        bool valid = false;
        if (f && _ringShown)
            for (UIWidget* w : focusable(e)) valid |= w == f;
        if (valid) press(f);
        else move({0, 0});
    }
    // The pad's B is the back key: it reaches the game as Escape on the next frame.
    if (Input::getGamepadButtonDown(GamepadButton::B)) {
        Input::injectKey(Key::Escape, true);
        _pendingBackRelease = true;
    } else if (_pendingBackRelease) {
        Input::injectKey(Key::Escape, false);
        _pendingBackRelease = false;
    }
    placeRing();
}

void UINavigation::placeRing() {
    Engine& e = object().engine();
    UIWidget* f = _ringShown ? focused() : nullptr;
    if (!f || !f->isActiveAndEnabled()) return hideRing();
    bool ringAlive = _ring && e.isAlive(_ring) && _ring->id() == _ringId && !_ring->isDestroyed();
    if (!ringAlive || _ring->parent() != &f->object()) {
        if (ringAlive) e.destroy(_ring);
        // The ring is a child of the focused control, so it follows it (tweens, scrolling) and
        // draws just above it.
        _ring = e.createObject("focusRing", &f->object());
        _ringId = _ring->id();
        auto* s = _ring->addComponent<UISprite>();
        s->texture = UIArt::roundedOutline(RING_RADIUS, 4);
        s->type = UISprite::Type::Sliced;
        float b = UIArt::roundedBorder(RING_RADIUS);
        s->border = {b, b, b, b};
    }
    auto* s = _ring->getComponent<UISprite>();
    if (!s) return;
    // Kept in the control's own units: the ring takes the control's rectangle plus a margin.
    Rect r = f->localRect();
    s->setSize({r.width + 2 * RING_MARGIN, r.height + 2 * RING_MARGIN});
    _ring->transform().setLocalPosition(Vec3(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.f));
    // A soft pulse says "this one" without hiding the control's own colours.
    float pulse = 0.75f + 0.25f * std::sin(static_cast<float>(e.time().unscaledTime()) * 5.f);
    s->color = Color(ringColor.r, ringColor.g, ringColor.b, ringColor.a * pulse);
    s->depth = f->depth + 20;
    if (!_ring->activeSelf()) _ring->setActive(true);
}

void UINavigation::hideRing() {
    Engine& e = object().engine();
    if (_ring && e.isAlive(_ring) && _ring->id() == _ringId && !_ring->isDestroyed()) _ring->setActive(false);
}

void UINavigation::onDestroy() {
    Engine& e = object().engine();
    if (_ring && e.isAlive(_ring) && _ring->id() == _ringId && !_ring->isDestroyed()) e.destroy(_ring);
    _ring = nullptr;
}

} // namespace eng
