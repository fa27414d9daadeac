#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/platform/DesktopHost.h"
#include "engine/platform/HostMessages.h"
#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

namespace {

using namespace std::chrono_literals;
using eng::DesktopHost;
using eng::HostResult;
using eng::HostValue;
using Clock = std::chrono::system_clock;

// A local date at noon, so a day step never lands on the other side of midnight.
Clock::time_point day(int y, int m, int d) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return Clock::from_time_t(std::mktime(&t));
}

struct HostFixture : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("desktophost-" + std::to_string(::getpid()));
    eng::KeyValueStore store;
    Clock::time_point now = day(2025, 3, 10);
    std::vector<std::string> opened;
    std::vector<std::string> notified;
    bool notifierThere = true;
    std::unique_ptr<DesktopHost> host;

    HostFixture() {
        std::filesystem::remove_all(dir);
        store.open(dir / "progress.db");
        host = makeHost();
        eng::HostMessages::clear();
    }
    ~HostFixture() override {
        eng::HostMessages::clear();
        store.close();
        std::filesystem::remove_all(dir);
    }
    std::unique_ptr<DesktopHost> makeHost() {
        DesktopHost::Settings s;
        s.walletMoneyKey = "money";
        s.walletGoldKey = "gold";
        auto h = std::make_unique<DesktopHost>(store, s);
        h->setClock([this] { return now; });
        h->setUrlOpener([this](const std::string& u) {
            opened.push_back(u);
            return true;
        });
        h->setNotifier([this](const std::string& t, const std::string& m) {
            if (!notifierThere) return false;
            notified.push_back(t + ": " + m);
            return true;
        });
        return h;
    }
    int bonusDay() { return host->callInt("internalGetDailyBonusDay", {}, 99); }
};

TEST_F(HostFixture, DailyBonusOpensOneDayOfTheCalendarPerDate) {
    EXPECT_TRUE(host->callBool("internalCanShowBonus", {}, false));
    EXPECT_EQ(host->callInt("internalGetBonusAlreadyGetCount", {}, 99), 0);
    EXPECT_EQ(bonusDay(), 0);
    host->call("internalSetDailyBonusDay");
    // Claimed today: nothing more today, even when asked again.
    EXPECT_EQ(bonusDay(), -1);
    host->call("internalSetDailyBonusDay");
    EXPECT_EQ(host->callInt("internalGetBonusAlreadyGetCount", {}, 99), 1);

    now = day(2025, 3, 11);
    EXPECT_EQ(bonusDay(), 1);
    host->call("internalSetDailyBonusDay");
    // A clock set backwards opens nothing, and claims nothing.
    now = day(2025, 3, 9);
    EXPECT_EQ(bonusDay(), -1);
    host->call("internalSetDailyBonusDay");
    EXPECT_EQ(host->callInt("internalGetBonusAlreadyGetCount", {}, 99), 2);

    // After the seventh day the calendar starts again, and it is kept in the store.
    for (int d = 12; d <= 16; ++d) {
        now = day(2025, 3, d);
        host->call("internalSetDailyBonusDay");
    }
    now = day(2025, 3, 20);
    host = makeHost();
    EXPECT_EQ(host->callInt("internalGetBonusAlreadyGetCount", {}, 99), 7);
    EXPECT_EQ(bonusDay(), 0);
}

TEST_F(HostFixture, WalletStaysInTheGamesOwnKeys) {
    // Nothing stored yet: the host says it holds nothing, so the game uses its default.
    EXPECT_EQ(host->callInt("internalGetMoneyAmounts", {}, 99), -1);
    host->call("internalSaveMoneyAmounts", {std::int32_t{2500}});
    host->call("internalSaveGoldAmounts", {std::int32_t{7}});
    EXPECT_EQ(store.getInt("money", 0), 2500);
    EXPECT_EQ(store.getInt("gold", 0), 7);
    EXPECT_EQ(host->callInt("internalGetMoneyAmounts", {}, 99), 2500);
    EXPECT_EQ(host->callInt("internalGetGoldAmounts", {}, 99), 7);
    // Without wallet keys the host does not answer, and the caller's defaults apply.
    DesktopHost bare(store);
    EXPECT_EQ(bare.callInt("internalGetMoneyAmounts", {}, -1), -1);
}

TEST_F(HostFixture, OnlyPlainWebLinksOpen) {
    struct Case {
        const char* url;
        bool plain;
    } cases[] = {
        {"https://veldrane.games/rate", true},
        {"http://example.org:8080/a/b?x=1&y=2#top", true},
        {"ftp://example.org/", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"https://exa mple.org/", false},
        {"https://example.org/$(reboot)", false},
        {"https://example.org/a;rm -rf", false},
        {"https://user@example.org/", false},
        {"javascript:alert(1)", false},
        {"https://example.org/\n", false},
    };
    for (const Case& c : cases) EXPECT_EQ(DesktopHost::isPlainWebUrl(c.url), c.plain) << c.url;

    host->call("internalDirectToMarket");
    host->call("internalMoreGames");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://veldrane.games/rate", "https://veldrane.games/more"}));
    // The real opener refuses anything but a plain link before starting a process.
    EXPECT_FALSE(DesktopHost::openWithDesktop("file:///etc/passwd"));
}

