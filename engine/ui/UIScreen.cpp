/*
 * Keeps one UI screen size and the callbacks to run when it changes; poll hands the engine's size
 * to setSize, which stores a new value first, so that a callback reading size() sees it.
 */
#include "engine/ui/UIScreen.h"

#include "engine/core/Engine.h"

#include <map>
#include <vector>

namespace eng::UIScreen {
namespace {
struct State {
    Vec2 size{800.f, 480.f};
    int next = 1;
    std::map<int, ResizeListener> listeners;
};
State& st() {
    static State s;
    return s;
}
} // namespace

Vec2 size() { return st().size; }
float width() { return st().size.x; }
float height() { return st().size.y; }

void setSize(Vec2 pixels) {
    if (pixels.x <= 0 || pixels.y <= 0 || pixels == st().size) return;
    st().size = pixels;
    // A listener may unsubscribe (or subscribe others) while being told.
    std::vector<int> ids;
    for (auto& [id, fn] : st().listeners) ids.push_back(id);
    for (int id : ids) {
        // The fresh lookup skips a listener that was removed earlier in this round.
        auto it = st().listeners.find(id);
        if (it != st().listeners.end() && it->second) {
            // The copy keeps the function alive if it removes its own entry while running.
            ResizeListener fn = it->second;
            fn();
        }
    }
}

void poll(Engine& engine) {
    const SystemInfo& info = engine.systemInfo();
    setSize({static_cast<float>(info.screenWidth), static_cast<float>(info.screenHeight)});
}

int addResizeListener(ResizeListener listener) {
    int id = st().next++;
    st().listeners[id] = std::move(listener);
    return id;
}

void removeResizeListener(int id) { st().listeners.erase(id); }

} // namespace eng::UIScreen
