// The game window and its loop on a virtual display: focus and pause messages, fullscreen keys,
// closing, quitting and the frame-rate cap.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/gl/GLRenderer.h"
#include "engine/platform/GameLoop.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace eng;

namespace {

struct AppEvents : Component {
    std::vector<std::string> seen;
    int updates = 0;
    int quitAfter = -1;
    void onApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
    void onApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
    void update() override {
        if (++updates == quitAfter) object().engine().quit();
    }
};

SDL_Event windowEvent(Window& w, Uint8 kind) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(w.sdlWindow());
    e.window.event = kind;
    return e;
}

SDL_Event key(SDL_Keycode k, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    return e;
}

WindowOptions hiddenWindow() {
    WindowOptions o;
    o.width = 320;
    o.height = 200;
    o.hidden = true;
    o.vsync = false;
    return o;
}

} // namespace

TEST(WindowTest, OpensWithAContextAndReportsTheScreen) {
    Engine engine;
    GameLoop loop(engine, hiddenWindow());
    ASSERT_TRUE(loop.ok());
    EXPECT_TRUE(engine.systemInfo().graphicsDeviceAvailable);
    EXPECT_EQ(engine.systemInfo().screenWidth, loop.window()->drawableWidth());
    EXPECT_EQ(engine.systemInfo().screenHeight, loop.window()->drawableHeight());
    EXPECT_GT(engine.systemInfo().screenWidth, 0);
}

TEST(WindowTest, WindowEventsBecomeFocusAndPauseMessagesOnce) {
    Engine engine;
    GameLoop loop(engine, hiddenWindow());
    ASSERT_TRUE(loop.ok());
    auto* app = engine.createObject("app")->addComponent<AppEvents>();
    int handled = 0;
    loop.window()->addEventHandler([&](const SDL_Event&) { ++handled; });
    Window& w = *loop.window();
    for (Uint8 k : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED,
                    SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED})
        w.handleEvent(windowEvent(w, k), &engine);
    EXPECT_EQ(app->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_EQ(handled, 6);  // the input module sees every event, handled by the window or not
    EXPECT_FALSE(w.closeRequested());
    w.handleEvent(windowEvent(w, SDL_WINDOWEVENT_CLOSE), &engine);
    EXPECT_TRUE(w.closeRequested());
}

TEST(WindowTest, FullscreenTogglesOnF11AndAltEnterOnly) {
    Engine engine;
    GameLoop loop(engine, hiddenWindow());
    ASSERT_TRUE(loop.ok());
    Window& w = *loop.window();
    EXPECT_FALSE(w.isFullscreen());
    w.handleEvent(key(SDLK_F11), &engine);
    EXPECT_TRUE(w.isFullscreen());
    w.handleEvent(key(SDLK_RETURN), &engine);  // Enter alone is a menu key
    EXPECT_TRUE(w.isFullscreen());
    w.handleEvent(key(SDLK_RETURN, KMOD_LALT), &engine);
    EXPECT_FALSE(w.isFullscreen());
    SDL_Event repeat = key(SDLK_F11);
    repeat.key.repeat = 1;  // holding the key does not flicker
    w.handleEvent(repeat, &engine);
    EXPECT_FALSE(w.isFullscreen());
}

TEST(GameLoopTest, RunsUntilTheGameQuitsOrTheWindowCloses) {
    {
        Engine engine;
        GameLoop loop(engine, hiddenWindow());
        ASSERT_TRUE(loop.ok());
        engine.setTargetFrameRate(-1);
        auto* app = engine.createObject("app")->addComponent<AppEvents>();
        app->quitAfter = 5;
        EXPECT_EQ(loop.run(), 0);
        EXPECT_EQ(loop.framesRun(), 5);
    }
    {
        Engine engine;
        GameLoop loop(engine, hiddenWindow());
        ASSERT_TRUE(loop.ok());
        engine.setTargetFrameRate(-1);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        EXPECT_EQ(loop.run(), 0);
        EXPECT_EQ(loop.framesRun(), 0);
        EXPECT_TRUE(engine.quitRequested());  // the rest of the program sees the close as a quit
    }
}

