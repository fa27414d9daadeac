#pragma once
// The OpenGL renderer: an engine system that, at the end of every frame, draws every enabled
// camera in order of depth (render-texture cameras first, so their pictures are ready for the
// cameras that show them), then the 2D UI layer over the screen. Construct it with a current
// OpenGL 3.3 core (or ES 3.0) context and add it to the engine; headless runs leave it out.
// While it lives it is the engine's service `engine.service<eng::GLRenderer>()`, so a debug panel
// can show its frame statistics.
#include "engine/core/Engine.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class GLRenderer : public EngineSystem {
public:
    explicit GLRenderer(Engine& engine);
    ~GLRenderer() override;
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // False when the shaders could not be built (the log says why); render() then does nothing.
    bool ok() const;

    // Where the screen is: the default framebuffer of the window (0) at its drawable size, or an
    // offscreen framebuffer. The engine's systemInfo screen size is set to match.
    void setScreenTarget(unsigned int framebuffer, int width, int height);

    void render() override;
    void sceneUnloaded() override;

    const RenderStats& stats() const;
    // The screen as last drawn, RGBA rows from the bottom.
    std::vector<std::uint8_t> readScreen() const;
    // A render texture's picture, RGBA rows from the bottom; empty if it was never drawn.
    std::vector<std::uint8_t> readRenderTexture(const RenderTexturePtr& target);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace eng
