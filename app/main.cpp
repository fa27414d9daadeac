// The veldrane program: the game window, or a headless run for tests and tools.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
    CLI::App app{"Veldrane, a motorbike racing game"};
    bool version = false;
    app.add_flag("--version", version, "Print the version and exit");
    CLI11_PARSE(app, argc, argv);
    if (version) {
        std::printf("veldrane %s\n", VELDRANE_VERSION);
        return 0;
    }
    return 0;
}