TEST(GameLoopTest, DrawsEveryFrameAndHonoursTheTargetFrameRate) {
    Engine engine;
    WindowOptions o = hiddenWindow();
    o.maxFrames = 4;
    GameLoop loop(engine, o);
    ASSERT_TRUE(loop.ok());
    auto* cam = engine.createObject("cam")->addComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    engine.setTargetFrameRate(20);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(loop.run(), 0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(loop.framesRun(), 4);
    EXPECT_GE(seconds, 3 * 0.05 - 0.01);  // 50 ms between frames; the loop ends right after the last
    EXPECT_EQ(loop.renderer()->stats().cameras, 1);
    EXPECT_GT(engine.time().realtimeSinceStartup(), 0.15);
}

TEST(GameLoopTest, TheSceneIsDrawnIntoTheWindowAtItsDrawableSize) {
    Engine engine;
    WindowOptions o = hiddenWindow();
    o.hidden = false;  // a shown window on the virtual display, as on a desktop
    GameLoop loop(engine, o);
    ASSERT_TRUE(loop.ok());
    auto* cam = engine.createObject("cam")->addComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0.f, 1.f, 0.f, 1.f};
    cam->rect = {0.f, 0.f, 0.5f, 1.f};
    engine.frame();  // what one pass of the loop does before showing the frame
    std::vector<std::uint8_t> px = loop.renderer()->readScreen();
    const int w = loop.window()->drawableWidth(), h = loop.window()->drawableHeight();
    ASSERT_EQ(px.size(), static_cast<size_t>(w) * h * 4);
    auto green = [&](int x, int y) { return px[(static_cast<size_t>(y) * w + x) * 4 + 1]; };
    EXPECT_EQ(green(w / 4, h / 2), 255);
    EXPECT_EQ(green(w * 3 / 4, h / 2), 0);  // outside the camera's half the screen is cleared black
}

TEST(GameLoopTest, AResizedWindowResizesTheEnginesScreen) {
    Engine engine;
    WindowOptions o = hiddenWindow();
    o.maxFrames = 1;
    GameLoop loop(engine, o);
    ASSERT_TRUE(loop.ok());
    engine.setTargetFrameRate(-1);
    SDL_SetWindowSize(loop.window()->sdlWindow(), 400, 300);
    EXPECT_EQ(loop.run(), 0);
    EXPECT_EQ(engine.systemInfo().screenWidth, loop.window()->drawableWidth());
    EXPECT_EQ(engine.systemInfo().screenWidth, 400);
    EXPECT_EQ(engine.systemInfo().screenHeight, 300);
}

TEST(GameLoopTest, TheFirstSceneIsBuiltForTheWindowsScreen) {
    Engine engine;
    int builtAtWidth = 0, builtAtHeight = 0;
    engine.registerScene("MainMenu", [&](Engine& e) {
        builtAtWidth = e.systemInfo().screenWidth;
        builtAtHeight = e.systemInfo().screenHeight;
    });
    WindowOptions o = hiddenWindow();
    o.maxFrames = 1;
    o.firstScene = "MainMenu";
    GameLoop loop(engine, o);
    ASSERT_TRUE(loop.ok());
    EXPECT_EQ(loop.run(), 0);
    EXPECT_EQ(engine.activeSceneName(), "MainMenu");
    EXPECT_EQ(builtAtWidth, loop.window()->drawableWidth());
    EXPECT_EQ(builtAtHeight, loop.window()->drawableHeight());
    EXPECT_NE(builtAtWidth, SystemInfo{}.screenWidth);  // not the headless default
}

TEST(GameLoopTest, NoDisplayMeansNoWindowAndAnErrorCode) {
    // Runs last in this binary: it takes the display away from SDL for the rest of the process.
    const char* display = std::getenv("DISPLAY");
    std::string saved = display ? display : "";
    setenv("DISPLAY", ":9999", 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    Engine engine;
    EXPECT_EQ(runGameWindow(engine, hiddenWindow()), 1);
    if (display) setenv("DISPLAY", saved.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
}
