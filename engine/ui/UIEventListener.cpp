/*
 * Each pointer event is forwarded to the matching std::function if one is set, so code can react
 * to a widget without deriving a receiver. get() returns the object's existing listener or adds
 * one, so repeated calls share the same handlers.
 */
#include "engine/ui/UIEventListener.h"

#include "engine/core/Object.h"
#include "engine/ui/UIWidget.h"

namespace eng {

void makeRaycastTarget(Object& object) {
    UIWidget* w = object.getComponent<UIWidget>();
    if (!w) w = object.addComponent<UIWidget>();
    w->raycastTarget = true;
}

UIEventListener* UIEventListener::get(Object& object) {
    if (auto* l = object.getComponent<UIEventListener>()) return l;
    return object.addComponent<UIEventListener>();
}

void UIEventListener::awake() { makeRaycastTarget(object()); }

void UIEventListener::onPress(bool pressed) {
    if (onPressHandler) onPressHandler(pressed);
    // A release reaches both handlers, onPressHandler(false) first. It also comes when a scroll
    // view takes over the drag.
    if (!pressed && onReleaseHandler) onReleaseHandler();
}
void UIEventListener::onClick() {
    if (onClickHandler) onClickHandler();
}
void UIEventListener::onDragStart() {
    if (onDragStartHandler) onDragStartHandler();
}
void UIEventListener::onDrag(Vec2 delta) {
    if (onDragHandler) onDragHandler(delta);
}
void UIEventListener::onDragEnd() {
    if (onDragEndHandler) onDragEndHandler();
}
void UIEventListener::onHover(bool over) {
    if (onHoverHandler) onHoverHandler(over);
}

} // namespace eng
