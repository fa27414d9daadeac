#pragma once
// Callbacks for the pointer events of one widget, for code that wires a screen together:
//   UIEventListener::get(button)->onClick = [this] { pause(); };
//   UIEventListener::get(accelerate)->onPress = [this](bool down) { addSpeed(down); };
// get() adds the listener when missing and makes the object's widget a raycast target.
#include "engine/core/Component.h"
#include "engine/ui/UIEventReceiver.h"

#include <functional>

namespace eng {

class Object;

class UIEventListener : public Component, public UIEventReceiver {
public:
    std::function<void()> onClickHandler;
    std::function<void(bool)> onPressHandler;     // true when pressed, false when let go
    std::function<void()> onReleaseHandler;       // let go (on the widget or anywhere else)
    std::function<void(Vec2)> onDragHandler;
    std::function<void()> onDragStartHandler;
    std::function<void()> onDragEndHandler;
    std::function<void(bool)> onHoverHandler;

    static UIEventListener* get(Object& object);
    static UIEventListener* get(Object* object) { return object ? get(*object) : nullptr; }

    void awake() override;
    void onPress(bool pressed) override;
    void onClick() override;
    void onDragStart() override;
    void onDrag(Vec2 delta) override;
    void onDragEnd() override;
    void onHover(bool over) override;
};

// Makes the widget on an object receive the pointer (adding a plain widget when none is there).
void makeRaycastTarget(Object& object);

} // namespace eng
