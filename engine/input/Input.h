#pragma once
// The player's input, read by game code as a snapshot of this frame:
//   - keys held / pressed / released this frame, mouse position and buttons, touches;
//   - the named axes "Horizontal" and "Vertical" (arrows, WASD, the gamepad's left stick and
//     d-pad; the triggers also drive "Vertical") with keyboard smoothing, and the button "Jump"
//     (space, gamepad A);
//   - the back key: Escape, Android's back key and the gamepad's Back button all read as
//     Key::Escape;
//   - the accelerometer in g (lying flat, face up: (0, 0, −1)); without a sensor the tilt is
//     simulated from the horizontal keys and stick.
// SDL events go to handleEvent(); tests inject the same input through the inject* calls. The
// InputSystem latches everything that arrived once per frame, at the start of the frame.
// Screen positions are pixels from the bottom-left, as the renderer and the UI use them.
#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

#include <string>
#include <string_view>
#include <vector>

union SDL_Event;

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0.f};
    Vec2 deltaPosition{0.f};
    TouchPhase phase = TouchPhase::Began;
};

// Settings of a named axis; the defaults are the usual keyboard feel.
struct AxisSettings {
    float gravity = 3.f;       // units per second back to 0 when released
    float sensitivity = 3.f;   // units per second towards the pressed direction
    bool snap = true;          // reversing jumps through 0 at once
};

// The left stick's dead zone is round: a stick pushed diagonally wakes at the same distance as
// one pushed straight, and the direction is kept. The triggers have their own.
inline constexpr float DEFAULT_STICK_DEAD_ZONE = 0.19f;
inline constexpr float DEFAULT_TRIGGER_DEAD_ZONE = 0.08f;

namespace Input {

// Keyboard.
bool getKey(Key key);
bool getKeyDown(Key key);
bool getKeyUp(Key key);
bool anyKeyDown();
// Text typed this frame (UTF-8), for text fields.
const std::string& inputString();
// Text fields ask for typed text while selected (on a phone this raises the on-screen keyboard).
void setTextInputActive(bool active);
bool textInputActive();

// Named axes and buttons. Unknown names log once and read 0 / false.
float getAxis(std::string_view name);
float getAxisRaw(std::string_view name);
bool getButton(std::string_view name);
bool getButtonDown(std::string_view name);
bool getButtonUp(std::string_view name);
AxisSettings& axisSettings(std::string_view name);   // "Horizontal" or "Vertical"
// Dead zones as fractions of full travel, clamped to 0..0.9.
void setDeadZones(float stick, float trigger);
float stickDeadZone();
float triggerDeadZone();
// The left stick after the round dead zone, rescaled so that the edge of the zone reads 0 and full
// travel 1 (y up positive); a trigger after its dead zone.
Vec2 leftStick();
float trigger(GamepadAxis a);

// Key bindings: each entry makes a physical key read as every key in `as` (so a game reading the
// usual keys follows the player's choice). Keys in `managed` that no entry names read as not
// pressed while bindings are on. Off by default; a game turns them on where the bound actions
// apply (the race) and off where the usual keys must work (menus, text).
struct KeyBinding {
    Key physical;
    std::vector<Key> as;
};
void setKeyBindings(std::vector<KeyBinding> bindings, std::vector<Key> managed);
void setKeyBindingsActive(bool active);
bool keyBindingsActive();

// Mouse: buttons 0 left, 1 right, 2 middle.
Vec2 mousePosition();
bool getMouseButton(int button);
bool getMouseButtonDown(int button);
bool getMouseButtonUp(int button);
float mouseScrollDelta();

// Touches of this frame; an ended touch is reported once, with phase Ended.
int touchCount();
Touch getTouch(int index);
const std::vector<Touch>& touches();

// Gamepads (all connected pads read as one).
bool getGamepadButton(GamepadButton b);
bool getGamepadButtonDown(GamepadButton b);
float gamepadAxis(GamepadAxis a);   // sticks −1…1 (up positive), triggers 0…1
bool gamepadConnected();

// Accelerometer, in g.
Vec3 acceleration();
// True while a real sensor (or injected readings) feeds the accelerometer.
bool accelerometerIsReal();

// The back key was pressed this frame.
bool backKeyDown();

// SDL.
void handleEvent(const SDL_Event& event);
// Starts SDL's game-controller and sensor subsystems and opens the pads and the accelerometer
// that are present. For the windowed game; headless runs and tests never call it.
void openDevices();
// A gamecontrollerdb.txt-style mapping file that openDevices() reads after starting SDL's game
// controllers (a missing file is fine; a damaged one is logged). Empty for none.
void setControllerMappingFile(std::string path);
void closeDevices();

// Injected input (tests, headless runs); takes effect at the next latch like real events.
void injectKey(Key key, bool down);
void injectMouseButton(int button, bool down);
void injectMousePosition(Vec2 pixels);
void injectTouch(int fingerId, TouchPhase phase, Vec2 pixels);
void injectGamepadButton(GamepadButton b, bool down);
void injectGamepadAxis(GamepadAxis a, float value);
void injectAcceleration(Vec3 g);
void injectText(std::string_view utf8);
// Back to simulated tilt.
void clearAcceleration();

// Latches the input that arrived since the last call; `realSeconds` smooths the axes.
void beginFrame(float realSeconds);
// Clears every state (between tests).
void reset();

} // namespace Input
} // namespace eng
