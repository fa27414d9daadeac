/*
 * Draws an engine's frames into a framebuffer object instead of a window and reads the pixels
 * back. The constructor builds context, framebuffer and renderer in that order and then registers
 * the renderer as an engine system. Running engine frames therefore draws the picture that
 * capture(), pixel() and savePNG() read. A failure on the way leaves the renderer null, which ok()
 * reports and the readers test first.
 */
#include "engine/gl/OffscreenRenderer.h"

#include "engine/core/Log.h"
#include "engine/gl/GLContext.h"
#include "engine/gl/GLRenderer.h"
#include "engine/render/ImageFile.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace eng {

OffscreenRenderer::OffscreenRenderer(Engine& engine, int width, int height)
    : _engine(engine), _width(std::max(1, width)), _height(std::max(1, height)) {
    _context = GLContext::createOffscreen();
    if (!_context) return;
    glGenFramebuffers(1, &_fbo);
    glGenRenderbuffers(1, &_color);
    glGenRenderbuffers(1, &_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, _color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, _width, _height);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, _width, _height);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::errorf("Offscreen: a {}x{} framebuffer is not available", _width, _height);
        return;
    }
    // Made only once the context exists and the framebuffer is complete; a renderer that is not ok
    // is dropped again, so a non-null pointer means ready to draw.
    _renderer = std::make_unique<GLRenderer>(engine);
    if (!_renderer->ok()) {
        _renderer.reset();
        return;
    }
    _renderer->setScreenTarget(_fbo, _width, _height);
    engine.addSystem(_renderer.get());
}

// The engine holds a raw pointer to the renderer, so it is unregistered before it is destroyed.
// The GL objects need their context current while they are deleted, so the context goes last.
OffscreenRenderer::~OffscreenRenderer() {
    if (_renderer) _engine.removeSystem(_renderer.get());
    if (!_context) return;
    _context->makeCurrent();
    _renderer.reset();
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
    if (_color) glDeleteRenderbuffers(1, &_color);
    if (_depth) glDeleteRenderbuffers(1, &_depth);
}

bool OffscreenRenderer::ok() const { return _renderer != nullptr; }

std::vector<std::uint8_t> OffscreenRenderer::capture() const {
    if (!_renderer) return {};
    _last = _renderer->readScreen();
    _lastValid = true;
    return _last;
}

Color OffscreenRenderer::pixel(int x, int y) const {
    if (!_renderer) return Color::clear();
    // One small read: tests ask for a handful of pixels.
    std::uint8_t px[4] = {0, 0, 0, 0};
    // Coordinates outside the picture read the nearest edge pixel: x = -5 gives column 0.
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return Color::fromBytes(px[0], px[1], px[2], px[3]);
}

bool OffscreenRenderer::savePNG(const std::filesystem::path& file) const {
    std::vector<std::uint8_t> px = capture();
    if (px.empty()) {
        Log::errorf("Screenshot '{}' not written: nothing was rendered", file.string());
        return false;
    }
    return ImageFile::writePNG(file, _width, _height, px);
}

const RenderStats& OffscreenRenderer::stats() const {
    // A static object, so the returned reference stays valid when there is no renderer.
    static const RenderStats none;
    return _renderer ? _renderer->stats() : none;
}

std::vector<std::uint8_t> renderSceneToRGBA(Engine& engine, int width, int height, int frames) {
    OffscreenRenderer r(engine, width, height);
    if (!r.ok()) return {};
    // A count of zero or less still runs one frame, so there is a picture to capture before the
    // local renderer goes away.
    engine.runFrames(std::max(1, frames));
    return r.capture();
}

} // namespace eng
