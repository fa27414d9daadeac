#pragma once
// An OpenGL context without a visible window, for screenshots, tests and benchmarks: a hidden
// SDL2 window when a display is there (X11 or Xvfb, Mesa's llvmpipe without a GPU), else an EGL
// context on Mesa's surfaceless platform. Either way everything is drawn into framebuffers.
#include <memory>
#include <string>

namespace eng {

class GLContext {
public:
    virtual ~GLContext() = default;
    // Null (and a log line) when neither kind of context can be made.
    static std::unique_ptr<GLContext> createOffscreen();
    virtual bool makeCurrent() = 0;
    // "llvmpipe (LLVM 15.0.6, 256 bits)" and the like.
    std::string rendererName() const;
};

} // namespace eng
