#pragma once
// A scripted player: a list of steps, one a line, that clicks, types and presses keys through the
// same input path a player uses, waits, and checks what the screens show. Whole menu flows run
// this way in tests and from the command line (`veldrane --script FILE`).
//
//   click UIHomePage.btCareer        press the button in that field of the open panel
//   type Rider One                   text into the open dialog's input field
//   key Escape | hold UpArrow | release UpArrow
//   wait 30 | wait 2.5s              frames, or seconds of game time
//   until UIComplete 900s            wait until the panel is open (at most that long)
//   until TurtorialManager.ojHighLight 60s   ... or until that field of it shows
//   expect UICareerMode | expect-closed UIPopWindow
//   expect-text UIPublic.moneyValue 1500
//   expect-store currentmoney 1500   the progress store holds that value
//   background                       the app goes to the background and comes back
//   shot docs/garage.png             a picture of the current frame, when something is drawn
//
// A "#" at the start of a line or after a blank begins a comment ("Rider#1" stays text).
//
// A panel is open while an active object named after its class exists; a field is a descendant
// object of that name (or of one of the panel's declared views, see UINames::declareView), or,
// while the panel is open, an active object of that name elsewhere (a highlight a screen draws
// inside another one).
#include "engine/core/Engine.h"
#include "engine/input/KeyCode.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct ScriptStep {
    enum class Kind { Click, Type, Key, Hold, Release, Wait, Until, Expect, ExpectClosed, ExpectText, ExpectStore, Background, Shot };
    Kind kind = Kind::Wait;
    int line = 0;
    std::string panel, field;   // click, until, expect*, expect-text
    std::string text;           // type, expect-text, expect-store value, shot file, store key
    Key key = Key::None;        // key, hold, release (keyboard)
    int padButton = -1;         // key, hold, release (gamepad button), else -1
    int frames = 0;             // wait in frames
    double seconds = -1;        // wait / until in seconds of game time (−1: frames / default)
};

struct ScriptProgram {
    std::vector<ScriptStep> steps;
    int errorLine = 0;          // 0 when the script is sound
    std::string error;
    bool ok() const { return errorLine == 0 && error.empty(); }
};

namespace UIScript {
// Parses the text and checks every panel and field against UINames; the first fault is kept.
ScriptProgram parse(std::string_view text);
// Reads and parses a file; an unreadable file is a fault on line 0 with `error` set.
ScriptProgram load(const std::filesystem::path& file);
// "Escape", "Return", "Up", "A", "F11", "PadA", "PadUp"...: a key or a gamepad button.
bool keyByName(std::string_view name, Key& key, int& padButton);
// How long `until` waits when the step names no time.
inline constexpr double DEFAULT_UNTIL_SECONDS = 60.0;
} // namespace UIScript

// What the runner needs from the program around it.
struct ScriptHooks {
    // The progress store's value for a key, as text; none when the key is not stored.
    std::function<std::optional<std::string>(const std::string&)> readStore;
    // Writes the current frame to a PNG; null when nothing is drawn (the step is then skipped).
    std::function<bool(const std::filesystem::path&)> shot;
    // Told when the script starts (true) or stops (false) holding any key or pad button, so that
    // whatever rides the player's bike can leave the controls to it.
    std::function<void(bool)> keysHeld;
};

// Runs a program one step after another at the end of each frame (after everything has drawn),
// feeding its input through the injected-input path so it takes effect from the next frame.
class UIScriptRunner : public EngineSystem {
public:
    UIScriptRunner(Engine& engine, ScriptProgram program, ScriptHooks hooks = {});
    ~UIScriptRunner() override;
    UIScriptRunner(const UIScriptRunner&) = delete;
    UIScriptRunner& operator=(const UIScriptRunner&) = delete;

    void render() override;

    bool finished() const { return _done; }
    bool failed() const { return _failLine != 0; }
    // 0 when every step passed, 4 at the first failed step (and while unfinished: -1).
    int exitCode() const;
    // "script:LINE: why" of the failed step, else empty.
    std::string failure() const;
    // Runs engine frames until the script ends or maxFrames ran; returns exitCode(), failing the
    // running step when the frames run out.
    int runToEnd(long long maxFrames);
    // Fails the running step (the game ended before the script did).
    void abort(const std::string& why);

private:
    struct Impl;
    Engine& _engine;
    ScriptProgram _program;
    ScriptHooks _hooks;
    size_t _next = 0;
    bool _done = false;
    int _failLine = 0;
    std::string _why;
    std::unique_ptr<Impl> _impl;
    void tick();
    void fail(const ScriptStep& step, std::string why);
};

} // namespace eng
