/*
 * Keeps one process-wide data directory path, filled with the default on first use and replaced by
 * setDataDir; ensureDataDir creates whichever path is current when it is called, so a custom
 * directory has to be set first.
 */
#include "engine/core/Paths.h"

#include "engine/core/Log.h"

#include <cstdlib>

namespace eng::Paths {

namespace {
std::filesystem::path& current() {
    static std::filesystem::path p = defaultDataDir();
    return p;
}
} // namespace

std::filesystem::path defaultDataDir() {
    // An empty variable counts as unset and falls through to the next choice; the last one is
    // relative to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "veldrane";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "veldrane";
    return std::filesystem::path("veldrane-data");
}

void setDataDir(std::filesystem::path dir) { current() = std::move(dir); }
const std::filesystem::path& dataDir() { return current(); }

bool ensureDataDir() {
    std::error_code ec;
    std::filesystem::create_directories(current(), ec);
    if (ec || !std::filesystem::is_directory(current(), ec)) {
        Log::errorf("Paths: cannot create data directory '{}': {}", current().string(), ec.message());
        return false;
    }
    return true;
}

} // namespace eng::Paths
