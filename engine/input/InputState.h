#pragma once
// The input module's shared state: what has arrived from SDL or injection since the last latch,
// and what the current frame reads. Internal to engine/input.
#include "engine/input/Input.h"

#include <SDL.h>

#include <bitset>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace eng::Input::detail {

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
    float stickDeadZone = DEFAULT_STICK_DEAD_ZONE, triggerDeadZone = DEFAULT_TRIGGER_DEAD_ZONE;
    std::vector<KeyBinding> bindings;
    std::bitset<KEY_COUNT> managedKeys;
    bool bindingsActive = false;
    float horizontal = 0, vertical = 0;   // smoothed keyboard parts
    std::set<std::string, std::less<>> warnedNames;

    std::vector<SDL_GameController*> controllers;
    SDL_Sensor* sensor = nullptr;
};

inline bool validKey(Key k) { return static_cast<int>(k) > 0 && static_cast<int>(k) < KEY_COUNT; }
inline size_t idx(Key k) { return static_cast<size_t>(k); }

State& s();
float screenHeight();
float screenWidth();
Vec2 mouseToPixels(unsigned windowId, int x, int y);
void setKey(int scancode, bool down);
void setMouseButton(int button, bool down);
void setPadButton(int b, bool down);
void fingerEvent(int id, TouchPhase phase, Vec2 p);

} // namespace eng::Input::detail
