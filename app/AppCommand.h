#pragma once
// How a feature adds its own command-line options and, when asked for, takes over the run.
// Each lives in its own app/<Feature>Command.cpp and registers itself with VELDRANE_APP_COMMAND.
#include "engine/core/Engine.h"
#include "engine/platform/Window.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct AppContext {
    bool headless = false;
    int frames = -1;                    // --frames; -1 = until quit
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::filesystem::path dataDir;
    eng::Engine* engine = nullptr;      // set before run()
    int windowWidth = 1280, windowHeight = 720;  // the game window's size at start
    std::string firstScene = "MainMenu";         // the scene a run opens with (--ads-test: "AdTest")
    // Last touches to the game window's options before it opens (fullscreen, icon, F12 folder).
    std::function<void(eng::WindowOptions&)> windowSetup;
};

class AppCommand {
public:
    virtual ~AppCommand() = default;
    virtual void addOptions(CLI::App& app) = 0;
    // After the options are parsed and before the engine exists; a non-zero result ends the
    // program with that code (bad arguments).
    virtual int configure(AppContext& /*ctx*/) { return 0; }
    // Once the engine and its sound and input services exist, before any scene is built.
    virtual void engineReady(AppContext& /*ctx*/) {}
    // True when this command, as configured, runs the program instead of the default main menu.
    virtual bool takesOverRun() const { return false; }
    // Runs with the engine created and every scene registered; the result is the exit code.
    virtual int run(AppContext& /*ctx*/) { return 0; }
};

void registerAppCommand(AppCommand* command);
const std::vector<AppCommand*>& appCommands();

// One static instance per command, registered before main runs (and freed after it).
#define VELDRANE_APP_COMMAND(Type)    \
    static Type Type##Instance;       \
    static const bool Type##Registered = (registerAppCommand(&Type##Instance), true)
