#pragma once
// An on/off switch: a click flips it and shows or hides its checkmark widget. Toggles sharing a
// non-zero `group` behave as radio buttons: switching one on switches the others off, and the
// one that is on stays on when clicked again.
#include "engine/core/Component.h"
#include "engine/ui/UIEventReceiver.h"

#include <functional>

namespace eng {

class UIWidget;

class UIToggle : public Component, public UIEventReceiver {
public:
    int group = 0;
    UIWidget* checkmark = nullptr;
    std::function<void(bool)> onChange;

    bool value() const { return _value; }
    // Changes the state, updates the group and the checkmark; onChange runs when it changed.
    void setValue(bool on);

    void awake() override;
    void onEnable() override;
    void onDestroy() override;
    void onClick() override;

private:
    void show();
    bool _value = false;
};

} // namespace eng
