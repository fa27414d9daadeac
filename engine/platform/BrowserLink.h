#pragma once
// Links that leave the game for the user's browser ("rate", "more games", a clicked creative).
// They count as outside input: only a plain absolute http(s) URL is opened, and it reaches the
// desktop's opener through SDL_OpenURL, as one argument of a new process, never through a shell.
#include <cstddef>
#include <functional>
#include <string>

namespace eng::BrowserLink {

// Longer links are refused: no real landing page needs one, and a browser command line is no
// place for megabytes.
inline constexpr size_t MAX_URL_LENGTH = 2048;

// True for an absolute http:// or https:// URL with a host name (letters, digits, dots and
// hyphens, or a bracketed IPv6 address), an optional port, and otherwise only the URL characters
// A-Z a-z 0-9 - . _ ~ : / ? # @ & + , = and %XX escapes. Quotes, '$', '`', '\', ';', '!', '(',
// ')', '*', '[', ']' outside the host, spaces, control and non-ASCII bytes are refused (a page
// may still carry them percent-encoded), as are user names in the host part ("a@b"), which only
// serve to disguise where a link leads. `why` gets the reason for a refusal.
bool isSafeBrowserUrl(const std::string& url, std::string* why = nullptr);

// Validates `url` and hands it to the desktop (SDL_OpenURL). False when it is refused (`why` says
// why) or the desktop could not take it.
bool open(const std::string& url, std::string* why = nullptr);

// A link as it may appear in a log line: cut short, control characters replaced.
std::string printable(const std::string& url);

} // namespace eng::BrowserLink
