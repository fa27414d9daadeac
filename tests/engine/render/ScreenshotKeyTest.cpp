// F12 in the window: the frame just drawn lands as a PNG in the screenshot folder, under a name
// that never overwrites an earlier one.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/GameLoop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace eng;

namespace {

// Returns a path that does not exist yet: leftovers are removed and nothing is created, so a
// caller that needs the folder must make it. The process id keeps parallel runs apart, and what
// separates the tests within one run.
std::filesystem::path scratch(const char* what) {
    auto d = std::filesystem::temp_directory_path() / (std::string("veldrane-") + what + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    return d;
}

TEST(ScreenshotKey, F12WritesTheFrameIntoTheFolderAndLogsWhere) {
    const auto dir = scratch("f12") / "veldrane";   // made when the first picture is taken
    Engine engine;
    WindowOptions o;
    o.width = 320;
    o.height = 200;
    o.hidden = true;
    o.vsync = false;
    o.maxFrames = 3;
    o.screenshotDir = dir.string();
    GameLoop loop(engine, o);
    ASSERT_TRUE(loop.ok());
    LogCapture log;
    // The saved message is checked below, so Info has to be let through while the loop runs.
    Log::setLevel(LogLevel::Info);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F12;
    e.key.keysym.scancode = SDL_SCANCODE_F12;
    // The event is addressed to the loop's own window, so the loop must exist before this. Pushed
    // ahead of run(), it is waiting in the queue when the three frames begin.
    e.key.windowID = SDL_GetWindowID(loop.window()->sdlWindow());
    SDL_PushEvent(&e);
    EXPECT_EQ(loop.run(), 0);
    Log::setLevel(LogLevel::Warning);

    std::vector<std::filesystem::path> shots;
    for (const auto& f : std::filesystem::directory_iterator(dir)) shots.push_back(f.path());
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_TRUE(shots[0].filename().string().starts_with("veldrane_"));
    EXPECT_EQ(shots[0].extension(), ".png");
    EXPECT_GT(std::filesystem::file_size(shots[0]), 100u);
    EXPECT_TRUE(log.contains("Screenshot saved to '" + shots[0].string() + "'"));
    // The folder is nested one level down, so its parent is removed to clear the whole scratch
    // path.
    std::filesystem::remove_all(dir.parent_path());
}

TEST(ScreenshotKey, TwoPicturesInOneSecondGetTheirOwnNames) {
    const auto dir = scratch("names");
    std::filesystem::create_directories(dir);
    const std::time_t t = 1767225600;   // any fixed moment
    const auto first = GameLoop::screenshotFile(dir, t);
    // The free name is found by looking at the files on disk, so the first must really exist. The
    // temporary stream closes at the end of this statement.
    std::ofstream(first) << "x";
    const auto second = GameLoop::screenshotFile(dir, t);
    EXPECT_NE(first, second);
    EXPECT_EQ(second.stem().string(), first.stem().string() + "_2");
    std::filesystem::remove_all(dir);
}

TEST(ScreenshotKey, DriversThatShowNothingAreKnown) {
    EXPECT_TRUE(Window::isInvisibleDriver("offscreen"));
    EXPECT_TRUE(Window::isInvisibleDriver("dummy"));
    // SDL reports a null driver name when no video driver is initialised, and that counts as
    // showing nothing.
    EXPECT_TRUE(Window::isInvisibleDriver(nullptr));
    EXPECT_FALSE(Window::isInvisibleDriver("x11"));
    EXPECT_FALSE(Window::isInvisibleDriver("wayland"));
}

} // namespace