TEST_F(HostFixture, NotificationsWaitTheirTimeAndCancelOnReturn) {
    auto schedule = [&](int id, std::int64_t delayMs, const char* message) {
        host->call("internalSetNotification", {std::int32_t{id}, std::int32_t{0}, delayMs, std::string("Veldrane"), std::string(message)});
    };
    schedule(1, 0, "Racing time!");
    schedule(2, 259200000, "The engine is calling you!");
    EXPECT_EQ(host->pollNotifications(), 0);
    // A call-back with no delay still waits the desktop's minimum.
    now += 29min;
    EXPECT_EQ(host->pollNotifications(), 0);
    now += 2min;
    EXPECT_EQ(host->pollNotifications(), 1);
    EXPECT_EQ(notified, std::vector<std::string>{"Veldrane: Racing time!"});
    host->call("internalCancelNotification", {std::int32_t{2}});
    now += 72h;
    EXPECT_EQ(host->pollNotifications(), 0);

    // With no notification service it becomes a log line, and is still taken off the list.
    notifierThere = false;
    schedule(2, 259200000, "The engine is calling you!");
    now += 73h;
    EXPECT_EQ(host->pollNotifications(), 1);
    EXPECT_EQ(host->pendingNotifications(), 0u);
    // A malformed call is ignored.
    host->call("internalSetNotification", {std::int32_t{3}});
    EXPECT_EQ(host->pendingNotifications(), 0u);
}

// Stands in for the game's bridge object: records the host's messages as they arrive.
struct Bridge : eng::Component {
    std::vector<std::string> got;
    bool onMessage(const std::string& method, const std::string& argument) override {
        got.push_back(argument.empty() ? method : method + " " + argument);
        return true;
    }
};

TEST_F(HostFixture, RewardedVideoIsWatchedToTheEndBeforeTheRewardMessage) {
    eng::Engine engine;
    auto* bridge = engine.createObject("Platform")->addComponent<Bridge>();
    auto delivered = [&] {
        eng::HostMessages::deliver(engine);
        auto got = bridge->got;
        bridge->got.clear();
        return got;
    };
    using Msgs = std::vector<std::string>;

    EXPECT_FALSE(host->callBool("internalCanVedioBtShow", {}, true));   // no clip player yet
    EXPECT_EQ(delivered(), Msgs{"setVideoButton 0"});
    std::function<void(bool)> finish;
    bool clipThere = true;
    host->setVideoPlayer([&](std::function<void(bool)> done) { finish = std::move(done); }, [&] { return clipThere; });
    EXPECT_TRUE(host->callBool("internalCanVedioBtShow", {}, false));
    EXPECT_EQ(delivered(), Msgs{"setVideoButton 1"});

    host->call("internalPlayReward");
    ASSERT_TRUE(finish);
    EXPECT_EQ(delivered(), Msgs{"setVideoButton 0"});
    // A second press while the clip plays does not start another.
    auto first = std::move(finish);
    finish = nullptr;
    host->call("internalPlayReward");
    EXPECT_FALSE(finish);
    EXPECT_EQ(delivered(), Msgs{});
    first(true);
    EXPECT_EQ(delivered(), (Msgs{"videoReward", "setVideoButton 1"}));

    // A clip left before its end pays nothing.
    host->call("internalPlayReward");
    ASSERT_TRUE(finish);
    finish(false);
    EXPECT_EQ(delivered(), (Msgs{"setVideoButton 0", "setVideoButton 1"}));

    clipThere = false;
    finish = nullptr;
    EXPECT_FALSE(host->callBool("internalCanVedioBtShow", {}, true));
    host->call("internalPlayReward");
    EXPECT_FALSE(finish);
}

TEST_F(HostFixture, DesktopAnswersForTheRestOfTheHostCalls) {
    // No start-up screen to wait for, no interstitial of the host's own, the game's screen sizes.
    EXPECT_FLOAT_EQ(host->callFloat("internalGetLeftTime", {}, 0.f), 5000.f);
    EXPECT_FALSE(host->callBool("internalIsFullScreenSmallShowing", {}, true));
    EXPECT_FALSE(host->callBool("internalIsFulScreenSmallReady", {}, true));
    EXPECT_FALSE(host->callBool("consumeOrientationFixResume", {}, true));
    EXPECT_FLOAT_EQ(host->callFloat("GetScreenInchesWidth", {}, 6.f), 6.f);
    EXPECT_TRUE(host->isHost());
}

} // namespace
