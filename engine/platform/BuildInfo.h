#pragma once
// The desktop's stand-in for the Android runtime's build and locale information: the app id and
// version, the API level the ads bootstrap and the analytics read, and the user's country.
#include <functional>
#include <optional>
#include <string>

namespace eng {

class BuildInfo {
public:
    // The API level the desktop reports: a current Android level, so that everything gated on a
    // minimum level runs. $VELDRANE_API_LEVEL overrides it (a non-number there is unreadable).
    static constexpr int DESKTOP_API_LEVEL = 34;

    static std::string appId();        // "com.veldrane.game"
    static std::string appVersion();   // the program's version
    // The API level, or none when it cannot be read.
    static std::optional<int> apiLevel();
    // Two-letter country of the user's locale (LC_ALL, LC_MESSAGES, LANG), "XX" when unknown.
    static std::string localeCountry();
    static std::string localeLanguage();   // "en" when unknown

    // Tests replace the API level query (return none for "unreadable").
    static void setApiLevelQuery(std::function<std::optional<int>()> query);
    static void setLocaleOverride(std::optional<std::string> locale);  // e.g. "de_DE.UTF-8"
};

} // namespace eng
