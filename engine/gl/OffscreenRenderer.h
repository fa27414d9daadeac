#pragma once
// Renders an engine's scene into an image in memory: the screenshot command, the pixel tests and
// the benchmark use it. While it lives, the engine's screen is a framebuffer of the given size
// and its renderer draws there at the end of every engine frame.
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/render/RenderStats.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace eng {

class GLContext;
class GLRenderer;

class OffscreenRenderer {
public:
    OffscreenRenderer(Engine& engine, int width, int height);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // False when no context or no renderer could be made; nothing is drawn then.
    bool ok() const;
    int width() const { return _width; }
    int height() const { return _height; }

    // The last frame, RGBA rows from the bottom.
    std::vector<std::uint8_t> capture() const;
    // One pixel of the last frame, counted from the bottom-left.
    Color pixel(int x, int y) const;
    bool savePNG(const std::filesystem::path& file) const;
    const RenderStats& stats() const;
    GLRenderer* renderer() { return _renderer.get(); }

private:
    Engine& _engine;
    int _width, _height;
    std::unique_ptr<GLContext> _context;
    std::unique_ptr<GLRenderer> _renderer;
    unsigned int _fbo = 0, _color = 0, _depth = 0;
    mutable std::vector<std::uint8_t> _last;
    mutable bool _lastValid = false;
};

// Runs the engine for `frames` frames and returns the last picture (empty on failure).
std::vector<std::uint8_t> renderSceneToRGBA(Engine& engine, int width, int height, int frames = 1);

} // namespace eng
