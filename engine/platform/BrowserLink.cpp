/*
 * Checks a link before it may leave for the user's browser, then hands it to SDL. open() goes on
 * only when isSafeBrowserUrl() accepts the whole string: length and raw bytes first, then scheme,
 * then host and port, and last the characters of path, query and fragment. The first check that
 * fails ends the run with a reason worded to follow "the link". Nothing is rewritten on the way:
 * the string that was checked is the string that is opened.
 */
#include "engine/platform/BrowserLink.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>

namespace eng::BrowserLink {

namespace {

bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Path, query and fragment characters we pass on. Everything a shell or a desktop launcher could
// read as syntax is left out; a landing page that needs such a character has it percent-encoded.
bool isPlainUrlChar(char c) { return isAlnum(c) || std::strchr("-._~:/?#@&+,=%", c) != nullptr; }

// The five-digit cap comes before std::stoi, which throws on a number too large for int; at most
// 99999 reaches it. "0" and "65536" fail the range, while "00080" passes as 80.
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
    // Brackets are handled first because the colons inside them do not start a port: "[::1]:8080"
    // has its ']' at 4, which leaves ":8080" as the rest.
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
    // A colon promises a port, so "a.com:" fails on the empty one and "a:b:c" fails because "b:c"
    // is not all digits.
    if (colon != std::string::npos && !validPort(a.substr(colon + 1))) {
        why = "has a bad port";
        return false;
    }
    return true;
}

} // namespace

// For log lines: a refused link may hold anything, including line breaks that would forge lines.
std::string printable(const std::string& url) {
    std::string p = url.substr(0, 120);
    for (char& c : p)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    return url.size() > 120 ? p + "..." : p;
}

bool isSafeBrowserUrl(const std::string& url, std::string* why) {
    std::string reason;
    auto refuse = [&](std::string r) {
        if (why) *why = std::move(r);
        return false;
    };
    if (url.empty()) return refuse("is empty");
    if (url.size() > MAX_URL_LENGTH) return refuse(fmt::format("is longer than {} characters", MAX_URL_LENGTH));
    // This has to come before open() uses c_str(), where a NUL byte would end the URL early.
    // isPlainUrlChar() cannot catch one, since strchr also finds the terminator.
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

bool open(const std::string& url, std::string* why) {
    if (!isSafeBrowserUrl(url, why)) return false;
    // SDL starts the desktop's opener (xdg-open) with the URL as its one argument.
    if (SDL_OpenURL(url.c_str()) != 0) {
        if (why) *why = fmt::format("could not be handed to the desktop ({})", SDL_GetError());
        return false;
    }
    return true;
}

} // namespace eng::BrowserLink
