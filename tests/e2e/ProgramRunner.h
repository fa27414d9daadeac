#pragma once
// Runs the veldrane program in a child process and collects what it printed.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

ProgramResult runVeldrane(const std::vector<std::string>& args);

// A fresh, empty folder under the temp directory, removed with the object.
struct TempDir {
    std::filesystem::path path;
    TempDir();
    ~TempDir();
};

// Reads every key of a progress store file (values as text), or none when it cannot be read.
std::optional<std::map<std::string, std::string>> readStore(const std::filesystem::path& file);
