#pragma once
// Where the game keeps its files: the data directory holds the progress store, the analytics
// queue and the log. The program sets it from --data-dir (default $XDG_DATA_HOME/veldrane, else
// ~/.local/share/veldrane).
#include <filesystem>

namespace eng::Paths {

std::filesystem::path defaultDataDir();
void setDataDir(std::filesystem::path dir);
// The data directory in use (the default until set). Not created here.
const std::filesystem::path& dataDir();
// Creates the data directory if needed; false (and a log line) when it cannot be made.
bool ensureDataDir();

} // namespace eng::Paths
