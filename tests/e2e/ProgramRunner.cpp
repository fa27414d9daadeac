/*
 * Runs the built program as a child process and hands back its exit code and output, and reads the
 * key-value store a run leaves behind. The output goes to files in a temporary folder, read only
 * after the child has ended and deleted when the call returns.
 */
#include "tests/e2e/ProgramRunner.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace {
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
} // namespace

TempDir::TempDir() {
    std::random_device rd;
    path = std::filesystem::temp_directory_path() / ("veldrane-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path);
}
TempDir::~TempDir() {
    // With an error code a failed removal does not throw, which in a destructor would end the test
    // program.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

ProgramResult runVeldrane(const std::vector<std::string>& args) {
    TempDir io;
    std::filesystem::path outFile = io.path / "out", errFile = io.path / "err";
    ProgramResult r;
    pid_t pid = fork();
    if (pid == 0) {
        // Files, unlike pipes, cannot fill up and block the child while the parent waits.
        std::freopen(outFile.c_str(), "w", stdout);
        std::freopen(errFile.c_str(), "w", stderr);
        std::vector<char*> argv;
        std::string bin = VELDRANE_BINARY;
        argv.push_back(bin.data());
        // execv wants writable char pointers, so they point into this copy, which must not change
        // afterwards.
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal gets 128 plus its number, as in a shell: signal 11 gives 139.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = slurp(outFile);
    r.err = slurp(errFile);
    return r;
}

std::optional<std::map<std::string, std::string>> readStore(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it must still be closed.
        sqlite3_close(db);
        return std::nullopt;
    }
    sqlite3_stmt* st = nullptr;
    std::map<std::string, std::string> out;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return std::nullopt;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        auto v = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        out[k ? k : ""] = v ? v : "";
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}
