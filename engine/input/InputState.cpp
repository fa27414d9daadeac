#include "engine/input/InputState.h"

#include "engine/core/Engine.h"

namespace eng::Input::detail {

State& s() {
    static State st;
    return st;
}

float screenHeight() {
    Engine* e = Engine::current();
    return e ? static_cast<float>(e->systemInfo().screenHeight) : 480.f;
}
float screenWidth() {
    Engine* e = Engine::current();
    return e ? static_cast<float>(e->systemInfo().screenWidth) : 800.f;
}

// Mouse events come in window coordinates; on high-density screens the drawable (and the UI)
// has more pixels than the window has points.
Vec2 mouseToPixels(unsigned windowId, int x, int y) {
    float sx = 1.f, sy = 1.f;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
            int ww = 0, wh = 0, dw = 0, dh = 0;
            SDL_GetWindowSize(w, &ww, &wh);
            SDL_GL_GetDrawableSize(w, &dw, &dh);
            if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
                sx = static_cast<float>(dw) / ww;
                sy = static_cast<float>(dh) / wh;
            }
        }
    }
    return {x * sx, screenHeight() - y * sy};
}


void setKey(int scancode, bool down) {
    if (scancode <= 0 || scancode >= KEY_COUNT) return;
    State& st = s();
    if (down) {
        if (!st.keysLive[scancode]) st.keysPendingDown[scancode] = true;
        st.keysLive[scancode] = true;
    } else {
        if (st.keysLive[scancode]) st.keysPendingUp[scancode] = true;
        st.keysLive[scancode] = false;
    }
}

void setMouseButton(int button, bool down) {
    if (button < 0 || button >= MOUSE_BUTTONS) return;
    State& st = s();
    if (down && !st.mouseLiveButtons[button]) st.mousePendingDown[button] = true;
    if (!down && st.mouseLiveButtons[button]) st.mousePendingUp[button] = true;
    st.mouseLiveButtons[button] = down;
}

void setPadButton(int b, bool down) {
    if (b < 0 || b >= GAMEPAD_BUTTON_COUNT) return;
    State& st = s();
    if (down && !st.padLive[b]) st.padPendingDown[b] = true;
    if (!down && st.padLive[b]) st.padPendingUp[b] = true;
    st.padLive[b] = down;
}

void fingerEvent(int id, TouchPhase phase, Vec2 p) {
    State& st = s();
    if (phase == TouchPhase::Began) {
        Finger f;
        f.position = f.latchedPosition = p;
        f.began = true;
        st.fingers[id] = f;
        return;
    }
    auto it = st.fingers.find(id);
    if (it == st.fingers.end()) return;   // a move or lift of a touch we never saw begin
    it->second.position = p;
    if (phase == TouchPhase::Ended) it->second.ended = true;
    if (phase == TouchPhase::Canceled) it->second.ended = it->second.canceled = true;
}

// A stick reading with its dead zone removed and rescaled to reach 1 at full deflection.

} // namespace eng::Input::detail
