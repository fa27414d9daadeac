#pragma once
// Opens a clicked creative's link in the user's browser on the desktop. The link comes from an
// ad creative, which we treat as outside input: only a plain absolute http(s) URL is accepted,
// and it reaches xdg-open as one argument of a spawned process, never through a shell.
//
//   DesktopLinkOpener::Install();   // windowed runs: clicks on house ads open the browser
#include <string>

namespace mobileads {

class DesktopLinkOpener {
public:
    // Longer links are refused: no real landing page needs one, and a browser command line is no
    // place for megabytes.
    static constexpr size_t MAX_URL_LENGTH = 2048;

    // True for an absolute http:// or https:// URL with a host name (letters, digits, dots and
    // hyphens, or a bracketed IPv6 address), an optional port, and otherwise only the URL
    // characters A-Z a-z 0-9 - . _ ~ : / ? # [ ] @ & + , = and %XX escapes. Quotes, '$', '`',
    // '\', ';', '!', '(', ')', '*', spaces, control and non-ASCII bytes are refused (a page may
    // still carry them percent-encoded), as are user names in the host part ("a@b"), which only
    // serve to disguise where a link leads. `why` gets the reason for a refusal.
    static bool IsSafeBrowserUrl(const std::string& url, std::string* why = nullptr);

    // Validates `url` and starts the opener program (xdg-open) with it as its only argument.
    // False, with a log line, when the URL is refused or the program cannot be started; the
    // program's own outcome (a missing browser) is not waited for.
    static bool Open(const std::string& url);

    // Makes Open the SDK's link opener (MobileAds::SetLinkOpener).
    static void Install();

    // The program Open runs, looked up on PATH unless it contains a '/'. Tests point it at a
    // recorder script; empty restores xdg-open.
    static void SetProgram(std::string program);
    static std::string Program();
};

} // namespace mobileads
