// `veldrane --screenshot FILE --frames N`: runs N frames of a scene on the manual clock, drawn
// offscreen (a hidden window on the display, or EGL without one), and writes the last frame as a
// PNG. Tests and CI look at real pictures this way.
#include "app/AppCommand.h"
#include "engine/core/Log.h"
#include "engine/gl/OffscreenRenderer.h"
#include "engine/platform/GameLoop.h"
#include "engine/render/ShowcaseScene.h"

#include <algorithm>
#include <cstdio>

namespace {

class ScreenshotCommand : public AppCommand {
public:
    void addOptions(CLI::App& app) override {
        _app = &app;
        app.add_option("--screenshot", _file, "Draw offscreen and write the last of --frames frames (default 1) to this PNG");
        app.add_option("--screenshot-size", _size, "Picture size for --screenshot, WIDTHxHEIGHT (default 1280x720); in a windowed race, the window's size");
        app.add_option("--screenshot-scene", _scene,
                       "Scene for --screenshot (default MainMenu, or AdTest with --ads-test; RenderShowcase is the renderer's own test scene)");
    }

    int configure(AppContext& ctx) override {
        if (_file.empty()) return 0;
        if (std::sscanf(_size.c_str(), "%dx%d", &_width, &_height) != 2 || _width < 16 || _height < 16 ||
            _width > 8192 || _height > 8192) {
            std::fprintf(stderr, "--screenshot-size must be WIDTHxHEIGHT between 16 and 8192, not '%s'\n", _size.c_str());
            return 2;
        }
        if ((_app->count("--race") > 0 || _app->count("--career-level") > 0) && !ctx.headless) {
            // A picture of the real windowed race: the race runs in its window and the last of
            // its frames is written when the window closes.
            _inWindow = true;
            if (ctx.frames < 0) ctx.frames = 1;
            ctx.windowWidth = _width;
            ctx.windowHeight = _height;
            eng::GameLoop::captureLastFrameTo(_file);
            return 0;
        }
        // The same frames every time: the manual clock and the silent services of a headless run.
        ctx.headless = true;
        return 0;
    }

    bool takesOverRun() const override { return !_file.empty() && !_inWindow; }

    int run(AppContext& ctx) override {
        eng::Engine& engine = *ctx.engine;
        eng::registerRenderShowcase(engine);
        const std::string scene = _scene.empty() ? ctx.firstScene : _scene;
        if (!engine.hasScene(scene)) {
            eng::Log::errorf("Screenshot: there is no scene '{}'", scene);
            return 2;
        }
        // The screen exists before the scene is built, so screen-sized UI lays out for it.
        eng::OffscreenRenderer offscreen(engine, _width, _height);
        if (!offscreen.ok()) return 1;
        engine.loadScene(scene);
        int frames = ctx.frames < 0 ? 1 : std::max(1, ctx.frames);
        engine.runFrames(frames);
        if (!offscreen.savePNG(_file)) return 1;
        const eng::RenderStats& s = offscreen.stats();
        eng::Log::infof("Screenshot '{}' written: {}x{}, scene {}, {} frames, {} draw calls, {} triangles", _file, _width,
                        _height, scene, frames, s.drawCalls, s.triangles);
        return 0;
    }

private:
    CLI::App* _app = nullptr;
    bool _inWindow = false;
    std::string _file;
    std::string _size = "1280x720";
    std::string _scene;
    int _width = 1280, _height = 720;
};

VELDRANE_APP_COMMAND(ScreenshotCommand);

} // namespace
