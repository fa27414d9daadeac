#pragma once
// Turns the pointer (touches, else the left mouse button) into UI events: press, release, click,
// drag and hover go to the topmost raycast target under the pointer, over every UI root of the
// engine. A drag that starts inside a scroll view and goes past `dragThreshold` pixels is taken
// over by the scroll view: the pressed widget is released and gets no click.
#include "engine/core/Math.h"

namespace eng {

class Engine;
class Object;
class UIWidget;

namespace UIEventSystem {

// Runs once per frame (the UI roots call it; repeated calls in a frame do nothing).
void process(Engine& engine);

// The topmost raycast target under a screen point, or null.
UIWidget* raycast(Engine& engine, Vec2 screen);
UIWidget* raycast(Vec2 screen);   // the running engine
bool isOverUI(Vec2 screen);

// While an event is delivered: the object it goes to, and the pointer that caused it.
Object* currentObject();
int currentPointerId();      // touch finger id, or −1 for the mouse
Vec2 currentPosition();
// Where the last press landed (screen pixels), as a drag reference.
Vec2 lastPressPosition();
// The object under the mouse, or null.
Object* hoveredObject();
// True when a press this frame landed on a UI widget (game code then leaves that touch alone).
bool pressConsumedThisFrame();

// Pixels a pointer moves before a scroll view takes the drag.
float dragThreshold();
void setDragThreshold(float pixels);

// Forgets every pointer and hover state of an engine (called when its last root goes away).
void forget(const Engine& engine);

} // namespace UIEventSystem
} // namespace eng
