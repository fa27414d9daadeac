/*
 * Edits one line of UTF-8 text from the frame's keyboard input and mirrors it on a label. One
 * field at a time holds the selection, through a file-wide pointer that setSelected moves while
 * switching the engine's text input on or off. While selected, update handles a press elsewhere
 * first, then typing and Backspace, then Return. Edits go through setValue, which filters, trims
 * and redraws before it reports a change.
 */
#include "engine/ui/UIInput.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UILabel.h"

#include <cmath>

namespace eng {
namespace {
UIInput* g_selected = nullptr;

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte "é" counts as
// one.
size_t codepoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

void popCodepoint(std::string& s) {
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}
} // namespace

UIInput* UIInput::selection() { return g_selected; }

void UIInput::awake() { makeRaycastTarget(object()); }

void UIInput::setValue(std::string value) {
    // Only printable text: control characters from a paste or a bad save would corrupt the label.
    std::string clean;
    // Where char is signed, the bytes of a multi-byte character are negative; without the cast
    // they would be dropped as control characters.
    for (char c : value)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) clean += c;
    while (characterLimit > 0 && codepoints(clean) > static_cast<size_t>(characterLimit)) popCodepoint(clean);
    bool changed = clean != _value;
    _value = std::move(clean);
    refresh();
    if (changed && onChange) onChange(_value);
}

void UIInput::setSelected(bool selected) {
    if (selected) {
        // The old field is released first: its call turns text input off, and this one then turns
        // it on. In the other order input would end up off.
        if (g_selected && g_selected != this) g_selected->setSelected(false);
        g_selected = this;
    } else if (g_selected == this) {
        g_selected = nullptr;
    }
    bool was = _selected;
    _selected = selected;
    _blink = 0.f;
    if (was != selected) Input::setTextInputActive(selected);
    refresh();
}

void UIInput::onClick() { setSelected(true); }

void UIInput::onDisable() {
    if (_selected) setSelected(false);
}

void UIInput::onDestroy() {
    if (g_selected == this) {
        g_selected = nullptr;
        Input::setTextInputActive(false);
    }
}

void UIInput::update() {
    if (!_selected) return;
    // A press elsewhere lets go of the field.
    if ((Input::getMouseButtonDown(0) || (Input::touchCount() > 0 && Input::getTouch(0).phase == TouchPhase::Began))) {
        Vec2 p = Input::touchCount() > 0 ? Input::getTouch(0).position : Input::mousePosition();
        UIWidget* hit = UIEventSystem::raycast(object().engine(), p);
        if (!hit || &hit->object() != &object()) {
            setSelected(false);
            return;
        }
    }
    std::string typed = Input::inputString();
    std::string v = _value;
    if (!typed.empty()) v += typed;
    if (Input::getKeyDown(Key::Backspace)) popCodepoint(v);
    if (v != _value) setValue(v);
    if (Input::getKeyDown(Key::Return)) {
        // Deselecting comes before the callback, so a callback that selects a field again keeps
        // its choice.
        setSelected(false);
        if (onSubmit) onSubmit(_value);
        return;
    }
    _blink += object().engine().time().unscaledDeltaTime();
    refresh();
}

void UIInput::refresh() {
    if (!label) return;
    // Selection resets _blink to 0, so the caret shows at once, then alternates half a second on
    // and half a second off.
    bool caret = _selected && std::fmod(_blink, 1.f) < 0.5f;
    if (_value.empty() && !_selected) {
        label->setText(placeholder);
        label->color.a = 0.5f;
    } else {
        label->setText(_value + (caret ? "|" : ""));
        label->color.a = 1.f;
    }
}

} // namespace eng
