/*
 * Builds the pad, ring and knob and wires the pointer events of the pad to a UIJoyStick on the
 * same object. The ring and knob are children of the pad, and the stick moves the knob's transform
 * as its target.
 */
#include "game/bike/JoyStickWidget.h"

#include "engine/core/Object.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/UIEventSystem.h"
#include "game/bike/UIJoyStick.h"

namespace JoyStickWidget {

UIJoyStick* create(eng::Object* parent, eng::Vec2 position, float radius, int depth) {
    using namespace eng;
    // The default radius of 70 gives a pad 200 units wide, which is 30 past the knob's travel on
    // each side.
    const float size = radius * 2.f + 60.f;  // the pad reaches past the knob's travel
    UISprite* pad = UIBuild::sprite(parent, "joyStick", {size, size}, Color(0.05f, 0.07f, 0.12f, 0.45f), position, depth,
                                    UIArt::circle(256));
    Object& base = pad->object();
    UIBuild::sprite(&base, "ring", {radius * 2.f + 8.f, radius * 2.f + 8.f}, Color(1.f, 1.f, 1.f, 0.55f), {0, 0}, depth + 1,
                    UIArt::ring(256, 12));
    UISprite* knob = UIBuild::sprite(&base, "knob", {radius * 0.9f, radius * 0.9f}, Color(0.98f, 0.6f, 0.2f, 0.95f), {0, 0},
                                     depth + 2, UIArt::circle(128));

    auto* stick = base.addComponent<UIJoyStick>();
    stick->target = &knob->object().transform();
    stick->ClampRadius = radius;
    stick->currentAxis = DragKnob::AxisType::Normal;
    // UI world space is screen pixels on the plane z = 0: a touch is a ray straight into it.
    stick->touchRay = [] {
        // The ray starts at z = -1000 and points along +z, so it crosses z = 0 exactly at the
        // pointer's x and y.
        Vec2 p = UIEventSystem::currentPosition();
        return DragKnob::Ray{{p.x, p.y, -1000.f}, {0.f, 0.f, 1.f}};
    };
    UIEventListener* events = UIEventListener::get(base);
    // The handlers capture a plain pointer, so they must not be called after the stick is
    // destroyed.
    events->onPressHandler = [stick](bool down) {
        if (down) {
            // The hit point and rotation are stored before OnPress, so it runs with this press's
            // values and not the last one's. A release leaves them as they are.
            Vec2 p = UIEventSystem::currentPosition();
            stick->pressHitPoint = {p.x, p.y, stick->transform().position().z};
            stick->panelRotation = stick->transform().rotation();
        }
        stick->OnPress(down);
    };
    events->onDragHandler = [stick](Vec2 delta) { stick->OnDrag(delta); };
    return stick;
}

} // namespace JoyStickWidget
