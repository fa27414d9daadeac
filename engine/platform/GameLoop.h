#pragma once
// The windowed game: opens the window, draws with the OpenGL renderer and runs the engine's
// frames on the real clock until the window closes or the game quits.
//
// Each pass of the loop: take the window's events (the handlers, such as the input module, see
// them before Engine::frame, so before every system's beginFrame), match the engine's screen to
// the drawable size, run one engine frame (which renders), show it, then sleep off what is left
// of 1 / Engine::targetFrameRate() seconds.
#include "engine/core/Engine.h"
#include "engine/platform/Window.h"

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

namespace eng {

class GLRenderer;

class GameLoop {
public:
    GameLoop(Engine& engine, const WindowOptions& options);
    ~GameLoop();
    GameLoop(const GameLoop&) = delete;
    GameLoop& operator=(const GameLoop&) = delete;

    // False when the window or the renderer could not be made.
    bool ok() const;
    // Null when !ok().
    Window* window() { return _window.get(); }
    GLRenderer* renderer() { return _renderer.get(); }
    // Runs until the window closes, Engine::quit() or maxFrames; 0 on a clean end, 1 if !ok().
    int run();
    long long framesRun() const { return _frames; }
    // Every loop after this call writes its last drawn frame to this PNG when it ends (a picture
    // of the real windowed game for documentation and checks); empty turns it off.
    static void captureLastFrameTo(std::string pngPath);

    // The file F12 writes in `dir` at `now`: veldrane_<date>_<time>.png, numbered when taken.
    static std::filesystem::path screenshotFile(const std::filesystem::path& dir, std::time_t now);

private:
    bool captureFrame(const std::string& path);
    void saveScreenshot();
    Engine& _engine;
    WindowOptions _options;
    std::unique_ptr<Window> _window;
    std::unique_ptr<GLRenderer> _renderer;
    long long _frames = 0;
};

// The app's entry for the windowed game.
int runGameWindow(Engine& engine, const WindowOptions& options);

} // namespace eng
