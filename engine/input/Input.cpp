#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <map>
#include <set>

namespace eng::Input {
namespace {

constexpr int MOUSE_BUTTONS = 3;
// Without a sensor, full left or right tilts the simulated phone this far; far enough for full
// steering (0.714 g sideways).
constexpr float SIMULATED_TILT_DEGREES = 55.f;
constexpr float SIMULATED_TILT_SPEED = 240.f;   // degrees per second: a quick turn of the wrists

struct Finger {
    Vec2 position{0.f};
    Vec2 latchedPosition{0.f};
    bool began = false;       // not latched yet
    bool ended = false;
    bool canceled = false;
    bool reportedEnd = false;
};

struct State {
    // What has arrived (live) and what changed since the last latch.
    std::bitset<KEY_COUNT> keysLive, keysPendingDown, keysPendingUp;
    std::bitset<KEY_COUNT> keysHeld, keysDown, keysUp;

    Vec2 mouseLive{0.f}, mouse{0.f};
    std::bitset<MOUSE_BUTTONS> mouseLiveButtons, mousePendingDown, mousePendingUp;
    std::bitset<MOUSE_BUTTONS> mouseHeld, mouseDown, mouseUp;
    float scrollPending = 0, scroll = 0;

    std::map<int, Finger> fingers;
    std::vector<Touch> touches;

    std::bitset<GAMEPAD_BUTTON_COUNT> padLive, padPendingDown, padPendingUp;
    std::bitset<GAMEPAD_BUTTON_COUNT> padHeld, padDown, padUp;
    float padAxes[GAMEPAD_AXIS_COUNT] = {};
    int padsOpen = 0;
    bool padInjected = false;

    bool accelReal = false;
    Vec3 accelLive{0.f, 0.f, -1.f};
    Vec3 accel{0.f, 0.f, -1.f};
    float simulatedTilt = 0.f;   // degrees, positive tilts right
    SDL_SensorID accelSensor = -1;

    std::string textPending, text;
    bool textInputActive = false;

    AxisSettings horizontalSettings, verticalSettings;
    float horizontal = 0, vertical = 0;   // smoothed keyboard parts
    std::set<std::string, std::less<>> warnedNames;

