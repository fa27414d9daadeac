/*
 * Makes an OpenGL 3.3 core context with nothing on screen, trying two routes in turn.
 * createOffscreen tries a hidden SDL window first when DISPLAY is set, then EGL without a surface,
 * and hands back the first whose create succeeds, already current on the calling thread. A failed
 * attempt is simply destroyed, so each destructor copes with a half-built object by checking what
 * was really acquired.
 */
#include "engine/gl/GLContext.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdlib>

namespace eng {

namespace {

class SdlHiddenContext : public GLContext {
public:
    // Releases in reverse order of creation: the context goes before its window, and the video
    // subsystem last.
    ~SdlHiddenContext() override {
        if (_context) SDL_GL_DeleteContext(_context);
        if (_window) SDL_DestroyWindow(_window);
        if (_init) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool create() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::infof("Offscreen: no display for a hidden window ({})", SDL_GetError());
            return false;
        }
        // Set only after SDL accepted the subsystem, so the destructor balances exactly one
        // successful init; SDL counts these references.
        _init = true;
        // SDL reads these attributes when it creates the window and context, so they have to be
        // set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        _window = SDL_CreateWindow("Veldrane offscreen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!_window) {
            Log::infof("Offscreen: hidden window not available ({})", SDL_GetError());
            return false;
        }
        _context = SDL_GL_CreateContext(_window);
        if (!_context) {
            Log::warningf("Offscreen: no OpenGL 3.3 context on the display ({})", SDL_GetError());
            return false;
        }
        return makeCurrent();
    }
    bool makeCurrent() override { return SDL_GL_MakeCurrent(_window, _context) == 0; }

private:
    bool _init = false;
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
};

class EglSurfacelessContext : public GLContext {
public:
    ~EglSurfacelessContext() override {
        if (_display != EGL_NO_DISPLAY) {
            // A context that is still current is only marked for deletion, so it is released from
            // the thread first.
            eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (_context != EGL_NO_CONTEXT) eglDestroyContext(_display, _context);
            eglTerminate(_display);
        }
    }
    bool create() {
        // Platform extensions belong to the EGL client, not to a display, so they are queried
        // before any display exists.
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
            Log::info("Offscreen: EGL has no surfaceless platform");
            return false;
        }
        _display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (_display == EGL_NO_DISPLAY || !eglInitialize(_display, nullptr, nullptr)) {
            Log::info("Offscreen: EGL display cannot be initialised");
            // Tells the destructor that there is no initialised display to unbind or terminate.
            _display = EGL_NO_DISPLAY;
            return false;
        }
        if (!eglBindAPI(EGL_OPENGL_API)) return false;
        const EGLint configAttrs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        eglChooseConfig(_display, configAttrs, &config, 1, &count);
        const EGLint ctxAttrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                   EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        // With no matching config the context is made without one, which works because it never
        // gets an EGL surface to match.
        _context = eglCreateContext(_display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, ctxAttrs);
        if (_context == EGL_NO_CONTEXT) {
            Log::info("Offscreen: EGL cannot make an OpenGL 3.3 context");
            return false;
        }
        return makeCurrent();
    }
    bool makeCurrent() override {
        return eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context) == EGL_TRUE;
    }

private:
    EGLDisplay _display = EGL_NO_DISPLAY;
    EGLContext _context = EGL_NO_CONTEXT;
};

} // namespace

std::unique_ptr<GLContext> GLContext::createOffscreen() {
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as unset and goes straight to EGL.
    if (display && *display) {
        auto sdl = std::make_unique<SdlHiddenContext>();
        if (sdl->create()) return sdl;
    }
    auto egl = std::make_unique<EglSurfacelessContext>();
    if (egl->create()) return egl;
    Log::error("Offscreen: no OpenGL context could be made (no display and no EGL surfaceless platform)");
    return nullptr;
}

std::string GLContext::rendererName() const {
    const GLubyte* s = glGetString(GL_RENDERER);
    // glGetString gives null when no context is current, and a std::string must not be built from
    // null.
    return s ? reinterpret_cast<const char*>(s) : "unknown";
}

} // namespace eng
