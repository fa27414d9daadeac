// The desktop side of the program: the player's options file (read at start, applied to sound,
// input and the window), the window's icon, the F12 screenshot folder, the user's gamepad
// mappings, and the race's key bindings switched on while a race runs.
#include "app/AppCommand.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/DesktopOptions.h"
#include "game/race/GameController.h"
#include "tools/icon/GameIcon.h"

#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

// In a race the player's keys ride the bike; in the menus the usual keys keep their meaning.
class BindingSwitch : public eng::EngineSystem {
public:
    void beginFrame() override {
        eng::Input::setKeyBindingsActive(GameController::instance != nullptr && !eng::Input::textInputActive());
    }
};

// The desktop keeps its pictures folder in user-dirs.dirs as XDG_PICTURES_DIR="$HOME/Pictures".
std::string userDirsPictures(const std::filesystem::path& configDir) {
    std::ifstream in(configDir / "user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        if (!line.starts_with(key) || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string v = line.substr(key.size(), line.size() - key.size() - 1);
        const char* home = std::getenv("HOME");
        if (v.starts_with("$HOME")) v = std::string(home ? home : "") + v.substr(5);
        // Only an absolute folder: anything else is not a path this file format allows.
        if (!v.empty() && v.front() == '/') return v;
    }
    return "";
}

std::filesystem::path picturesDir(const std::filesystem::path& dataDir, const std::filesystem::path& configRoot) {
    if (const char* p = std::getenv("XDG_PICTURES_DIR"); p && *p) return std::filesystem::path(p) / "veldrane";
    if (const std::string p = userDirsPictures(configRoot); !p.empty()) return std::filesystem::path(p) / "veldrane";
    return dataDir / "screenshots";
}

class DesktopCommand : public AppCommand {
public:
    void addOptions(CLI::App& app) override {
        _app = &app;
        _optionsOption = app.add_option("--options", _file,
                                        "Desktop options file (volumes, window, quality, camera shake, race keys, gamepad dead "
                                        "zones; default $XDG_CONFIG_HOME/veldrane/options.txt, else ~/.config/veldrane/options.txt)");
    }

    int configure(AppContext&) override {
        if (_optionsOption->count() > 0 && _file.empty()) {
            std::fprintf(stderr, "veldrane: --options needs a file name\n");
            return 2;
        }
        if (!_file.empty()) eng::DesktopOptions::file() = _file;
        return 0;
    }

    void engineReady(AppContext& ctx) override {
        auto& options = eng::DesktopOptions::current();
        // Headless runs (tests, tools, CI) stay repeatable: the player's own file is read only
        // for the window, or when named on the command line.
        if (!ctx.headless || !_file.empty()) {
            options = eng::DesktopOptions::load(eng::DesktopOptions::file());
            eng::Log::infof("Options: read from '{}'", eng::DesktopOptions::file().string());
        }
        options.apply();
        if (ctx.headless) return;

        // The game's config folder, also when --options names a file elsewhere.
        const std::filesystem::path configDir = eng::DesktopOptions::defaultFile().parent_path();
        eng::Input::setControllerMappingFile((configDir / "gamecontrollerdb.txt").string());
        const bool picture = _app->count("--screenshot") > 0;
        if (!picture) {
            ctx.windowWidth = options.windowWidth;
            ctx.windowHeight = options.windowHeight;
        }
        // The desktop's config folder holds the game's (…/.config/veldrane).
        const std::filesystem::path shots = picturesDir(ctx.dataDir, configDir.parent_path());
        ctx.windowSetup = [picture, shots, fullscreen = options.fullscreen](eng::WindowOptions& w) {
            constexpr int ICON_SIZE = 64;
            w.iconSize = ICON_SIZE;
            w.iconRgba = GameIcon::draw(ICON_SIZE);
            w.screenshotDir = shots.string();
            // A picture is taken at the size it asks for.
            w.fullscreen = fullscreen && !picture;
        };
        _switch = std::make_unique<BindingSwitch>();
        ctx.engine->addSystem(_switch.get());
    }

private:
    CLI::App* _app = nullptr;
    CLI::Option* _optionsOption = nullptr;
    std::string _file;
    std::unique_ptr<BindingSwitch> _switch;
};

VELDRANE_APP_COMMAND(DesktopCommand);

} // namespace
