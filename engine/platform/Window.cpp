/*
 * Opens an SDL window with an OpenGL context and turns SDL events into window state and engine
 * messages. create() brings up the video subsystem, the window and the context in that order, then
 * applies the options that need them. After that pollEvents() passes queued events to
 * handleEvent(), which runs the handlers first and then updates the close, focus, pause,
 * fullscreen and screenshot state. Close and screenshot are only noted as flags here, for the
 * caller to act on.
 */
#include "engine/platform/Window.h"

#include "engine/core/Log.h"

namespace eng {

namespace {
// Not an owner: create() sets it as its last step and the destructor of that same window clears
// it.
Window* g_active = nullptr;

// SDL reads these attributes when the context is created, so each attempt must set all three
// again. A failed attempt leaves ctx null, ready for the next one.
bool tryContext(SDL_Window* w, SDL_GLContext& ctx, int profile, int major, int minor) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    ctx = SDL_GL_CreateContext(w);
    return ctx != nullptr;
}
} // namespace

std::unique_ptr<Window> Window::create(const WindowOptions& options) {
    // SDL counts subsystem starts, so each exit after a successful start needs one matching quit:
    // by hand while there is no window, through the destructor once there is.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::errorf("Window: no display could be opened ({}); is DISPLAY or WAYLAND_DISPLAY set? "
                    "Use --headless to run without one", SDL_GetError());
        return nullptr;
    }
    // SDL falls back to drivers that draw nowhere; a game nobody can see is a fault to report,
    // unless the caller wants pictures only or the user asked for that driver.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // An SDL_VIDEODRIVER that is set but empty counts as not asked for.
    if (isInvisibleDriver(driver) && !options.allowOffscreen && !(asked && *asked)) {
        Log::errorf("Window: no display could be opened (SDL found only its \"{}\" driver); is DISPLAY or "
                    "WAYLAND_DISPLAY set? Use --headless, --screenshot, or SDL_VIDEODRIVER={} to run without one",
                    driver, driver);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Depth size and double buffering belong to the window's pixel format, so they have to be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<Window> win(new Window());
    win->_handlers = options.eventHandlers;
    // The profile must be chosen before the window exists on some platforms.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    win->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width > 0 ? options.width : 1280, options.height > 0 ? options.height : 720,
                                    flags);
    // With a null _window the destructor leaves the subsystem alone, so it is shut down here.
    if (!win->_window) {
        Log::errorf("Window: cannot be opened ({})", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // ES 3.0 is tried only after core 3.3 has failed; the && stops at the first success.
    if (!tryContext(win->_window, win->_context, SDL_GL_CONTEXT_PROFILE_CORE, 3, 3) &&
        !tryContext(win->_window, win->_context, SDL_GL_CONTEXT_PROFILE_ES, 3, 0)) {
        Log::errorf("Window: no OpenGL 3.3 or OpenGL ES 3.0 context ({})", SDL_GetError());
        return nullptr;  // the destructor closes the window
    }
    // The swap interval set further down applies to the current context, so this has to come
    // first.
    SDL_GL_MakeCurrent(win->_window, win->_context);
    // The buffer must hold exactly four bytes per pixel: an iconSize of 32 needs 32 * 32 * 4 =
    // 4096. With another length the icon is skipped and the window still opens.
    if (options.iconSize > 0 && options.iconRgba.size() == static_cast<size_t>(options.iconSize) * options.iconSize * 4) {
        // SDL copies the pixels, so the surface may wrap the options' buffer for the call.
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(options.iconRgba.data()),
                                                               options.iconSize, options.iconSize, 32, options.iconSize * 4,
                                                               SDL_PIXELFORMAT_RGBA32);
        if (icon) {
            SDL_SetWindowIcon(win->_window, icon);
            SDL_FreeSurface(icon);
        }
    }
    // Adaptive sync where the driver has it, plain vsync otherwise.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    if (options.fullscreen) win->setFullscreen(true);
    // Set only once everything has succeeded, so a failed create() leaves the previous active
    // window in place.
    g_active = win.get();
    return win;
}

bool Window::isInvisibleDriver(const char* driver) {
    // SDL reports null when no video driver is running, which shows nothing either.
    if (!driver) return true;
    const std::string d = driver;
    return d == "offscreen" || d == "dummy";
}

Window* Window::active() { return g_active; }

void Window::setSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    SDL_SetWindowSize(_window, width, height);
}

Window::~Window() {
    // Another window may have become active since; it must stay so.
    if (g_active == this) g_active = nullptr;
    // The context goes before the window it was made for.
    if (_context) SDL_GL_DeleteContext(_context);
    if (_window) {
        SDL_DestroyWindow(_window);
        // Tied to the window because create() has already done this itself when no window came up.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void Window::addEventHandler(WindowEventHandler handler) {
    // Calling an empty std::function throws, so one is never added here.
    if (handler) _handlers.push_back(std::move(handler));
}

void Window::setFullscreen(bool fullscreen) {
    // Desktop fullscreen keeps the screen's mode, so switching is instant and safe.
    if (SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warningf("Window: fullscreen switch failed ({})", SDL_GetError());
        return;
    }
    // Changed only after SDL has agreed, so that toggleFullscreen() flips the real state after a
    // failed switch.
    _fullscreen = fullscreen;
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return h;
}

void Window::setPaused(bool paused, Engine* engine) {
    // Minimising and going to the background can both ask for a pause; the engine hears only of
    // actual changes.
    if (_paused == paused) return;
    _paused = paused;
    if (engine) engine->sendApplicationPause(paused);
}

void Window::handleEvent(const SDL_Event& e, Engine* engine) {
    // Handlers run before the window reacts, so they still see the old focus and pause state. They
    // also get events of other windows, which are filtered out further down.
    for (size_t i = 0; i < _handlers.size(); ++i) _handlers[i](e);
    switch (e.type) {
    case SDL_QUIT:
        _closeRequested = true;
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        setPaused(true, engine);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        setPaused(false, engine);
        break;
    case SDL_KEYDOWN:
        // Key repeats are ignored, otherwise holding the keys down would flip fullscreen back and
        // forth.
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_F11 ||
                              ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
                               (e.key.keysym.mod & KMOD_ALT))))
            toggleFullscreen();
        // Stays set until takeScreenshotRequest() collects it, so several presses before that give
        // one picture.
        if (!e.key.repeat && e.key.keysym.sym == SDLK_F12) _screenshotRequested = true;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.windowID != SDL_GetWindowID(_window)) break;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            _closeRequested = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // _focused starts out true, so a focus gain right after opening sends nothing; a loss
            // has to come first.
            if (!_focused) {
                _focused = true;
                if (engine) engine->sendApplicationFocus(true);
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (_focused) {
                _focused = false;
                if (engine) engine->sendApplicationFocus(false);
            }
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            setPaused(true, engine);
            break;
        // A minimised window may come back maximised, so either event ends the pause.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            setPaused(false, engine);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

void Window::pollEvents(Engine* engine) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e, engine);
}

void Window::swapBuffers() { SDL_GL_SwapWindow(_window); }

} // namespace eng
