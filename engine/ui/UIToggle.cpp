/*
 * Flips a stored state and mirrors it in the checkmark's alpha. Toggles join a process-wide list
 * in awake() and leave it in onDestroy(); setValue() searches that list for others of its group in
 * the same engine.
 */
#include "engine/ui/UIToggle.h"

#include "engine/core/Object.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/UIWidget.h"

#include <algorithm>
#include <vector>

namespace eng {
namespace {
std::vector<UIToggle*>& toggles() {
    static std::vector<UIToggle*> v;
    return v;
}
} // namespace

void UIToggle::awake() {
    makeRaycastTarget(object());
    toggles().push_back(this);
}

void UIToggle::onDestroy() { std::erase(toggles(), this); }

void UIToggle::onEnable() { show(); }

void UIToggle::show() {
    if (checkmark) checkmark->setAlpha(_value ? 1.f : 0.f);
}

void UIToggle::setValue(bool on) {
    if (on == _value) {
        show();
        return;
    }
    _value = on;
    if (on && group != 0) {
        // Walks a copy because the nested setValue() runs onChange handlers, which may add or
        // remove toggles. The others report off before this one reports on.
        for (UIToggle* t : std::vector<UIToggle*>(toggles()))
            if (t != this && t->group == group && &t->object().engine() == &object().engine() && t->_value) t->setValue(false);
    }
    show();
    if (onChange) onChange(_value);
}

void UIToggle::onClick() {
    if (group != 0 && _value) return;
    setValue(!_value);
}

} // namespace eng
