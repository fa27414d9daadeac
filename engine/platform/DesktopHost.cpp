#include "engine/platform/DesktopHost.h"

#include "engine/platform/BrowserLink.h"

#include "engine/core/Log.h"
#include "engine/platform/HostMessages.h"
#include "engine/storage/KeyValueStore.h"

#include <SDL.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace eng {
namespace {

constexpr int BONUS_DAYS = 7;
// The host's messages are addressed to the game's bridge object by this name.
constexpr const char* BRIDGE = "Platform";

template <class T> const T* argAt(const HostArgs& args, size_t i) {
    return i < args.size() ? std::get_if<T>(&args[i]) : nullptr;
}

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string all(path);
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::error_code ec;
        if (!dir.empty() && std::filesystem::exists(std::filesystem::path(dir) / program, ec)) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// Runs a program with its arguments as they are (no shell) and waits for it; notify-send
// returns as soon as the notification is handed over.
bool runProgram(const std::vector<std::string>& argv) {
    std::vector<char*> raw;
    for (const std::string& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
    raw.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, raw[0], nullptr, nullptr, raw.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Control characters and overlong text are kept out of the desktop's notification.
std::string clean(const std::string& s) {
    std::string out;
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
    if (out.size() > 200) out.resize(200);
    return out;
}

} // namespace

DesktopHost::DesktopHost(KeyValueStore& store) : DesktopHost(store, Settings{}) {}

DesktopHost::DesktopHost(KeyValueStore& store, Settings settings)
    : _store(store), _settings(std::move(settings)), _openUrl(&DesktopHost::openWithDesktop),
      _notify(&DesktopHost::notifyDesktop), _now([] { return std::chrono::system_clock::now(); }) {}

void DesktopHost::setVideoPlayer(VideoPlayer player, VideoAvailable available) {
    _player = std::move(player);
    _available = std::move(available);
}

bool DesktopHost::videoReady() const { return _player && (!_available || _available()) && !_videoPlaying; }

bool DesktopHost::isPlainWebUrl(const std::string& url) { return BrowserLink::isSafeBrowserUrl(url); }

bool DesktopHost::openWithDesktop(const std::string& url) {
    // The same way out as a clicked ad's link: one check, one opener.
    std::string why;
    if (!BrowserLink::open(url, &why)) {
        Log::warningf("DesktopHost: not opening '{}': the link {}", BrowserLink::printable(url), why);
        return false;
    }
    Log::infof("DesktopHost: opened {} in the browser", url);
    return true;
}

bool DesktopHost::notifyDesktop(const std::string& title, const std::string& message) {
    // The freedesktop notification service lives on the session bus; notify-send talks to it.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS") || !onPath("notify-send")) return false;
    return runProgram({"notify-send", "--app-name=" + clean(title), clean(title), clean(message)});
}

int DesktopHost::today() const {
    std::time_t t = std::chrono::system_clock::to_time_t(_now());
    std::tm local{};
    localtime_r(&t, &local);
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

int DesktopHost::claimedDays() const { return std::max(0, _store.getInt(_settings.bonusCountKey, 0)); }

int DesktopHost::dailyBonusDay() const {
    // One day of the seven-day calendar a day: the next one opens on any later date, and a
    // clock set backwards opens nothing until the claimed date has come round again.
    int last = _store.getInt(_settings.bonusDateKey, 0);
    if (last != 0 && today() <= last) return -1;
    return claimedDays() % BONUS_DAYS;
}

void DesktopHost::claimDailyBonus() {
    if (dailyBonusDay() < 0) return;
    _store.setInt(_settings.bonusDateKey, today());
    _store.setInt(_settings.bonusCountKey, claimedDays() + 1);
    _store.flush();
}

int DesktopHost::pollNotifications() {
    int shown = 0;
    auto now = _now();
    for (size_t i = 0; i < _pending.size();) {
        if (_pending[i].due > now) {
            ++i;
            continue;
        }
        Pending p = _pending[i];
        _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(i));
        if (_notify && _notify(p.title, p.message)) Log::infof("DesktopHost: notification {} shown: {}", p.id, clean(p.message));
        else Log::infof("DesktopHost: notification {} (no notification service): {} - {}", p.id, clean(p.title), clean(p.message));
        ++shown;
    }
    return shown;
}

void DesktopHost::playVideo() {
    if (_videoPlaying) return;
    if (!_player || (_available && !_available())) {
        Log::info("DesktopHost: no sponsor clip to show");
        return;
    }
    _videoPlaying = true;
    HostMessages::post(BRIDGE, "setVideoButton", "0");
    _player([this](bool watched) {
        _videoPlaying = false;
        // The reward is the game's to credit; the host only says that the clip was watched.
        if (watched) HostMessages::post(BRIDGE, "videoReward");
        HostMessages::post(BRIDGE, "setVideoButton", "1");
    });
}

std::optional<HostValue> DesktopHost::invoke(const std::string& method, const HostArgs& args, HostResult) {
    // Launch: there is no start-up screen of our own to keep up, so the menu starts at once.
    if (method == "internalGetLeftTime") return HostValue{5000.f};
    if (method == "internalHideFakeLoading" || method == "internalShowFeatureView" || method == "internalHideFeatureView" ||
        method == "internalShowFullScreenSmall" || method == "internalShowFullScreenExitSmall" ||
        method == "internalHideFullScreenSmall" || method == "internalQuitGame" || method.rfind("flurryEvent_", 0) == 0)
        return HostValue{};
    // No interstitial of the host's own on the desktop.
    if (method == "internalIsFullScreenSmallShowing" || method == "internalIsFulScreenSmallReady" ||
        method == "consumeOrientationFixResume")
        return HostValue{false};

    if (method == "internalCanVedioBtShow") {
        bool ready = videoReady();
        // The button's pressable state follows the host's message, as on a phone.
        HostMessages::post(BRIDGE, "setVideoButton", ready ? "1" : "0");
        return HostValue{ready};
    }
    if (method == "internalPlayReward") {
        playVideo();
        return HostValue{};
    }

    // The desktop player expects the day's bonus to greet them on a new day.
    if (method == "internalCanShowBonus") return HostValue{true};
    if (method == "internalGetDailyBonusDay") return HostValue{static_cast<std::int32_t>(dailyBonusDay())};
    if (method == "internalSetDailyBonusDay") {
        claimDailyBonus();
        return HostValue{};
    }
    if (method == "internalGetBonusAlreadyGetCount") return HostValue{static_cast<std::int32_t>(claimedDays())};

    if (method == "internalDirectToMarket" || method == "internalMoreGames") {
        _openUrl(method == "internalMoreGames" ? _settings.moreGamesUrl : _settings.storeUrl);
        return HostValue{};
    }

    if (method == "internalSetNotification") {
        const auto* id = argAt<std::int32_t>(args, 0);
        const auto* delay = argAt<std::int64_t>(args, 2);
        const auto* title = argAt<std::string>(args, 3);
        const auto* message = argAt<std::string>(args, 4);
        if (!id || !delay || !title || !message) {
            Log::warning("DesktopHost: a notification without id, delay, title and message was ignored");
            return HostValue{};
        }
        auto wait = std::max<std::chrono::milliseconds>(std::chrono::milliseconds(std::max<std::int64_t>(0, *delay)),
                                                        _settings.minimumNotificationDelay);
        std::erase_if(_pending, [&](const Pending& p) { return p.id == *id; });
        _pending.push_back({*id, _now() + wait, *title, *message});
        return HostValue{};
    }
    if (method == "internalCancelNotification") {
        if (const auto* id = argAt<std::int32_t>(args, 0)) std::erase_if(_pending, [&](const Pending& p) { return p.id == *id; });
        return HostValue{};
    }

    // The wallet: answered from the game's own keys, so it stays in the game's store.
    const bool money = method == "internalGetMoneyAmounts" || method == "internalSaveMoneyAmounts";
    const bool gold = method == "internalGetGoldAmounts" || method == "internalSaveGoldAmounts";
    if (money || gold) {
        const std::string& key = money ? _settings.walletMoneyKey : _settings.walletGoldKey;
        if (key.empty()) return std::nullopt;
        if (method.rfind("internalGet", 0) == 0)
            return HostValue{static_cast<std::int32_t>(_store.hasKey(key) ? _store.getInt(key, -1) : -1)};
        if (const auto* v = argAt<std::int32_t>(args, 0)) _store.setInt(key, *v);
        return HostValue{};
    }
    // The monitor's physical size from the display's DPI (the stereo view spaces the eyes by it);
    // unknown without a video subsystem or a DPI, and then the game takes its default.
    if (method == "GetScreenInchesWidth" || method == "GetScreenInchesHeight" || method == "GetScreenInches") {
        SDL_DisplayMode mode{};
        float ddpi = 0.f, hdpi = 0.f, vdpi = 0.f;
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetCurrentDisplayMode(0, &mode) != 0 ||
            SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) != 0 || hdpi <= 0.f || vdpi <= 0.f)
            return std::nullopt;
        const float w = static_cast<float>(mode.w) / hdpi, h = static_cast<float>(mode.h) / vdpi;
        if (method == "GetScreenInchesWidth") return HostValue{w};
        if (method == "GetScreenInchesHeight") return HostValue{h};
        return HostValue{static_cast<double>(std::sqrt(w * w + h * h))};
    }
    // Anything else: the game's defaults.
    return std::nullopt;
}

} // namespace eng