    std::vector<SDL_GameController*> controllers;
    SDL_Sensor* sensor = nullptr;
};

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

bool validKey(Key k) { return static_cast<int>(k) > 0 && static_cast<int>(k) < KEY_COUNT; }
size_t idx(Key k) { return static_cast<size_t>(k); }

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
float deadZoned(float v, float dead) {
    float a = std::fabs(v);
    if (a <= dead) return 0.f;
    return std::copysign(std::min(1.f, (a - dead) / (1.f - dead)), v);
}

float maxMagnitude(std::initializer_list<float> values) {
    float best = 0;
    for (float v : values)
        if (std::fabs(v) > std::fabs(best)) best = v;
    return best;
}

float keyboardRaw(bool horizontal) {
    const State& st = s();
    auto held = [&](Key k) { return st.keysHeld[idx(k)]; };
    float pos = horizontal ? (held(Key::RightArrow) || held(Key::D)) : (held(Key::UpArrow) || held(Key::W));
    float neg = horizontal ? (held(Key::LeftArrow) || held(Key::A)) : (held(Key::DownArrow) || held(Key::S));
    return pos - neg;
}

float padRaw(bool horizontal) {
    const State& st = s();
    if (horizontal) {
        float dpad = static_cast<float>(st.padHeld[static_cast<int>(GamepadButton::DpadRight)]) -
                     static_cast<float>(st.padHeld[static_cast<int>(GamepadButton::DpadLeft)]);
        return maxMagnitude({deadZoned(st.padAxes[0], st.horizontalSettings.deadZone), dpad});
    }
    float dpad = static_cast<float>(st.padHeld[static_cast<int>(GamepadButton::DpadUp)]) -
                 static_cast<float>(st.padHeld[static_cast<int>(GamepadButton::DpadDown)]);
    float triggers = st.padAxes[5] - st.padAxes[4];
    return maxMagnitude({-deadZoned(st.padAxes[1], st.verticalSettings.deadZone), dpad, triggers});
}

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
    if (k == Key::Escape) return s().keysHeld[idx(Key::Escape)] || s().keysHeld[idx(Key::AndroidBack)] || s().padHeld[static_cast<int>(GamepadButton::Back)];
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
bool anyKeyDown() { return s().keysDown.any() || s().padDown.any() || s().mouseDown.any(); }
const std::string& inputString() { return s().text; }

void setTextInputActive(bool active) {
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

AxisSettings& axisSettings(std::string_view name) {
    return name == "Vertical" ? s().verticalSettings : s().horizontalSettings;
}

Vec2 mousePosition() { return s().mouse; }
bool getMouseButton(int b) { return b >= 0 && b < MOUSE_BUTTONS && s().mouseHeld[b]; }
bool getMouseButtonDown(int b) { return b >= 0 && b < MOUSE_BUTTONS && s().mouseDown[b]; }
bool getMouseButtonUp(int b) { return b >= 0 && b < MOUSE_BUTTONS && s().mouseUp[b]; }
float mouseScrollDelta() { return s().scroll; }

int touchCount() { return static_cast<int>(s().touches.size()); }
Touch getTouch(int i) {
    if (i < 0 || i >= touchCount()) return {};
    return s().touches[static_cast<size_t>(i)];
}
const std::vector<Touch>& touches() { return s().touches; }

bool getGamepadButton(GamepadButton b) { return s().padHeld[static_cast<int>(b)]; }
bool getGamepadButtonDown(GamepadButton b) { return s().padDown[static_cast<int>(b)]; }
float gamepadAxis(GamepadAxis a) {
    int i = static_cast<int>(a);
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

void handleEvent(const SDL_Event& e) {
    State& st = s();
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.key.repeat) break;
        setKey(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
        break;
    case SDL_TEXTINPUT:
        st.textPending += e.text.text;
        break;
    case SDL_MOUSEMOTION:
        // SDL also reports touches as a mouse; those come through the finger events instead.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        st.mouseLive = mouseToPixels(e.motion.windowID, e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        st.mouseLive = mouseToPixels(e.button.windowID, e.button.x, e.button.y);
        setMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    }
    case SDL_MOUSEWHEEL:
        st.scrollPending += e.wheel.preciseY;
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are normalised with y down.
        Vec2 p{e.tfinger.x * screenWidth(), (1.f - e.tfinger.y) * screenHeight()};
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
        fingerEvent(static_cast<int>(e.tfinger.fingerId), phase, p);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_IsGameController(e.cdevice.which)) {
            // Pads present at start-up are announced again by SDL; open each once.
            SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
            bool open = false;
            for (SDL_GameController* c : st.controllers) {
                SDL_Joystick* j = SDL_GameControllerGetJoystick(c);
                open = open || (j && SDL_JoystickInstanceID(j) == id);
            }
            if (open) break;
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                st.controllers.push_back(c);
                st.padsOpen = static_cast<int>(st.controllers.size());
                Log::infof("Input: gamepad \"{}\" connected", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?");
            }
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        for (auto it = st.controllers.begin(); it != st.controllers.end(); ++it) {
            SDL_Joystick* j = SDL_GameControllerGetJoystick(*it);
            if (j && SDL_JoystickInstanceID(j) == e.cdevice.which) {
                SDL_GameControllerClose(*it);
                st.controllers.erase(it);
                break;
            }
        }
        st.padsOpen = static_cast<int>(st.controllers.size());
        if (st.padsOpen == 0) {
            // A pad pulled out while held must not leave its buttons or sticks stuck.
            for (int b = 0; b < GAMEPAD_BUTTON_COUNT; ++b) setPadButton(b, false);
            std::fill(std::begin(st.padAxes), std::end(st.padAxes), 0.f);
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        setPadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis < GAMEPAD_AXIS_COUNT) st.padAxes[e.caxis.axis] = std::clamp(e.caxis.value / 32767.f, -1.f, 1.f);
        break;
    case SDL_SENSORUPDATE:
        if (st.sensor && e.sensor.which == st.accelSensor) {
            // SDL gives m/s² with gravity pushing the resting device up; the game reads g with
            // the device lying face up at (0, 0, −1).
            st.accelLive = Vec3(e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]) * (-1.f / SDL_STANDARD_GRAVITY);
            st.accelReal = true;
        }
        break;
    default:
        break;
    }
}

void openDevices() {
    State& st = s();
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
        Log::warningf("Input: gamepads and sensors unavailable: {}", SDL_GetError());
        return;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) st.controllers.push_back(c);
    }
    st.padsOpen = static_cast<int>(st.controllers.size());
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        if ((st.sensor = SDL_SensorOpen(i))) {
            st.accelSensor = SDL_SensorGetInstanceID(st.sensor);
            Log::info("Input: reading the accelerometer");
            break;
        }
    }
    if (!st.sensor) Log::info("Input: no accelerometer; tilt is simulated from the steering keys and stick");
}

