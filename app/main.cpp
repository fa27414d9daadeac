// The veldrane program: the game window at the main menu, or a headless run for tests and tools.
#include "app/AppCommand.h"
#include "app/GameScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/storage/KeyValueStore.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

namespace {
constexpr int EXIT_USAGE = 2;        // as CLI11 and the commands use for bad arguments
constexpr int EXIT_SAVE_FAILED = 5;  // the run played, but its progress could not be kept

std::vector<AppCommand*>& commandList() {
    static std::vector<AppCommand*> v;
    return v;
}
} // namespace

void registerAppCommand(AppCommand* command) { commandList().push_back(command); }
const std::vector<AppCommand*>& appCommands() { return commandList(); }

int main(int argc, char** argv) {
    CLI::App app{"Veldrane, a motorbike racing game"};
    AppContext ctx;
    bool version = false, verbose = false;
    std::string dataDir, logLevel;
    app.add_flag("--version", version, "Print the version and exit");
    CLI::Option* dataDirOption =
        app.add_option("--data-dir", dataDir, "Where progress.db, the analytics queue and veldrane.log live");
    app.add_option("--log-level", logLevel, "Lowest level logged to standard error and veldrane.log: info, warning or error (default warning)");
    app.add_flag("--verbose", verbose, "Log info lines too (the same as --log-level info)");
    app.add_option("--seed", ctx.seed, "Seed for every random draw")->each([&](const std::string&) { ctx.seedGiven = true; });
    app.add_flag("--headless", ctx.headless, "Run without a window or sound, on a manual clock");
    app.add_option("--frames", ctx.frames, "Run this many frames, then exit")->check(CLI::NonNegativeNumber);
    for (AppCommand* c : appCommands()) c->addOptions(app);
    CLI11_PARSE(app, argc, argv);
    if (version) {
        std::printf("veldrane %s\n", VELDRANE_VERSION);
        return 0;
    }

    eng::LogLevel level = verbose ? eng::LogLevel::Info : eng::LogLevel::Warning;
    if (!logLevel.empty()) {
        auto parsed = eng::parseLogLevel(logLevel);
        if (!parsed) {
            std::fprintf(stderr, "veldrane: unknown log level \"%s\" (info, warning or error)\n", logLevel.c_str());
            return EXIT_USAGE;
        }
        level = *parsed;
    }
    eng::Log::setLevel(level);
    // An empty folder name would quietly mean "the default place": say so instead.
    if (dataDirOption->count() > 0 && dataDir.empty()) {
        std::fprintf(stderr, "veldrane: --data-dir needs a folder name\n");
        return EXIT_USAGE;
    }

    ctx.dataDir = dataDir.empty() ? eng::Paths::defaultDataDir() : std::filesystem::path(dataDir);
    eng::Paths::setDataDir(ctx.dataDir);
    if (eng::Paths::ensureDataDir()) eng::Log::openFile((ctx.dataDir / "veldrane.log").string());
    else eng::Log::errorf("veldrane: cannot use the data folder '{}'", ctx.dataDir.string());
    eng::Random::seed(ctx.seedGiven ? ctx.seed : static_cast<std::uint64_t>(std::random_device{}()));
    for (AppCommand* c : appCommands())
        if (int rc = c->configure(ctx)) return rc;

    // The run goes on without a usable store (the player can still ride), but it must not end
    // as if the progress had been kept.
    const bool storeOk = eng::KeyValueStore::shared().open(ctx.dataDir / "progress.db");

    eng::EngineConfig config;
    if (ctx.headless) config.clock = std::make_shared<eng::ManualClock>(1.0 / 60.0);
    eng::Engine engine(config);
    ctx.engine = &engine;
    // Services every run has; a headless run hears nothing and takes only injected input.
    eng::AudioSystem audio(engine, ctx.headless ? eng::AudioSystem::Mode::Silent : eng::AudioSystem::Mode::Device);
    eng::InputSystem input(engine);
    for (AppCommand* c : appCommands()) c->engineReady(ctx);
    registerGameScenes(engine, ctx);

    int rc = 0;
    AppCommand* runner = nullptr;
    for (AppCommand* c : appCommands())
        if (c->takesOverRun()) runner = c;
    if (runner) {
        rc = runner->run(ctx);
    } else if (ctx.headless) {
        engine.loadScene(ctx.firstScene);
        engine.runFrames(ctx.frames < 0 ? 1 : ctx.frames);
    } else {
        rc = runWindowedGame(ctx);
    }
    const bool flushed = eng::KeyValueStore::shared().flush();
    if (!storeOk || !flushed) {
        eng::Log::errorf("veldrane: progress could not be saved in '{}'", (ctx.dataDir / "progress.db").string());
        std::fprintf(stderr, "veldrane: progress could not be saved in %s (see the log above)\n",
                     (ctx.dataDir / "progress.db").c_str());
        if (rc == 0) rc = EXIT_SAVE_FAILED;
    }
    eng::Log::closeFile();
    return rc;
}
