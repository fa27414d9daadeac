#pragma once
// Opens a clicked creative's link in the user's browser on the desktop. The link comes from an
// ad creative, which we treat as outside input: it goes through the game's one way out to the
// browser (eng::BrowserLink: plain absolute http(s) URLs only, handed over by SDL_OpenURL as one
// argument of a new process, never through a shell).
//
//   DesktopLinkOpener::Install();   // windowed runs: clicks on house ads open the browser
#include "engine/platform/BrowserLink.h"

#include <string>

namespace mobileads {

class DesktopLinkOpener {
public:
    static constexpr size_t MAX_URL_LENGTH = eng::BrowserLink::MAX_URL_LENGTH;

    // See eng::BrowserLink::isSafeBrowserUrl; `why` gets the reason for a refusal.
    static bool IsSafeBrowserUrl(const std::string& url, std::string* why = nullptr);

    // Validates `url` and hands it to the desktop. False, with a log line, when the URL is refused
    // or the desktop cannot take it; the browser's own outcome is not waited for.
    static bool Open(const std::string& url);

    // Makes Open the SDK's link opener (MobileAds::SetLinkOpener).
    static void Install();
};

} // namespace mobileads