void closeDevices() {
    State& st = s();
    for (SDL_GameController* c : st.controllers) SDL_GameControllerClose(c);
    st.controllers.clear();
    st.padsOpen = 0;
    if (st.sensor) SDL_SensorClose(st.sensor);
    st.sensor = nullptr;
    st.accelSensor = -1;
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
void injectAcceleration(Vec3 g) {
    s().accelLive = g;
    s().accelReal = true;
}
void injectText(std::string_view utf8) { s().textPending += utf8; }
void clearAcceleration() { s().accelReal = false; }

void beginFrame(float dt) {
    State& st = s();
    st.keysDown = st.keysPendingDown;
    st.keysUp = st.keysPendingUp;
    st.keysHeld = st.keysLive;
    st.keysPendingDown.reset();
    st.keysPendingUp.reset();

    st.mouse = st.mouseLive;
    st.mouseDown = st.mousePendingDown;
    st.mouseUp = st.mousePendingUp;
    st.mouseHeld = st.mouseLiveButtons;
    st.mousePendingDown.reset();
    st.mousePendingUp.reset();
    st.scroll = st.scrollPending;
    st.scrollPending = 0;

    st.padDown = st.padPendingDown;
    st.padUp = st.padPendingUp;
    st.padHeld = st.padLive;
    st.padPendingDown.reset();
    st.padPendingUp.reset();

    st.text = std::move(st.textPending);
    st.textPending.clear();

    // A touch that began and ended between two frames is reported as Began, then Ended.
    st.touches.clear();
    for (auto it = st.fingers.begin(); it != st.fingers.end();) {
        Finger& f = it->second;
        Touch t;
        t.fingerId = it->first;
        t.position = f.position;
        t.deltaPosition = f.position - f.latchedPosition;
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
        f.latchedPosition = f.position;
        st.touches.push_back(t);
        if (f.reportedEnd) it = st.fingers.erase(it);
        else ++it;
    }

    st.horizontal = smooth(st.horizontal, keyboardRaw(true), st.horizontalSettings, dt);
    st.vertical = smooth(st.vertical, keyboardRaw(false), st.verticalSettings, dt);

    if (st.accelReal) {
        st.accel = st.accelLive;
    } else {
        float target = maxMagnitude({keyboardRaw(true), padRaw(true)}) * SIMULATED_TILT_DEGREES;
        float step = SIMULATED_TILT_SPEED * dt;
        st.simulatedTilt += std::clamp(target - st.simulatedTilt, -step, step);
        float r = st.simulatedTilt * math::DEG2RAD;
        st.accel = Vec3(std::sin(r), 0.f, -std::cos(r));
    }
}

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
