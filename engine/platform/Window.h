#pragma once
// The game's window on SDL2 with its OpenGL context (3.3 core, or OpenGL ES 3.0 where that is all
// there is). It turns window events into the engine's application focus and pause messages,
// toggles fullscreen on F11 and Alt+Enter, and hands every SDL event to the registered handlers
// (the input module listens there).
#include "engine/core/Engine.h"

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

using WindowEventHandler = std::function<void(const SDL_Event&)>;

struct WindowOptions {
    std::string title = "Veldrane";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;            // for tests on a virtual display
    // SDL's offscreen and dummy drivers show nothing: without a display the window is refused
    // unless this is set (pictures drawn offscreen) or SDL_VIDEODRIVER names the driver.
    bool allowOffscreen = false;
    // The window's icon, square RGBA rows from the top; empty keeps the desktop's default.
    int iconSize = 0;
    std::vector<unsigned char> iconRgba;
    // F12 writes the current frame as a PNG into this folder (created when needed); empty
    // turns the key off.
    std::string screenshotDir;
    int maxFrames = -1;             // the loop ends after this many frames; -1 = until closed
    // Loaded by the game loop once the window and the renderer exist, so that the scene's
    // builders already see the real screen size; empty leaves the current scene.
    std::string firstScene;
    std::vector<WindowEventHandler> eventHandlers;  // registered as soon as the window exists
};

class Window {
public:
    // Null (and a log line) when there is no display or no suitable OpenGL context.
    // The video driver SDL chose shows nothing on a screen (offscreen, dummy).
    static bool isInvisibleDriver(const char* driver);
    static std::unique_ptr<Window> create(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The game's open window, or null (headless runs, tests without one).
    static Window* active();
    // Resizes a window that is not fullscreen (the size it returns to otherwise).
    void setSize(int width, int height);

    void addEventHandler(WindowEventHandler handler);
    // Takes every pending event: handlers see each one; the window reacts to closing, focus,
    // minimising, resizing and the fullscreen keys, telling the engine where it applies.
    void pollEvents(Engine* engine);
    // Handles one event as pollEvents would (tests inject events through here).
    void handleEvent(const SDL_Event& event, Engine* engine);
    void swapBuffers();

    bool closeRequested() const { return _closeRequested; }
    // True once after F12 was pressed.
    bool takeScreenshotRequest() {
        bool r = _screenshotRequested;
        _screenshotRequested = false;
        return r;
    }
    bool isFullscreen() const { return _fullscreen; }
    void setFullscreen(bool fullscreen);
    void toggleFullscreen() { setFullscreen(!_fullscreen); }
    bool hasFocus() const { return _focused; }
    bool isPaused() const { return _paused; }
    // The size in pixels that the renderer draws (differs from the window size on HiDPI screens).
    int drawableWidth() const;
    int drawableHeight() const;
    SDL_Window* sdlWindow() const { return _window; }

private:
    Window() = default;
    void setPaused(bool paused, Engine* engine);

    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    std::vector<WindowEventHandler> _handlers;
    bool _closeRequested = false;
    bool _screenshotRequested = false;
    bool _fullscreen = false;
    bool _focused = true;
    bool _paused = false;
};

} // namespace eng
