// The program as a desktop user meets it: no invisible game without a display, the options file
// named in --help and read with its bad lines reported.
#include "ProgramRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

// Sets (or with null unsets) an environment variable for one scope.
struct EnvOverride {
    std::string name;
    std::optional<std::string> old;
    EnvOverride(const char* n, const char* value) : name(n) {
        if (const char* v = std::getenv(n)) old = v;
        if (value) ::setenv(n, value, 1);
        else ::unsetenv(n);
    }
    ~EnvOverride() {
        if (old) ::setenv(name.c_str(), old->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
};

TEST(DesktopRun, WithoutADisplayTheWindowIsAnErrorNotAnInvisibleGame) {
    TempDir data;
    EnvOverride display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", nullptr);
    EnvOverride leaks("ASAN_OPTIONS", "detect_leaks=0");   // the display libraries' own start-up allocations
    const ProgramResult r = runVeldrane({"--data-dir", data.path.string(), "--frames", "30"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("no display could be opened"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST(DesktopRun, HelpNamesTheOptionsFileAndBadLinesAreReportedWhileTheRunGoesOn) {
    const ProgramResult help = runVeldrane({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--options"), std::string::npos);
    EXPECT_NE(help.out.find("$XDG_CONFIG_HOME/veldrane/options.txt"), std::string::npos);

    TempDir data;
    const auto file = data.path / "options.txt";
    std::ofstream(file) << "master_volume = 60\nstick_dead_zone = 5\nkey.brake = Hyperdrive\nsparkles = on\n";
    const ProgramResult r =
        runVeldrane({"--headless", "--frames", "2", "--data-dir", data.path.string(), "--options", file.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(":2: stick_dead_zone = \"5\" is not a dead zone"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(":3: key.brake = \"Hyperdrive\" names a key"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(":4: unknown option \"sparkles\""), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("master_volume"), std::string::npos) << r.err;   // the good line is taken quietly

    const ProgramResult empty = runVeldrane({"--headless", "--frames", "1", "--data-dir", data.path.string(), "--options", ""});
    EXPECT_EQ(empty.exitCode, 2);
}

} // namespace
