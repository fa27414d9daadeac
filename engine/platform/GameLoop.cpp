#include "engine/platform/GameLoop.h"

#include "engine/core/Log.h"
#include "engine/gl/GLRenderer.h"
#include "engine/render/ImageFile.h"

#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace eng {

namespace {
std::string& capturePath() {
    static std::string path;
    return path;
}
} // namespace

void GameLoop::captureLastFrameTo(std::string pngPath) { capturePath() = std::move(pngPath); }

std::filesystem::path GameLoop::screenshotFile(const std::filesystem::path& dir, std::time_t now) {
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &tm);
    // Two presses within a second get their own files.
    std::filesystem::path p = dir / (std::string("veldrane_") + stamp + ".png");
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(p, ec) && n < 1000; ++n)
        p = dir / (std::string("veldrane_") + stamp + "_" + std::to_string(n) + ".png");
    return p;
}

void GameLoop::saveScreenshot() {
    std::error_code ec;
    const std::filesystem::path dir = _options.screenshotDir;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir, ec)) {
        Log::errorf("Screenshot: cannot create the folder '{}'", dir.string());
        return;
    }
    const std::filesystem::path file = screenshotFile(dir, std::time(nullptr));
    if (captureFrame(file.string())) {
        // The player pressed a key for it: say where it went even when the log shows warnings only.
        Log::infof("Screenshot saved to '{}'", file.string());
        std::printf("Screenshot saved to %s\n", file.c_str());
        std::fflush(stdout);
    }
    else Log::errorf("Screenshot: could not write '{}'", file.string());
}

bool GameLoop::captureFrame(const std::string& path) {
    int w = _window->drawableWidth(), h = _window->drawableHeight();
    if (w <= 0 || h <= 0) return false;
    std::vector<std::uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The window's alpha is whatever blending left there; a picture wants it opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    if (!ImageFile::writePNG(path, w, h, rgba)) return false;
    Log::infof("Window frame {} written to '{}'", _frames, path);
    return true;
}

GameLoop::GameLoop(Engine& engine, const WindowOptions& options) : _engine(engine), _options(options) {
    WindowOptions windowOptions = options;
    // A run that only wants its last frame as a picture may draw where nobody sees it.
    if (!capturePath().empty()) windowOptions.allowOffscreen = true;
    _window = Window::create(windowOptions);
    if (!_window) return;
    _renderer = std::make_unique<GLRenderer>(engine);
    if (!_renderer->ok()) {
        _renderer.reset();
        return;
    }
    _renderer->setScreenTarget(0, _window->drawableWidth(), _window->drawableHeight());
    float ddpi = 0.f;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(_window->sdlWindow()), &ddpi, nullptr, nullptr) == 0 && ddpi > 0.f)
        engine.systemInfo().screenDpi = ddpi;
    engine.addSystem(_renderer.get());
}

GameLoop::~GameLoop() {
    if (_renderer) _engine.removeSystem(_renderer.get());
    // The renderer's GL objects go while the window's context is still current.
    _renderer.reset();
    _window.reset();
}

bool GameLoop::ok() const { return _window && _renderer; }

int GameLoop::run() {
    if (!ok()) return 1;
    if (!_options.firstScene.empty()) {
        _renderer->setScreenTarget(0, _window->drawableWidth(), _window->drawableHeight());
        _engine.loadScene(_options.firstScene);
    }
    using clock = std::chrono::steady_clock;
    while (!_engine.quitRequested()) {
        auto start = clock::now();
        _window->pollEvents(&_engine);
        // Closing the window while a picture is wanted draws one more frame to capture.
        const bool closing = _window->closeRequested();
        if (closing && capturePath().empty()) break;
        _renderer->setScreenTarget(0, _window->drawableWidth(), _window->drawableHeight());
        _engine.frame();
        const bool last = closing || (_options.maxFrames >= 0 && _frames + 1 >= _options.maxFrames);
        if (last && !capturePath().empty()) captureFrame(capturePath());
        // F12 takes the frame just drawn, before it is shown and the back buffer goes stale.
        if (_window->takeScreenshotRequest() && !_options.screenshotDir.empty()) saveScreenshot();
        _window->swapBuffers();
        ++_frames;
        if (last) break;
        int fps = _engine.targetFrameRate();
        // A minimised window is not seen: a few frames a second keep timers going cheaply.
        if (_window->isPaused()) fps = 10;
        if (fps > 0) std::this_thread::sleep_until(start + std::chrono::duration_cast<clock::duration>(
                                                               std::chrono::duration<double>(1.0 / fps)));
    }
    if (_window->closeRequested()) _engine.quit();
    Log::infof("Window closed after {} frames", _frames);
    return 0;
}

int runGameWindow(Engine& engine, const WindowOptions& options) {
    GameLoop loop(engine, options);
    if (!loop.ok()) return 1;
    return loop.run();
}

} // namespace eng
