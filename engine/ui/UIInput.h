#pragma once
// A one-line text field: a tap selects it, typed text goes in (up to `characterLimit`
// characters), Backspace removes the last character, Return submits and lets go. It shows its
// value on `label`, or `placeholder` in a dimmer colour while empty, with a blinking caret while
// selected.
#include "engine/core/Component.h"
#include "engine/ui/UIEventReceiver.h"

#include <functional>
#include <string>

namespace eng {

class UILabel;

class UIInput : public Component, public UIEventReceiver {
public:
    UILabel* label = nullptr;
    std::string placeholder;
    int characterLimit = 16;
    std::function<void(const std::string&)> onSubmit;
    std::function<void(const std::string&)> onChange;

    const std::string& value() const { return _value; }
    void setValue(std::string value);
    bool isSelected() const { return _selected; }
    void setSelected(bool selected);
    // The selected field of the running engine, or null.
    static UIInput* selection();

    void awake() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;
    void onClick() override;

private:
    void refresh();
    std::string _value;
    bool _selected = false;
    float _blink = 0.f;
};

} // namespace eng
