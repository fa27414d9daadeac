#pragma once
// The host of the windowed desktop game. It answers the host methods the way a desktop player
// expects: links open in the desktop's browser (plain http(s) only, never through a shell),
// notifications go to the desktop's notification service when there is one (else a log line),
// the daily-bonus calendar is kept in the game's own store, the wallet stays in the game's store
// (the wallet calls are answered from the game's own keys), and a rewarded video is handed to the player the program
// installs (a sponsor clip the player watches to the end), after which "videoReward" is sent to
// the object named "Platform" as the host message.
#include "engine/platform/HostActivity.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class KeyValueStore;

class DesktopHost : public HostActivity {
public:
    struct Settings {
        // Where "rate this game" and "more games" lead.
        std::string storeUrl = "https://veldrane.games/rate";
        std::string moreGamesUrl = "https://veldrane.games/more";
        // A notification scheduled with a shorter delay waits this long: a desktop player who
        // switches away for a moment should not be called back at once.
        std::chrono::seconds minimumNotificationDelay{30 * 60};
        // The game's own store keys of the wallet: the host answers the wallet calls from them,
        // so money and gold stay where the game keeps them when no host is bound. Empty: the
        // host does not take the wallet calls.
        std::string walletMoneyKey, walletGoldKey;
        // Where the calendar of the daily bonus is kept in the store.
        std::string bonusDateKey = "host_bonus_date", bonusCountKey = "host_bonus_count";
    };
    // Plays a rewarded video; calls `finished(true)` once watched to the end, `finished(false)`
    // when it could not be shown or was left early.
    using VideoPlayer = std::function<void(std::function<void(bool)> finished)>;
    using VideoAvailable = std::function<bool()>;
    // Opens a URL (the default spawns xdg-open with the URL as its one argument); false on failure.
    using UrlOpener = std::function<bool(const std::string&)>;
    // Shows a desktop notification; false when there is no notification service.
    using Notifier = std::function<bool(const std::string& title, const std::string& message)>;

    explicit DesktopHost(KeyValueStore& store);
    DesktopHost(KeyValueStore& store, Settings settings);

    std::optional<HostValue> invoke(const std::string& method, const HostArgs& args, HostResult result) override;

    void setVideoPlayer(VideoPlayer player, VideoAvailable available);
    // A clip could be played now (a player is installed, it has something to show, none plays).
    bool videoReady() const;
    void setUrlOpener(UrlOpener opener) { _openUrl = std::move(opener); }
    void setNotifier(Notifier notifier) { _notify = std::move(notifier); }
    // A clock for the calendar's day and the notification times (tests move it).
    using Now = std::function<std::chrono::system_clock::time_point()>;
    void setClock(Now now) { _now = std::move(now); }

    // Shows the notifications whose time has come (call once in a while, e.g. every frame).
    int pollNotifications();
    size_t pendingNotifications() const { return _pending.size(); }

    // Only plain http:// and https:// links (see BrowserLink::isSafeBrowserUrl).
    static bool isPlainWebUrl(const std::string& url);
    static bool openWithDesktop(const std::string& url);
    static bool notifyDesktop(const std::string& title, const std::string& message);

    // The calendar: the day (0-6) the player may claim now, or -1 once today's is claimed.
    int dailyBonusDay() const;
    void claimDailyBonus();
    int claimedDays() const;

private:
    struct Pending {
        int id;
        std::chrono::system_clock::time_point due;
        std::string title, message;
    };
    int today() const;
    void playVideo();

    KeyValueStore& _store;
    Settings _settings;
    VideoPlayer _player;
    VideoAvailable _available;
    bool _videoPlaying = false;
    UrlOpener _openUrl;
    Notifier _notify;
    Now _now;
    std::vector<Pending> _pending;
};

} // namespace eng
