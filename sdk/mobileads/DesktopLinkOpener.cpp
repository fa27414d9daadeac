#include "sdk/mobileads/DesktopLinkOpener.h"

#include "engine/core/Log.h"
#include "sdk/mobileads/MobileAds.h"

#include <fmt/format.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace mobileads {

namespace {

constexpr const char* DEFAULT_PROGRAM = "xdg-open";

std::mutex& programMutex() {
    static std::mutex m;
    return m;
}
std::string& programName() {
    static std::string p = DEFAULT_PROGRAM;
    return p;
}

bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Path, query and fragment characters we pass on. Everything a shell or a desktop launcher could
// read as syntax is left out; a landing page that needs such a character has it percent-encoded.
bool isPlainUrlChar(char c) { return isAlnum(c) || std::strchr("-._~:/?#@&+,=%", c) != nullptr; }

// For log lines: a refused link may hold anything, including line breaks that would forge lines.
std::string printable(const std::string& url) {
    std::string p = url.substr(0, 120);
    for (char& c : p)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    return url.size() > 120 ? p + "..." : p;
}

bool validPort(const std::string& port) {
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (!isDigit(c)) return false;
    const int v = std::stoi(port);
    return v >= 1 && v <= 65535;
}

// "host", "host:port", "[v6]" or "[v6]:port".
bool validAuthority(const std::string& a, std::string& why) {
    if (a.empty()) {
        why = "has no host";
        return false;
    }
    if (a.find('@') != std::string::npos) {
        why = "names a user before the host";
        return false;
    }
    std::string port;
    if (a[0] == '[') {
        const size_t close = a.find(']');
        if (close == std::string::npos || close == 1) {
            why = "has a malformed bracketed host";
            return false;
        }
        for (size_t i = 1; i < close; ++i)
            if (!isHex(a[i]) && a[i] != ':' && a[i] != '.') {
                why = "has a malformed bracketed host";
                return false;
            }
        const std::string rest = a.substr(close + 1);
        if (rest.empty()) return true;
        if (rest[0] != ':' || !validPort(rest.substr(1))) {
            why = "has a bad port";
            return false;
        }
        return true;
    }
    const size_t colon = a.find(':');
    const std::string host = a.substr(0, colon);
    if (host.empty()) {
        why = "has no host";
        return false;
    }
    for (char c : host)
        if (!isAlnum(c) && c != '.' && c != '-') {
            why = "has a host name with the character '" + std::string(1, c) + "'";
            return false;
        }
    if (host.front() == '-' || host.front() == '.') {
        why = "has a host name that starts with '-' or '.'";
        return false;
    }
    if (colon != std::string::npos && !validPort(a.substr(colon + 1))) {
        why = "has a bad port";
        return false;
    }
    return true;
}

} // namespace

bool DesktopLinkOpener::IsSafeBrowserUrl(const std::string& url, std::string* why) {
    std::string reason;
    auto refuse = [&](std::string r) {
        if (why) *why = std::move(r);
        return false;
    };
    if (url.empty()) return refuse("is empty");
    if (url.size() > MAX_URL_LENGTH) return refuse(fmt::format("is longer than {} characters", MAX_URL_LENGTH));
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            return refuse("contains a space, a control or a non-ASCII character");

    const size_t sep = url.find("://");
    if (sep == std::string::npos) return refuse("is not an absolute http or https link");
    std::string scheme = url.substr(0, sep);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return refuse("is not an absolute http or https link");

    const size_t authorityStart = sep + 3;
    const size_t authorityEnd = std::min(url.find_first_of("/?#", authorityStart), url.size());
    if (!validAuthority(url.substr(authorityStart, authorityEnd - authorityStart), reason)) return refuse(reason);

    for (size_t i = authorityEnd; i < url.size(); ++i) {
        const char c = url[i];
        if (!isPlainUrlChar(c)) return refuse("contains the character '" + std::string(1, c) + "'");
        if (c == '%' && (i + 2 >= url.size() || !isHex(url[i + 1]) || !isHex(url[i + 2])))
            return refuse("has a '%' that is not followed by two hexadecimal digits");
    }
    return true;
}

bool DesktopLinkOpener::Open(const std::string& url) {
    std::string why;
    if (!IsSafeBrowserUrl(url, &why)) {
        eng::Log::warning(fmt::format("[MobileAds] open link refused: the link {}: {}", why, printable(url)));
        return false;
    }
    const std::string program = Program();

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // The browser gets no terminal input, and none of the game's files or sockets.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // Signals the game blocks or ignores must not stay so for the browser.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGCHLD, SIGHUP}) sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // Exactly two words: the program and the link. No shell ever sees the link.
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        eng::Log::warning(fmt::format("[MobileAds] open link failed: cannot start {}: {}", program, std::strerror(rc)));
        return false;
    }
    // xdg-open hands the link to the browser and exits; reap it so no zombie is left behind.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    eng::Log::info("[MobileAds] open link " + url);
    return true;
}

void DesktopLinkOpener::Install() {
    MobileAds::SetLinkOpener([](const std::string& url) { Open(url); });
}

void DesktopLinkOpener::SetProgram(std::string program) {
    std::lock_guard lock(programMutex());
    programName() = program.empty() ? DEFAULT_PROGRAM : std::move(program);
}

std::string DesktopLinkOpener::Program() {
    std::lock_guard lock(programMutex());
    return programName();
}

} // namespace mobileads
