#pragma once
// The screen size the UI lays itself out for, and the notification when it changes (window
// resize, rotation). The UI roots read the engine's screen size every frame; layouts that depend
// on it subscribe here.
#include "engine/core/Math.h"

#include <functional>

namespace eng {

class Engine;

namespace UIScreen {

Vec2 size();
float width();
float height();
// Sets the size; listeners run when it differs from the last one.
void setSize(Vec2 pixels);
// Reads the engine's screen size (SystemInfo) and applies it.
void poll(Engine& engine);

using ResizeListener = std::function<void()>;
// Returns an id for removeResizeListener; listeners run in the order they were added.
int addResizeListener(ResizeListener listener);
void removeResizeListener(int id);

} // namespace UIScreen
} // namespace eng
