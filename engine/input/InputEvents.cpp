// SDL's events into the input state: keys, text, mouse, fingers, gamepads and the accelerometer.
#include "engine/core/Log.h"
#include "engine/input/InputState.h"

#include <filesystem>

#include <algorithm>

namespace eng::Input {

using namespace detail;

// Sorts one SDL event into the shared state; it may run many times between two frames. Buttons go
// through the same helpers as the inject functions, so real and injected input behave alike.
void handleEvent(const SDL_Event& e) {
    State& st = s();
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // The system repeats key-down events while a key is held; passing them on would look like
        // new presses.
        if (e.key.repeat) break;
        setKey(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
        break;
    case SDL_TEXTINPUT:
        // Appended, because several text events can arrive before the next latch.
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
        // SDL numbers the middle button before the right one, while the input state has right as 1
        // and middle as 2. Other buttons become -1.
        int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        // The position is taken from the click itself, so a press without a motion event before it
        // still lands in the right place.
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
                // Erasing invalidates the iterator, so the loop must end right away.
                st.controllers.erase(it);
                break;
            }
        }
        st.padsOpen = static_cast<int>(st.controllers.size());
        // All pads write to the same buttons and axes, so these are cleared only when no pad is
        // left.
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
        // SDL's range is -32768..32767, so the lowest value would fall just below -1 without the
        // clamp. The index check keeps axes beyond the array out.
        if (e.caxis.axis < GAMEPAD_AXIS_COUNT) st.padAxes[e.caxis.axis] = std::clamp(e.caxis.value / 32767.f, -1.f, 1.f);
        break;
    case SDL_SENSORUPDATE:
        // Readings from sensors other than the opened accelerometer are ignored.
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

namespace {
// Held outside the input state, so the path survives reset().
std::string& mappingFile() {
    static std::string path;
    return path;
}

void loadControllerMappings() {
    const std::string& path = mappingFile();
    if (path.empty()) return;
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be examined counts as missing and is
    // skipped quietly.
    if (!std::filesystem::is_regular_file(path, ec)) return;
    // SDL returns the number of mappings added, or -1 on failure.
    const int added = SDL_GameControllerAddMappingsFromFile(path.c_str());
    if (added < 0) Log::warningf("Input: cannot read the gamepad mappings in '{}': {}", path, SDL_GetError());
    else Log::infof("Input: {} gamepad mappings read from '{}'", added, path);
}
} // namespace

void setControllerMappingFile(std::string path) { mappingFile() = std::move(path); }

// If the subsystems do not start, nothing is opened, and tilt stays simulated unless readings are
// injected.
void openDevices() {
    State& st = s();
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
        Log::warningf("Input: gamepads and sensors unavailable: {}", SDL_GetError());
        return;
    }
    // Must come before the scan below: SDL treats a joystick as a game controller only when it has
    // a mapping for it.
    loadControllerMappings();
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) st.controllers.push_back(c);
    }
    st.padsOpen = static_cast<int>(st.controllers.size());
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        // The first accelerometer that opens is used; if one fails to open, the loop tries the
        // next.
        if ((st.sensor = SDL_SensorOpen(i))) {
            st.accelSensor = SDL_SensorGetInstanceID(st.sensor);
            Log::info("Input: reading the accelerometer");
            break;
        }
    }
    if (!st.sensor) Log::info("Input: no accelerometer; tilt is simulated from the steering keys and stick");
}

// Clears the handles after closing them, so a second call does nothing and openDevices() can start
// afresh. SDL's subsystems are left running.
void closeDevices() {
    State& st = s();
    for (SDL_GameController* c : st.controllers) SDL_GameControllerClose(c);
    st.controllers.clear();
    st.padsOpen = 0;
    if (st.sensor) SDL_SensorClose(st.sensor);
    st.sensor = nullptr;
    st.accelSensor = -1;
}

} // namespace eng::Input
