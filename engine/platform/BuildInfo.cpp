/*
 * Answers questions about the build, the API level and the locale from constants, the environment
 * or values installed through the setters. The two function-local statics hold the installed
 * values, which win over the environment. The environment is read at each call, so a change there
 * shows at once.
 */
#include "engine/platform/BuildInfo.h"

#include <cctype>
#include <cstdlib>

namespace eng {

namespace {
std::function<std::optional<int>()>& apiQuery() {
    static std::function<std::optional<int>()> q;
    return q;
}
std::optional<std::string>& localeOverride() {
    static std::optional<std::string> l;
    return l;
}
std::string currentLocale() {
    if (localeOverride()) return *localeOverride();
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return v;
    return {};
}
} // namespace

std::string BuildInfo::appId() { return "com.veldrane.game"; }

std::string BuildInfo::appVersion() {
#ifdef VELDRANE_VERSION
    return VELDRANE_VERSION;
#else
    return "0.0.0";
#endif
}

std::optional<int> BuildInfo::apiLevel() {
    if (apiQuery()) return apiQuery()();
    const char* env = std::getenv("VELDRANE_API_LEVEL");
    if (!env || !*env) return DESKTOP_API_LEVEL;
    char* end = nullptr;
    long v = std::strtol(env, &end, 10);
    // strtol stops at the first non-digit and saturates on overflow, so "34x" is caught by the end
    // pointer and a huge number by the upper bound.
    if (end == env || *end != '\0' || v < 0 || v > 1000) return std::nullopt;
    return static_cast<int>(v);
}

std::string BuildInfo::localeCountry() {
    // "en_GB.UTF-8@euro" → "GB"; "C" and "POSIX" have no country.
    std::string l = currentLocale();
    size_t us = l.find('_');
    // Two characters must follow the underscore: "en_G" has it at 2, and 5 > 4 gives "XX".
    if (us == std::string::npos || us + 3 > l.size()) return "XX";
    std::string c = l.substr(us + 1, 2);
    if (!std::isalpha(static_cast<unsigned char>(c[0])) || !std::isalpha(static_cast<unsigned char>(c[1]))) return "XX";
    for (char& ch : c) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return c;
}

std::string BuildInfo::localeLanguage() {
    std::string l = currentLocale();
    size_t n = 0;
    while (n < l.size() && std::isalpha(static_cast<unsigned char>(l[n]))) ++n;
    // A single letter is no language code; this also covers "C.UTF-8", where the count stops at
    // the dot.
    if (n < 2 || l == "C" || l == "POSIX") return "en";
    std::string lang = l.substr(0, n);
    for (char& ch : lang) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return lang;
}

// An empty function here, or nullopt below, goes back to the environment.
void BuildInfo::setApiLevelQuery(std::function<std::optional<int>()> query) { apiQuery() = std::move(query); }
void BuildInfo::setLocaleOverride(std::optional<std::string> locale) { localeOverride() = std::move(locale); }

} // namespace eng
