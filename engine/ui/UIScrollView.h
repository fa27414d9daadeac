#pragma once
// A clipped area whose content can be dragged: the object gets a clipping UIPanel over
// `viewport`, and the content (the child object "Content", made on first use) moves under it.
// Dragging follows the finger with a rubber band past the ends; on release the content glides on
// with momentum and springs back within bounds, all in real time. Wheel scrolling works too.
//
//   auto* list = object->addComponent<eng::UIScrollView>();
//   list->viewport = {-380, -150, 760, 300};
//   list->movement = eng::UIScrollView::Movement::Horizontal;
//   card->transform().setParent(&list->content()->transform(), false);
#include "engine/core/Component.h"
#include "engine/render/Camera.h"

#include <functional>

namespace eng {

class Object;
class UIPanel;

class UIScrollView : public Component {
public:
    enum class Movement { Horizontal, Vertical, Unrestricted };

    Movement movement = Movement::Horizontal;
    Rect viewport{-200.f, -150.f, 400.f, 300.f};
    bool scrollEnabled = true;
    float momentumDamping = 6.f;   // per second
    float springStrength = 12.f;   // per second
    float wheelStep = 60.f;        // units per wheel notch

    Object* content();
    void setContent(Object* content);
    UIPanel* panel() const { return _panel; }

    // The bounds of the content's widgets in this object's units (empty rectangle without any).
    Rect contentBounds();
    // Whether the content is larger than the viewport along the movement (and scrolling is on).
    bool canMove();
    // Moves the content by `delta` units (the pointer uses drag()).
    void moveContent(Vec2 delta);
    // Puts the centre of `child` (anywhere under the content) in the middle of the viewport.
    void centerOn(Object& child);
    // Back to the start of the content (left or top), within bounds.
    void resetPosition();
    // Moves the content at once back within bounds.
    void restrictWithinBounds();
    bool isDragging() const { return _dragging; }
    // Runs when the finger lets go of a drag (a centring helper snaps the list then).
    std::function<void()> onDragFinished;
    // Stops the glide and any spring-back (something else places the content now).
    void stopMovement() {
        _momentum = Vec2(0.f);
        _settling = false;
    }
    Vec2 momentum() const { return _momentum; }

    // From the event system.
    void beginDrag();
    void drag(Vec2 screenDelta);
    void endDrag();
    void scrollWheel(float notches);

    void awake() override;
    void update() override;

private:
    Vec2 overshoot();   // how far the content must move to be within bounds
    Vec2 axisMask() const;

    Object* _content = nullptr;
    UIPanel* _panel = nullptr;
    bool _dragging = false;
    bool _settling = false;   // released after a drag: gliding and springing until at rest
    Vec2 _momentum{0.f};
};

} // namespace eng
