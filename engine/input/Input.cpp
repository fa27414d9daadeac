/*
 * Turns input that arrives at any time into one steady snapshot per frame. Events and the inject
 * functions fill live and pending fields of a shared state. beginFrame() moves those into the
 * fields that the getters read, then clears the pending ones. Key bindings are applied during that
 * step, so the axes and the Jump button follow them without extra work. Gamepad axes are the
 * exception: they have no pending copy and are read where they are written.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/input/InputState.h"

#include <algorithm>
#include <cmath>

namespace eng::Input {

using namespace detail;

namespace {

// Cuts the dead zone off one axis and stretches the rest back to 0..1, keeping the sign. With a
// dead zone of 0.08, 0.54 gives (0.54 - 0.08) / 0.92 = 0.5, so there is no jump at the zone's
// edge.
float deadZoned(float v, float dead) {
    float a = std::fabs(v);
    if (a <= dead) return 0.f;
    return std::copysign(std::min(1.f, (a - dead) / (1.f - dead)), v);
}

// SDL's raw stick (y down positive) through the round dead zone, y turned up positive.
Vec2 radialStick(float x, float y, float dead) {
    const float m = std::hypot(x, y);
    // The second test matters when the dead zone is 0: a centred stick would otherwise divide by
    // zero below.
    if (m <= dead || m <= 0.f) return Vec2(0.f);
    // Works on the length and not on each axis, which keeps the direction. With a dead zone of
    // 0.19, (0.357, 0.476) has length 0.595 and scales to 0.5, giving (0.3, -0.4).
    const float scaled = std::min(1.f, (m - dead) / (1.f - dead));
    return Vec2(x / m * scaled, -y / m * scaled);
}

// What the frame reads of the keys: the physical keys through the bindings while they are on.
std::bitset<KEY_COUNT> bound(const std::bitset<KEY_COUNT>& physical) {
    const State& st = s();
    if (!st.bindingsActive) return physical;
    // Managed keys are removed first, then bindings add keys back. The loop tests the physical
    // keys and not the result, so bindings do not chain: with A bound as B and B bound as A,
    // holding A reads as B alone.
    std::bitset<KEY_COUNT> out = physical & ~st.managedKeys;
    for (const KeyBinding& b : st.bindings)
        if (physical[idx(b.physical)])
            for (Key k : b.as) out.set(idx(k));
    return out;
}

// Returns the value furthest from 0 with its sign: {0.4, -1, 0.2} gives -1. On a tie the earlier
// one wins, and an empty list gives 0.
float maxMagnitude(std::initializer_list<float> values) {
    float best = 0;
    for (float v : values)
        if (std::fabs(v) > std::fabs(best)) best = v;
    return best;
}

// Gives -1, 0 or 1 from the latched, already bound keys; opposite directions held together cancel
// to 0.
float keyboardRaw(bool horizontal) {
    const State& st = s();
    auto held = [&](Key k) { return st.keysHeld[idx(k)]; };
    float pos = horizontal ? (held(Key::RightArrow) || held(Key::D)) : (held(Key::UpArrow) || held(Key::W));
    float neg = horizontal ? (held(Key::LeftArrow) || held(Key::A)) : (held(Key::DownArrow) || held(Key::S));
    return pos - neg;
}

// The strongest of stick and d-pad wins instead of their sum, so the result stays within -1..1.
float padRaw(bool horizontal) {
    const State& st = s();
    if (horizontal) {
        float dpad = static_cast<float>(st.padHeld[static_cast<int>(GamepadButton::DpadRight)]) -
                     static_cast<float>(st.padHeld[static_cast<int>(GamepadButton::DpadLeft)]);
        return maxMagnitude({radialStick(st.padAxes[0], st.padAxes[1], st.stickDeadZone).x, dpad});
    }
    float dpad = static_cast<float>(st.padHeld[static_cast<int>(GamepadButton::DpadUp)]) -
                 static_cast<float>(st.padHeld[static_cast<int>(GamepadButton::DpadDown)]);
    // Axis 5 pushes up and axis 4 pushes down; both fully pressed cancel to 0.
    float triggers = deadZoned(st.padAxes[5], st.triggerDeadZone) - deadZoned(st.padAxes[4], st.triggerDeadZone);
    return maxMagnitude({radialStick(st.padAxes[0], st.padAxes[1], st.stickDeadZone).y, dpad, triggers});
}

// Moves an axis towards its target by at most one step, without overshooting. With value 0.6,
// target -1, sensitivity 3 and dt 0.1, snap first drops the value to 0 and the result is -0.3;
// without snap it would be 0.3. The rates and dt must not be negative, since std::clamp needs its
// lower bound to be no greater than its upper one.
float smooth(float value, float target, const AxisSettings& a, float dt) {
    if (target != 0.f) {
        if (a.snap && value != 0.f && (value > 0) != (target > 0)) value = 0.f;
        float step = a.sensitivity * dt;
        return value + std::clamp(target - value, -step, step);
    }
    float step = a.gravity * dt;
    return value + std::clamp(-value, -step, step);
}

enum class Axis { Horizontal, Vertical, Unknown };
Axis axisOf(std::string_view name) {
    if (name == "Horizontal") return Axis::Horizontal;
    if (name == "Vertical") return Axis::Vertical;
    State& st = s();
    // insert() reports true only for a name not seen before, so a game asking every frame logs
    // once. isJump() shares the same set.
    if (st.warnedNames.insert(std::string(name)).second) Log::warningf("Input: no axis or button named \"{}\"", name);
    return Axis::Unknown;
}

bool isJump(std::string_view name) {
    if (name == "Jump") return true;
    State& st = s();
    if (st.warnedNames.insert(std::string(name)).second) Log::warningf("Input: no axis or button named \"{}\"", name);
    return false;
}

} // namespace

bool getKey(Key k) {
    // Escape stands for three sources, so it is answered before the plain lookup.
    if (k == Key::Escape) return s().keysHeld[idx(Key::Escape)] || s().keysHeld[idx(Key::AndroidBack)] || s().padHeld[static_cast<int>(GamepadButton::Back)];
    // The range check comes first because the key value is used as a bitset index.
    return validKey(k) && s().keysHeld[idx(k)];
}
bool getKeyDown(Key k) {
    if (k == Key::Escape) return backKeyDown();
    return validKey(k) && s().keysDown[idx(k)];
}
bool getKeyUp(Key k) {
    if (k == Key::Escape) return s().keysUp[idx(Key::Escape)] || s().keysUp[idx(Key::AndroidBack)] || s().padUp[static_cast<int>(GamepadButton::Back)];
    return validKey(k) && s().keysUp[idx(k)];
}
// Sticks, triggers, the wheel and touches do not count as keys here.
bool anyKeyDown() { return s().keysDown.any() || s().padDown.any() || s().mouseDown.any(); }
const std::string& inputString() { return s().text; }

void setTextInputActive(bool active) {
    // The flag is stored before the SDL check, so textInputActive() answers correctly without a
    // video subsystem too.
    s().textInputActive = active;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (active) SDL_StartTextInput();
    else SDL_StopTextInput();
}

bool textInputActive() { return s().textInputActive; }

float getAxis(std::string_view name) {
    Axis a = axisOf(name);
    if (a == Axis::Unknown) return 0.f;
    bool h = a == Axis::Horizontal;
    // Only the keyboard part is smoothed; stick, d-pad and triggers act at their full value at
    // once.
    return maxMagnitude({h ? s().horizontal : s().vertical, padRaw(h)});
}

float getAxisRaw(std::string_view name) {
    Axis a = axisOf(name);
    if (a == Axis::Unknown) return 0.f;
    bool h = a == Axis::Horizontal;
    return maxMagnitude({keyboardRaw(h), padRaw(h)});
}

bool getButton(std::string_view name) {
    return isJump(name) && (s().keysHeld[idx(Key::Space)] || s().padHeld[static_cast<int>(GamepadButton::A)]);
}
bool getButtonDown(std::string_view name) {
    return isJump(name) && (s().keysDown[idx(Key::Space)] || s().padDown[static_cast<int>(GamepadButton::A)]);
}
bool getButtonUp(std::string_view name) {
    return isJump(name) && (s().keysUp[idx(Key::Space)] || s().padUp[static_cast<int>(GamepadButton::A)]);
}

// Any name other than "Vertical" gives the horizontal settings, without a warning. The reference
// is to the live settings, so a change takes effect at the next beginFrame().
AxisSettings& axisSettings(std::string_view name) {
    return name == "Vertical" ? s().verticalSettings : s().horizontalSettings;
}

void setDeadZones(float stick, float trigger) {
    // The upper limit keeps 1 - dead at 0.1 or more, which deadZoned() and radialStick() divide
    // by.
    s().stickDeadZone = std::clamp(stick, 0.f, 0.9f);
    s().triggerDeadZone = std::clamp(trigger, 0.f, 0.9f);
}
float stickDeadZone() { return s().stickDeadZone; }
float triggerDeadZone() { return s().triggerDeadZone; }
Vec2 leftStick() { return radialStick(s().padAxes[0], s().padAxes[1], s().stickDeadZone); }
float trigger(GamepadAxis a) {
    if (a != GamepadAxis::TriggerLeft && a != GamepadAxis::TriggerRight) return 0.f;
    return deadZoned(s().padAxes[static_cast<int>(a)], s().triggerDeadZone);
}

// Replaces the whole set and leaves the on/off switch as it is. Invalid keys are dropped here
// because bound() indexes its bitsets without checking.
void setKeyBindings(std::vector<KeyBinding> bindings, std::vector<Key> managed) {
    State& st = s();
    st.bindings.clear();
    for (KeyBinding& b : bindings) {
        if (!validKey(b.physical)) continue;
        std::erase_if(b.as, [](Key k) { return !validKey(k); });
        st.bindings.push_back(std::move(b));
    }
    st.managedKeys.reset();
    for (Key k : managed)
        if (validKey(k)) st.managedKeys.set(idx(k));
}
void setKeyBindingsActive(bool active) { s().bindingsActive = active; }
bool keyBindingsActive() { return s().bindingsActive; }

Vec2 mousePosition() { return s().mouse; }
bool getMouseButton(int b) { return b >= 0 && b < MOUSE_BUTTONS && s().mouseHeld[b]; }
bool getMouseButtonDown(int b) { return b >= 0 && b < MOUSE_BUTTONS && s().mouseDown[b]; }
bool getMouseButtonUp(int b) { return b >= 0 && b < MOUSE_BUTTONS && s().mouseUp[b]; }
float mouseScrollDelta() { return s().scroll; }

int touchCount() { return static_cast<int>(s().touches.size()); }
Touch getTouch(int i) {
    // An index out of range gives a default Touch, whose phase is Began, so callers should go by
    // touchCount().
    if (i < 0 || i >= touchCount()) return {};
    return s().touches[static_cast<size_t>(i)];
}
const std::vector<Touch>& touches() { return s().touches; }

bool getGamepadButton(GamepadButton b) { return s().padHeld[static_cast<int>(b)]; }
bool getGamepadButtonDown(GamepadButton b) { return s().padDown[static_cast<int>(b)]; }
float gamepadAxis(GamepadAxis a) {
    int i = static_cast<int>(a);
    // No dead zone is applied here, unlike leftStick() and trigger().
    float v = s().padAxes[i];
    // Sticks report up as positive, as the axes do.
    return (a == GamepadAxis::LeftY || a == GamepadAxis::RightY) ? -v : v;
}
bool gamepadConnected() { return s().padsOpen > 0 || s().padInjected; }

Vec3 acceleration() { return s().accel; }
bool accelerometerIsReal() { return s().accelReal; }

bool backKeyDown() {
    const State& st = s();
    return st.keysDown[idx(Key::Escape)] || st.keysDown[idx(Key::AndroidBack)] || st.padDown[static_cast<int>(GamepadButton::Back)];
}

void injectKey(Key key, bool down) { setKey(static_cast<int>(key), down); }
void injectMouseButton(int button, bool down) { setMouseButton(button, down); }
void injectMousePosition(Vec2 p) { s().mouseLive = p; }
void injectTouch(int id, TouchPhase phase, Vec2 p) { fingerEvent(id, phase, p); }
void injectGamepadButton(GamepadButton b, bool down) {
    s().padInjected = true;
    setPadButton(static_cast<int>(b), down);
}
void injectGamepadAxis(GamepadAxis a, float v) {
    s().padInjected = true;
    int i = static_cast<int>(a);
    // Injected sticks read like SDL's: y down positive.
    float raw = (a == GamepadAxis::LeftY || a == GamepadAxis::RightY) ? -v : v;
    s().padAxes[i] = std::clamp(raw, -1.f, 1.f);
}
// Expects g, with no conversion. Simulated tilt stays off until clearAcceleration() or reset().
void injectAcceleration(Vec3 g) {
    s().accelLive = g;
    s().accelReal = true;
}
void injectText(std::string_view utf8) { s().textPending += utf8; }
void clearAcceleration() { s().accelReal = false; }

// Call once per frame before game code reads input; a second call would wipe the pressed and
// released flags of the first.
void beginFrame(float dt) {
    State& st = s();
    // A bound key's press and release read as the keys it stands for.
    const std::bitset<KEY_COUNT> heldBefore = st.keysHeld;
    st.keysHeld = bound(st.keysLive);
    if (st.bindingsActive) {
        const std::bitset<KEY_COUNT> downs = bound(st.keysPendingDown), ups = bound(st.keysPendingUp);
        // Several physical keys may stand for one key. If P and Q both read as Space, pressing Q
        // while P is held is no new press, and releasing one while the other stays down is no
        // release.
        st.keysDown = downs & ~heldBefore;
        st.keysUp = ups & ~st.keysHeld;
    } else {
        st.keysDown = st.keysPendingDown;
        st.keysUp = st.keysPendingUp;
    }
    st.keysPendingDown.reset();
    st.keysPendingUp.reset();

    st.mouse = st.mouseLive;
    st.mouseDown = st.mousePendingDown;
    st.mouseUp = st.mousePendingUp;
    st.mouseHeld = st.mouseLiveButtons;
    st.mousePendingDown.reset();
    st.mousePendingUp.reset();
    st.scroll = st.scrollPending;
    // Wheel movement adds up between frames, so it must restart from 0 or old scrolling would
    // repeat.
    st.scrollPending = 0;

    st.padDown = st.padPendingDown;
    st.padUp = st.padPendingUp;
    st.padHeld = st.padLive;
    st.padPendingDown.reset();
    st.padPendingUp.reset();

    st.text = std::move(st.textPending);
    // A moved-from string has an unspecified value, so it is cleared explicitly.
    st.textPending.clear();

    // A touch that began and ended between two frames is reported as Began, then Ended.
    st.touches.clear();
    for (auto it = st.fingers.begin(); it != st.fingers.end();) {
        Finger& f = it->second;
        Touch t;
        t.fingerId = it->first;
        t.position = f.position;
        t.deltaPosition = f.position - f.latchedPosition;
        // Tested before the end flag, and it clears only its own flag. A finger with both flags
        // set stays in the map and takes the next branch one frame later.
        if (f.began) {
            t.phase = TouchPhase::Began;
            t.deltaPosition = Vec2(0.f);
            f.began = false;
        } else if (f.ended) {
            t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            f.reportedEnd = true;
        } else {
            t.phase = t.deltaPosition == Vec2(0.f) ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        // The next frame's delta is measured from here.
        f.latchedPosition = f.position;
        st.touches.push_back(t);
        if (f.reportedEnd) it = st.fingers.erase(it);
        else ++it;
    }

    // Must follow the key latch above, because keyboardRaw() reads the held keys of this frame.
    st.horizontal = smooth(st.horizontal, keyboardRaw(true), st.horizontalSettings, dt);
    st.vertical = smooth(st.vertical, keyboardRaw(false), st.verticalSettings, dt);

    if (st.accelReal) {
        st.accel = st.accelLive;
    } else {
        float target = maxMagnitude({keyboardRaw(true), padRaw(true)}) * SIMULATED_TILT_DEGREES;
        float step = SIMULATED_TILT_SPEED * dt;
        // The tilt turns towards its target at a limited speed. An angle of 0 gives (0, 0, -1),
        // and 30 degrees gives about (0.5, 0, -0.87), so the vector keeps a length of 1 g.
        st.simulatedTilt += std::clamp(target - st.simulatedTilt, -step, step);
        float r = st.simulatedTilt * math::DEG2RAD;
        st.accel = Vec3(std::sin(r), 0.f, -std::cos(r));
    }
}

// Open pads and the sensor are carried over, since overwriting the state would lose their handles.
// Bindings, dead zones and axis settings do go back to their defaults.
void reset() {
    State& st = s();
    auto controllers = std::move(st.controllers);
    SDL_Sensor* sensor = st.sensor;
    SDL_SensorID sensorId = st.accelSensor;
    st = State{};
    st.controllers = std::move(controllers);
    st.padsOpen = static_cast<int>(st.controllers.size());
    st.sensor = sensor;
    st.accelSensor = sensorId;
}

} // namespace eng::Input
