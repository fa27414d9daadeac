#pragma once
// The player's desktop options, kept in a small text file a person can read and edit
// ($XDG_CONFIG_HOME/veldrane/options.txt): volumes, window, quality, camera shake, the race's key
// bindings and the gamepad dead zones. A bad line is logged and that value keeps its default;
// every other line is kept.
#include "engine/input/KeyCode.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class Quality { Auto, Low, High };

// What a key can do in a race; each action takes one or two keys.
enum class RaceAction : int { Accelerate = 0, Reverse, SteerLeft, SteerRight, Brake, RearView, Restart, Leave, Pause };
inline constexpr int RACE_ACTION_COUNT = 9;

struct RaceActionInfo {
    const char* name;    // in the file: "key.<name>"
    const char* label;   // on the options screen
    std::vector<Key> defaults;
};

struct DesktopOptions {
    static constexpr int MAX_KEYS_PER_ACTION = 2;
    static constexpr float MAX_DEAD_ZONE = 0.9f;   // beyond this a stick could never reach full travel
    static constexpr int MIN_WINDOW = 320, MAX_WINDOW = 16384;

    int masterVolume = 100;   // percent
    int musicVolume = 80;
    int effectsVolume = 100;
    bool fullscreen = false;
    int windowWidth = 1280, windowHeight = 720;
    Quality quality = Quality::Auto;
    bool cameraShake = true;
    float stickDeadZone = 0.19f;     // radial, 0 .. MAX_DEAD_ZONE
    float triggerDeadZone = 0.08f;
    std::array<std::vector<Key>, RACE_ACTION_COUNT> keys;

    DesktopOptions();

    static const std::array<RaceActionInfo, RACE_ACTION_COUNT>& actions();
    static const RaceActionInfo& info(RaceAction a) { return actions()[static_cast<size_t>(a)]; }
    std::vector<Key>& keysOf(RaceAction a) { return keys[static_cast<size_t>(a)]; }
    const std::vector<Key>& keysOf(RaceAction a) const { return keys[static_cast<size_t>(a)]; }

    // Reads the file's text; `source` names it in the log lines about bad entries.
    static DesktopOptions parse(std::string_view text, std::string_view source = "options");
    std::string serialize() const;
    // A missing file gives the defaults silently; an unreadable one with a log line.
    static DesktopOptions load(const std::filesystem::path& file);
    // Writes through a temporary file and a rename, so a crash never leaves half a file.
    bool save(const std::filesystem::path& file) const;

    // Makes `key` the only key of `action`. Refused (false, and `owner` set) when another action
    // already has that key: one key never does two things.
    bool bindKey(RaceAction action, Key key, RaceAction* owner = nullptr);
    // The action a key is bound to, or false.
    bool actionOf(Key key, RaceAction* action) const;

    // The good-device rule as the quality setting has it: auto keeps the measured answer.
    bool goodDevice(bool measured) const;

    // Hands the dead zones and bindings to the input module and the volumes to the sound.
    void apply() const;

    // The options of this run (the defaults until the program loads the file).
    static DesktopOptions& current();
    // $XDG_CONFIG_HOME/veldrane/options.txt, else ~/.config/veldrane/options.txt.
    static std::filesystem::path defaultFile();
    // The file this run reads and the options screen writes (defaultFile() unless set).
    static std::filesystem::path& file();
    // Writes current() to file().
    static bool saveCurrent();
};

// Key names as the file and the screen write them ("Up", "Space", "W"); None for an unknown name.
std::string keyName(Key key);
Key keyFromName(std::string_view name);
const char* qualityName(Quality q);

} // namespace eng
