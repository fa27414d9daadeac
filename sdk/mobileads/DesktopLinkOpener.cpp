/*
 * Checks an ad link with eng::BrowserLink before handing it over, and stops with a logged warning
 * at whichever step fails, with `why` completing the sentence.
 */
#include "sdk/mobileads/DesktopLinkOpener.h"

#include "engine/core/Log.h"
#include "sdk/mobileads/MobileAds.h"

namespace mobileads {

bool DesktopLinkOpener::IsSafeBrowserUrl(const std::string& url, std::string* why) {
    return eng::BrowserLink::isSafeBrowserUrl(url, why);
}

bool DesktopLinkOpener::Open(const std::string& url) {
    std::string why;
    if (!eng::BrowserLink::isSafeBrowserUrl(url, &why)) {
        eng::Log::warning("[MobileAds] open link refused: the link " + why);
        return false;
    }
    if (!eng::BrowserLink::open(url, &why)) {
        eng::Log::warning("[MobileAds] open link failed: the link " + why);
        return false;
    }
    eng::Log::info("[MobileAds] open link " + url);
    return true;
}

void DesktopLinkOpener::Install() {
    // The lambda drops Open's result, so a refusal on this path shows only in the log.
    MobileAds::SetLinkOpener([](const std::string& url) { Open(url); });
}

} // namespace mobileads
