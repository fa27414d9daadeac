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
    int maxFrames = -1;             // the loop ends after this many frames; -1 = until closed
    // Loaded by the game loop once the window and the renderer exist, so that the scene's
    // builders already see the real screen size; empty leaves the current scene.
    std::string firstScene;
    std::vector<WindowEventHandler> eventHandlers;  // registered as soon as the window exists
};

class Window {
public:
    // Null (and a log line) when there is no display or no suitable OpenGL context.
    static std::unique_ptr<Window> create(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void addEventHandler(WindowEventHandler handler);
    // Takes every pending event: handlers see each one; the window reacts to closing, focus,
    // minimising, resizing and the fullscreen keys, telling the engine where it applies.
    void pollEvents(Engine* engine);
    // Handles one event as pollEvents would (tests inject events through here).
    void handleEvent(const SDL_Event& event, Engine* engine);
    void swapBuffers();

    bool closeRequested() const { return _closeRequested; }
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
    bool _fullscreen = false;
    bool _focused = true;
    bool _paused = false;
};

} // namespace eng
