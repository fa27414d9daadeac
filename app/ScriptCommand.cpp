// `veldrane [--headless] --script FILE`: plays the game from its first scene by a list of steps
// (see engine/ui/UIScript.h), as a player would click through it. Exits 0 when every step
// passed, 4 at the first failed step and 2 when the script is unsound (unknown step, panel or
// field, or an unreadable file), printing `script:LINE: why` on standard error.
#include "app/AppCommand.h"
#include "app/GameScenes.h"
#include "app/SponsorClip.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/gl/GLRenderer.h"
#include "engine/platform/GameLoop.h"
#include "engine/render/ImageFile.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/UIScript.h"
#include "game/frontend/MenuPanels.h"
#include "game/raceui/HeadlessRider.h"
#include "game/raceui/RaceScenes.h"
#include "game/raceui/UIPlay.h"

#include <cstdio>
#include <memory>

namespace {

// Values are stored as integers or text; a script compares their text either way.
std::optional<std::string> readStore(const std::string& key) {
    eng::KeyValueStore& store = eng::KeyValueStore::shared();
    if (!store.hasKey(key)) return std::nullopt;
    const std::string none = "\x01";
    std::string s = store.getString(key, none);
    if (s != none) return s;
    return std::to_string(store.getInt(key, 0));
}

// While the script holds keys the player's bike is the script's: the computer rider steps aside
// (also when a race starts with keys already held), and takes over again once they are let go.
class RiderHandOver : public eng::EngineSystem {
public:
    explicit RiderHandOver(eng::Engine& engine) : _engine(engine) { _engine.addSystem(this); }
    ~RiderHandOver() override { _engine.removeSystem(this); }
    void setHeld(bool held) {
        _held = held;
        apply();
    }
    void beginFrame() override { apply(); }

private:
    void apply() {
        for (HeadlessRider* r : _engine.findObjectsOfType<HeadlessRider>(true)) {
            if (r->enabled() == !_held) continue;
            // The computer rider sets itself up on the grid first (start), so that it can take
            // the bike back mid-race where it stands.
            if (_held && !r->ai) continue;
            r->setEnabled(!_held);
            // The HUD reads the keyboard again while the rider is off.
            if (UIPlay::instance) UIPlay::instance->externalInput = !_held && r->ai != nullptr;
        }
    }
    eng::Engine& _engine;
    bool _held = false;
};

// Ends the windowed run once the script has ended.
class QuitWhenDone : public eng::EngineSystem {
public:
    QuitWhenDone(eng::Engine& engine, const eng::UIScriptRunner& runner) : _engine(engine), _runner(runner) {
        _engine.addSystem(this);
    }
    ~QuitWhenDone() override { _engine.removeSystem(this); }
    void render() override {
        if (_runner.finished()) _engine.quit();
    }

private:
    eng::Engine& _engine;
    const eng::UIScriptRunner& _runner;
};

class ScriptCommand : public AppCommand {
public:
    void addOptions(CLI::App& app) override {
        app.add_option("--script", _file, "Play the game by the steps in FILE (click, type, key, wait, until, expect, shot...)");
        app.add_option("--window-size", _size, "Window size of a windowed script run, WIDTHxHEIGHT (default 1280x720)");
    }

    int configure(AppContext&) override {
        if (_file.empty()) return 0;
        // Pictures of the menus at other shapes of screen (4:3 to 21:9) come from here.
        if (!_size.empty() && (std::sscanf(_size.c_str(), "%dx%d", &_width, &_height) != 2 || _width < 320 || _height < 240 ||
                               _width > 8192 || _height > 8192)) {
            std::fprintf(stderr, "--window-size must be WIDTHxHEIGHT, at least 320x240, not '%s'\n", _size.c_str());
            return 2;
        }
        // Every screen declares its field names when registered, so the script is checked
        // against them before anything runs.
        registerMenuPanels();
        registerRaceResources();
        SponsorClip::declareNames();
        _program = eng::UIScript::load(_file);
        if (!_program.ok()) {
            std::fprintf(stderr, "script:%d: %s\n", _program.errorLine, _program.error.c_str());
            return 2;
        }
        eng::Log::infof("Script {}: {} steps", _file, _program.steps.size());
        return 0;
    }

    bool takesOverRun() const override { return !_file.empty(); }

    int run(AppContext& ctx) override {
        eng::Engine& engine = *ctx.engine;
        // The computer rides the player's bike in a race reached from a script, and the race's
        // screens are built so that the script can click them.
        registerRaceScenes(engine, RaceSceneOptions{true, true});
        RiderHandOver handOver(engine);
        eng::ScriptHooks hooks;
        hooks.readStore = &readStore;
        hooks.keysHeld = [&handOver](bool held) { handOver.setHeld(held); };

        int rc = 0;
        if (ctx.headless) {
            addMenuNavigation(engine);
            engine.loadScene(ctx.firstScene);
            eng::UIScriptRunner runner(engine, _program, hooks);
            // --frames caps a run; without it the script's own time limits end it.
            const long long cap = ctx.frames >= 0 ? ctx.frames : 60LL * 60 * 60 * 10;
            rc = runner.runToEnd(cap);
            report(runner);
        } else {
            std::unique_ptr<eng::UIScriptRunner> runner;
            std::unique_ptr<QuitWhenDone> quit;
            int windowRc = runWindowedGame(ctx, [&](eng::GameLoop& loop) {
                hooks.shot = [&loop](const std::filesystem::path& file) {
                    eng::Window* w = loop.window();
                    int width = w->drawableWidth(), height = w->drawableHeight();
                    std::vector<std::uint8_t> rgba = loop.renderer()->readScreen();
                    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return false;
                    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
                    std::error_code ec;
                    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
                    bool ok = eng::ImageFile::writePNG(file, width, height, rgba);
                    if (ok) eng::Log::infof("Script: picture {} written ({}x{})", file.string(), width, height);
                    return ok;
                };
                // After the renderer, so a picture holds the frame just drawn.
                runner = std::make_unique<eng::UIScriptRunner>(engine, _program, hooks);
                quit = std::make_unique<QuitWhenDone>(engine, *runner);
            }, _width, _height);
            if (!runner) return windowRc == 0 ? 1 : windowRc;
            runner->abort("the window closed before the script ended");
            rc = runner->exitCode();
            report(*runner);
            quit.reset();
            runner.reset();
        }
        return rc;
    }

private:
    static void report(const eng::UIScriptRunner& runner) {
        if (runner.failed()) std::fprintf(stderr, "%s\n", runner.failure().c_str());
        else eng::Log::info("Script: every step passed");
    }
    std::string _file;
    std::string _size;
    int _width = 0, _height = 0;
    eng::ScriptProgram _program;
};

VELDRANE_APP_COMMAND(ScriptCommand);

} // namespace
