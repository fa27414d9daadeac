// The menu's start-up from a fresh install and from later starts: the progress file it leaves
// behind, the launch wait, the day change and the one-time second-day report.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/HostMessages.h"
#include "engine/platform/ScriptedHost.h"
#include "engine/storage/KeyValueStore.h"
#include "game/frontend/MainMenuGameControl.h"
#include "game/frontend/MainMenuScene.h"
#include "game/gamedata/Garage.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/HostWallet.h"
#include "game/gamedata/LevelData.h"
#include "game/gamedata/LocalClock.h"
#include "game/host/Platform.h"
#include "game/host/PlatformHooks.h"
#include "game/race/AudioController.h"
#include "game/race/GameController.h"
#include "engine/audio/AudioSource.h"

#include "game/raceui/RaceSettlement.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <ctime>
#include <functional>
#include <limits>
#include <filesystem>
#include <unistd.h>

using eng::HostValue;

namespace {

// Builds a local time at midday, well away from a date change. The tm fields count years from 1900
// and months from 0, so (2025, 1, 15) becomes 125, 0, 15; tm_isdst = -1 lets mktime work out
// daylight saving for that date.
std::chrono::system_clock::time_point localNoon(int y, int m, int d) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// A new process: nothing loaded yet, no bridge bound.
void freshProcess() {
    // These statics outlive the engine inside one test binary, so a restart has to put them back
    // by hand. GameData's own fields are not touched here; the next menu start fills them from the
    // store.
    MainMenuGameControl::hasGlobalInit = false;
    MainMenuGameControl::hasGetDeviceData = false;
    Platform::jc = nullptr;
    Platform::currentActivity = nullptr;
    Platform::isInit = false;
    Platform::instance = nullptr;
    Platform::lanuchWaitTime = 0.f;
    Platform::hasWaitFakeLoadingOver = false;
    PlatformHooks::get() = {};
    HostWallet::uninstall();
    eng::HostMessages::clear();
    GlobalData::isGoodDevice = true;
    GlobalData::currentColorIndex = -1;
    GlobalData::gameState = static_cast<int>(GameState::Null);
    GlobalData::previousState = static_cast<int>(GameState::Null);
    // Set to true so that a test can see the menu's start turn it off.
    GameController::debugMode = true;
}

} // namespace

// Gives each test its own directory, its own progress file and a fixed date. SetUp does not start
// the menu: a test first adds its host or changes the clock, then calls startMenu or builds an
// engine itself.
class MainMenuStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter separates tests within one process and the process id separates test
        // programs running at the same time, so no two share a progress file.
        static std::atomic<int> counter{0};
        dir = std::filesystem::temp_directory_path() /
              ("veldrane-menu-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dir);
        // Tests begin without a host; one that needs it sets a ScriptedHost before starting the
        // menu.
        eng::HostPlayerClass::get().setCurrentActivity(nullptr);
        LocalClock::setNowOverride(localNoon(2025, 1, 15));
        freshProcess();
        openStore();
    }
    void TearDown() override {
        // The engine goes while the store is still open, and the store closes before its directory
        // is deleted. Turning this round would take the store away from objects that are still
        // alive.
        engine.reset();
        eng::KeyValueStore::shared().close();
        eng::HostPlayerClass::get().setCurrentActivity(nullptr);
        Platform::currentActivity = nullptr;
        HostWallet::uninstall();
        LocalClock::setNowOverride(std::nullopt);
        std::filesystem::remove_all(dir);
    }

    void openStore() { ASSERT_TRUE(eng::KeyValueStore::shared().open(dir / "progress.db")); }

    // What the program does: open the store, register the scene, load it, run, flush.
    void startMenu(int frames = 3) {
        // The manual clock makes a frame worth 1/60 s, so the frame counts in these tests are
        // exact times: 30 frames are half a second, whatever the speed of the machine.
        engine = std::make_unique<eng::Engine>(eng::EngineConfig{std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
        registerMainMenuScene(*engine);
        engine->loadScene("MainMenu");
        engine->runFrames(frames);
        // Pushes pending writes to disk, because readFile looks at the file through a second store
        // object.
        eng::KeyValueStore::shared().flush();
    }

    // Quits and starts the game again on another day.
    void restartOn(int y, int m, int d) {
        // The order matters: the old engine and store go first, then the statics are reset, and
        // the new date is in place before the menu starts, since the day change is checked during
        // that start.
        engine.reset();
        eng::KeyValueStore::shared().close();
        freshProcess();
        LocalClock::setNowOverride(localNoon(y, m, d));
        openStore();
        startMenu();
    }

    // Opens the same file through a separate store, so the checks see what really reached the disk
    // and not what the shared store holds in memory.
    std::unique_ptr<eng::KeyValueStore> readFile() {
        auto kv = std::make_unique<eng::KeyValueStore>();
        EXPECT_TRUE(kv->open(dir / "progress.db"));
        return kv;
    }

    std::filesystem::path dir;
    // Empty until a test starts the menu; resetting it stands for quitting the game.
    std::unique_ptr<eng::Engine> engine;
};

TEST_F(MainMenuStartTest, FirstRunLeavesTheFirstRunValuesInTheFile) {
    eng::LogCapture log;
    startMenu();
    ASSERT_NE(engine->find("Platform"), nullptr);
    EXPECT_TRUE(engine->find("Platform")->survivesSceneLoad());
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, ".....start"));
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "GlobalData.init: currentColorIndex=0"));
    EXPECT_EQ(GlobalData::currentColorIndex, 0);
    // Level ids start at 1 and the table at 0, so the last of the 40 levels sits at index 39.
    EXPECT_EQ(LevelData::levels[39].levelID, 40);

    auto kv = readFile();
    // A date is stored as year, month and day joined without padding, so 15 January 2025 is
    // 2025115. The levelrank keys count from 1 and the islevelunlock keys from 0. A rank of 7, one
    // past sixth place, marks a level that was never finished.
    const std::pair<const char*, int> ints[] = {
        {"money", 10000},         {"gold", 0},           {"isGravity", 1},         {"currentPlayerMoto", 0},
        {"currentTrack", 0},      {"currentDate", 2025115}, {"firstdate", 2025115}, {"haseetfirstdate", 1},
        {"haslogsecondday", 0},   {"hasgetbonus", 0},    {"rewardvideo", 0},       {"hasrate", 0},
        {"hasshowmoregame", 0},   {"hascreatename", 0},  {"issoundon", 1},         {"ismusicon", 1},
        {"isnotification", 1},    {"hasmotonum", 1},     {"buycolornum", 0},       {"upgradenum", 0},
        {"completeraceNum", 0},   {"gamelength", 0},     {"raceGetmoney", 0},      {"bestspeed", 0},
        {"bestScore", 0},         {"goldCupnum", 0},     {"silverCupNum", 0},      {"bronzeCupNum", 0},
        {"ismotobuy0", 1},        {"ismotobuy9", 0},     {"motolevel0", 1},        {"motolevel9", 1},
        {"ismoto0upgrade", 0},    {"motocolorindex5", 0}, {"ismoto0colorbuy", 1},  {"ismoto4colorbuy", 0},
        {"islevelunlock0", 1},    {"islevelunlock39", 0}, {"levelrank1", 7},       {"levelrank40", 7},
        {"haspasstutorial0", 0},  {"haspasstutorial7", 0}, {"nextachievementget0", 0}, {"cangetachievement7", -1},
    };
    for (const auto& [key, value] : ints) {
        // The key must exist in its own right, because getInt would hide a missing one behind its
        // default; -99 matches none of the expected values.
        EXPECT_TRUE(kv->hasKey(key)) << key;
        EXPECT_EQ(kv->getInt(key, -99), value) << key;
    }
    EXPECT_EQ(kv->getString("playername"), "Player");
    EXPECT_EQ(kv->getString("moto0startUpgradeTime"), "0");
    EXPECT_EQ(kv->getString("moto9startUpgradeTime"), "0");
    EXPECT_EQ(kv->getString("level0topScore0"), "d,N/A,N/A");
    EXPECT_EQ(kv->getString("level39topScore2"), "d,N/A,N/A");
}

TEST_F(MainMenuStartTest, LaunchWaitEndsTheHostsStartUpScreenAndTheHostHoldsTheWallet) {
    auto host = std::make_shared<eng::ScriptedHost>();
    host->answer("internalGetLeftTime", HostValue{4000.f});  // 1 s of start-up screen left
    host->answer("internalGetMoneyAmounts", HostValue{std::int32_t{5000}});
    // A host amount of -1 must end up as 0 gold, and that 0 is also sent back to the host, as the
    // last check of this test shows.
    host->answer("internalGetGoldAmounts", HostValue{std::int32_t{-1}});
    eng::HostPlayerClass::get().setCurrentActivity(host);
    // 30 frames are 0.5 s, half of the launch wait, so the host's start-up screen must still be
    // up. The 40 frames run later bring the total to 70, about 1.17 s, which is past it.
    startMenu(30);
    EXPECT_NEAR(Platform::lanuchWaitTime, 1.f, 1e-5f);
    EXPECT_EQ(host->count("internalHideFeatureView"), 1);
    EXPECT_EQ(host->count("internalHideFakeLoading"), 0);
    EXPECT_FALSE(Platform::hasWaitFakeLoadingOver);
    EXPECT_EQ(GameData::currentMoney, 5000);
    EXPECT_EQ(GameData::currentGold, 0);

    engine->runFrames(40);
    EXPECT_TRUE(Platform::hasWaitFakeLoadingOver);
    // Held in a local so that the iterators below all belong to one list; the test needs the order
    // of the calls and not just their number.
    const auto methods = host->methods();
    auto hide = std::find(methods.begin(), methods.end(), "internalHideFakeLoading");
    ASSERT_NE(hide, methods.end());
    // Guards the next line, which would otherwise read past the end if hiding the screen were the
    // last call.
    ASSERT_NE(hide + 1, methods.end());
    EXPECT_EQ(*(hide + 1), "internalShowFullScreenSmall");

    eng::KeyValueStore::shared().flush();
    auto kv = readFile();
    // With a host bound the wallet is the host's: neither local key is ever written.
    EXPECT_FALSE(kv->hasKey("money"));
    EXPECT_FALSE(kv->hasKey("gold"));
    EXPECT_EQ(host->callsTo("internalSaveGoldAmounts").at(0).args, (eng::HostArgs{std::int32_t{0}}));
}

TEST_F(MainMenuStartTest, ANewDayResetsTheBonusAndTheVideoCount) {
    startMenu();
    GameData::setHasGetDailyBonus(true);
    GameData::setRewardVideoCount(5);
    // Writes the changes out before restartOn closes the store; the next start knows only what was
    // saved.
    GameData::saveData();

    restartOn(2025, 1, 15);  // same day: kept
    EXPECT_TRUE(GameData::hasGetDailyBonus);
    EXPECT_EQ(GameData::rewardVideoCount, 5);

    // One day on, the stamp goes from 2025115 to 2025116, which clears both daily values.
    restartOn(2025, 1, 16);
    EXPECT_FALSE(GameData::hasGetDailyBonus);
    EXPECT_EQ(GameData::rewardVideoCount, 0);
    auto kv = readFile();
    EXPECT_EQ(kv->getInt("currentDate"), 2025116);
    EXPECT_EQ(kv->getInt("hasgetbonus", -1), 0);
    EXPECT_EQ(kv->getInt("rewardvideo", -1), 0);
    EXPECT_EQ(kv->getInt("firstdate"), 2025115);  // the first day stays the first day
}

TEST_F(MainMenuStartTest, DatesThatShareADayStampAreTheSameDay) {
    // Replaces the date from SetUp. Month 1 with day 11 and month 11 with day 1 join to the same
    // digits, so the restart sees an unchanged stamp and keeps the bonus.
    LocalClock::setNowOverride(localNoon(2025, 1, 11));
    startMenu();
    GameData::setHasGetDailyBonus(true);
    GameData::saveData();
    restartOn(2025, 11, 1);  // both 2025111
    EXPECT_TRUE(GameData::hasGetDailyBonus);
}

TEST_F(MainMenuStartTest, SecondDayReportIsSentOnceOnALaterDay) {
    auto host = std::make_shared<eng::ScriptedHost>();
    eng::HostPlayerClass::get().setCurrentActivity(host);
    startMenu();
    EXPECT_EQ(host->count("flurryEvent_onLogLevelSecondDay"), 0);  // first day: no report
    // Level ids here count from 1. With levels 1 to 5 open the report carries 4, one below the
    // highest id.
    for (int id = 1; id <= 5; ++id) GameData::setIsLevelUnlock(id, true);
    GameData::setIsMotoBuy(1, true);
    GameData::setIsMotoBuy(2, true);
    // Bike 2 is the highest one bought, so the report is expected to name it together with its
    // level, 4.
    GameData::setMotoLevel(2, 4);
    GameData::saveData();

    // A second start on the first day is not yet a second day.
    restartOn(2025, 1, 15);
    EXPECT_EQ(host->count("flurryEvent_onLogLevelSecondDay"), 0);

    // Forgets the earlier calls, so the counts below cover only the next start.
    host->clearCalls();
    // Any later day will do, not just the next one. Its stamp, 202523, is a smaller number than
    // 2025115, so the size of the stamps cannot tell which day is later.
    restartOn(2025, 2, 3);
    ASSERT_EQ(host->count("flurryEvent_onLogLevelSecondDay"), 1);
    EXPECT_EQ(host->callsTo("flurryEvent_onLogLevelSecondDay")[0].args, (eng::HostArgs{std::int32_t{4}}));
    EXPECT_EQ(host->callsTo("flurryEvent_onLogMotoLevel")[0].args, (eng::HostArgs{std::int32_t{2}, std::int32_t{4}}));
    EXPECT_TRUE(GameData::hasLogSecondDayData);

    host->clearCalls();
    // The flag set by the first report was stored, so it survives the restart and stops a second
    // one.
    restartOn(2025, 2, 4);
    EXPECT_EQ(host->count("flurryEvent_onLogLevelSecondDay"), 0);
}

TEST_F(MainMenuStartTest, SecondDayReportWithEverythingUnlockedOrNothingOwned) {
    auto host = std::make_shared<eng::ScriptedHost>();
    eng::HostPlayerClass::get().setCurrentActivity(host);
    startMenu();
    // The upper end of the range: all 40 levels are open, so the report carries 39.
    for (int id = 1; id <= 40; ++id) GameData::setIsLevelUnlock(id, true);
    // Bike 0 is owned from the first run, so taking it away leaves none. The report then falls
    // back to bike 0 at level 1.
    GameData::setIsMotoBuy(0, false);
    GameData::saveData();
    host->clearCalls();
    restartOn(2025, 1, 20);
    EXPECT_EQ(host->callsTo("flurryEvent_onLogLevelSecondDay").at(0).args, (eng::HostArgs{std::int32_t{39}}));
    EXPECT_EQ(host->callsTo("flurryEvent_onLogMotoLevel").at(0).args, (eng::HostArgs{std::int32_t{0}, std::int32_t{1}}));
}

TEST_F(MainMenuStartTest, ReenteringTheMenuLoadsNothingTwiceAndKeepsTheDeviceClass) {
    startMenu();
    engine.reset();
    freshProcess();
    engine = std::make_unique<eng::Engine>(eng::EngineConfig{std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
    // Must be set before the scene loads, because the device class is judged while the menu
    // starts. 400 lies under the 500 limit.
    engine->systemInfo().systemMemoryMB = 400;
    registerMainMenuScene(*engine);
    engine->registerScene("Racing", [](eng::Engine& e) { e.createObject("track"); });
    engine->loadScene("MainMenu");
    engine->frame();
    EXPECT_FALSE(GlobalData::isGoodDevice);
    eng::Object* bridge = engine->find("Platform");
    ASSERT_NE(bridge, nullptr);

    // Written straight to the field, past the store. If coming back to the menu read the store
    // again, the saved 10000 would replace it.
    GameData::currentMoney = 1234;  // a change the store does not know yet
    // Enough memory for a good device now, yet the class must stay as first judged in this
    // process.
    engine->systemInfo().systemMemoryMB = 4096;
    engine->loadScene("Racing");
    // Runs the new scene for a frame before the menu is asked for again, so the menu is really
    // left in between.
    engine->frame();
    engine->loadScene("MainMenu");
    engine->runFrames(2);
    EXPECT_EQ(GameData::currentMoney, 1234);
    EXPECT_FALSE(GlobalData::isGoodDevice);
    EXPECT_EQ(engine->find("Platform"), bridge);
    EXPECT_EQ(Platform::instance->object().id(), bridge->id());
    int bridges = 0;
    // Destroyed objects may still be listed, so only live ones count. The returning menu must not
    // leave a second bridge beside the one that survived.
    for (eng::Object* o : engine->allObjects())
        if (!o->isDestroyed() && o->getComponent<Platform>()) ++bridges;
    EXPECT_EQ(bridges, 1);
}

TEST_F(MainMenuStartTest, TheMenuOpensHalfASecondAfterTheStartUpScreenEnds) {
    auto host = std::make_shared<eng::ScriptedHost>();
    host->answer("internalGetLeftTime", HostValue{4000.f});  // 1 s of start-up screen left
    eng::HostPlayerClass::get().setCurrentActivity(host);
    startMenu(3);
    // Races started from here on use the player's choices.
    EXPECT_FALSE(GameController::debugMode);
    EXPECT_EQ(GlobalData::gameState, static_cast<int>(GameState::Null));

    // 66 frames in total, or 1.1 s: past the 1 s wait but short of the 1.5 s at which the menu
    // opens.
    engine->runFrames(63);  // just past the launch wait: the start-up screen is gone, the menu not yet open
    EXPECT_TRUE(Platform::hasWaitFakeLoadingOver);
    EXPECT_EQ(GlobalData::gameState, static_cast<int>(GameState::Null));

    // 106 frames in total, about 1.77 s, so the half second after the wait is over as well.
    engine->runFrames(40);
    EXPECT_EQ(GlobalData::gameState, static_cast<int>(GameState::HomePage));
    // The first screen of the process: "back" leads home, never to the empty state.
    EXPECT_EQ(GlobalData::previousState, static_cast<int>(GameState::HomePage));
    ASSERT_NE(AudioController::instance, nullptr);
    // The enum value is the index into audioSources, so its order and the array's must stay in
    // step.
    EXPECT_TRUE(AudioController::instance->audioSources[static_cast<size_t>(AudioType::Menu)]->isPlaying());
}

TEST_F(MainMenuStartTest, ComingBackFromARaceReopensItsStateWithoutTouchingBack) {
    startMenu();
    // Sets by hand what a race would leave behind. Because the state is no longer Null, init has
    // to reopen it instead of going to the home page.
    GlobalData::gameState = static_cast<int>(GameState::SelectMoto);
    GlobalData::previousState = static_cast<int>(GameState::CareerUI);
    // The loading screen that brings the player back reaches the menu by the method's name.
    ASSERT_TRUE(MainMenuGameControl::instance->object().sendMessage("init"));
    EXPECT_EQ(GlobalData::gameState, static_cast<int>(GameState::SelectMoto));
    EXPECT_EQ(GlobalData::previousState, static_cast<int>(GameState::CareerUI));

    // setState remembers the state it leaves, here SelectMoto. With false as second argument it
    // changes the screen only: CareerUI is left for HomePage, yet back still leads to SelectMoto.
    MainMenuGameControl::setState(GameState::CareerUI);
    EXPECT_EQ(GlobalData::previousState, static_cast<int>(GameState::SelectMoto));
    MainMenuGameControl::setState(GameState::HomePage, false);
    EXPECT_EQ(GlobalData::previousState, static_cast<int>(GameState::SelectMoto));
    EXPECT_EQ(GlobalData::gameState, static_cast<int>(GameState::HomePage));
}

namespace {
// The menu scene as the windowed game dresses it: a camera and the garage set.
struct DressedMenu {
    // The pointers refer to components owned by the engine, so they are valid only as long as the
    // engine that built them.
    eng::Camera* camera = nullptr;
    Garage* garage = nullptr;
    MainMenuGameControl* control = nullptr;
};

DressedMenu buildDressedMenu(eng::Engine& e) {
    DressedMenu m;
    e.createObject("Platform")->addComponent<Platform>();
    eng::Object* cam = e.createObject("Main Camera");
    // The controller's mainCamera is not assigned here; the reflection test checks that it ends up
    // as this tagged camera.
    cam->setTag("MainCamera");
    m.camera = cam->addComponent<eng::Camera>();
    m.garage = e.createObject("garage")->addComponent<Garage>();
    m.control = e.createObject("MainMenuGameControl")->addComponent<MainMenuGameControl>();
    // Linked right after the component is added and before any frame runs, so the garage is known
    // when the controller starts.
    m.control->garage = m.garage;
    return m;
}
} // namespace

TEST_F(MainMenuStartTest, TheGarageReflectionIsOnlyBuiltOnAGoodDevice) {
    // An empty object is enough, because the test looks only at where the reflection hangs and how
    // it is placed.
    eng::Resources::registerPrefab(MainMenuGameControl::REFLECT_RESOURCE,
                                   [](eng::Object* parent) { return eng::createObject("Reflect", parent); });
    // One value on each side of the 500 limit. Each pass needs a fresh process and engine, because
    // the device class is judged once per process.
    for (int memoryMB : {4096, 400}) {
        engine.reset();
        freshProcess();
        engine = std::make_unique<eng::Engine>(eng::EngineConfig{std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
        engine->systemInfo().systemMemoryMB = memoryMB;
        DressedMenu m;
        // The lambda runs when the scene loads, so m holds real pointers only after that.
        engine->registerScene("MainMenu", [&m](eng::Engine& e) { m = buildDressedMenu(e); });
        engine->loadScene("MainMenu");
        engine->frame();
        const auto& children = m.garage->object().transform().children();
        if (memoryMB < 500) {
            EXPECT_TRUE(children.empty());
            continue;
        }
        // Must hold before children[0] is read.
        ASSERT_EQ(children.size(), 1u);
        // A y scale of -1 turns the copy upside down, and the offset puts it 1.4 below the garage,
        // as a mirror image in the floor would be.
        EXPECT_EQ(children[0]->localPosition(), (eng::Vec3{0.f, -1.4f, 0.f}));
        EXPECT_EQ(children[0]->localScale(), (eng::Vec3{1.f, -1.f, 1.f}));
        EXPECT_EQ(m.control->mainCamera, m.camera);
    }
}

TEST_F(MainMenuStartTest, TheCameraGlidesToTheRequestedViewAndStops) {
    engine = std::make_unique<eng::Engine>(eng::EngineConfig{std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
    DressedMenu m;
    engine->registerScene("MainMenu", [&m](eng::Engine& e) { m = buildDressedMenu(e); });
    engine->loadScene("MainMenu");
    engine->frame();
    // Set after the first frame, so that the start of the menu cannot overwrite them. The two
    // views are about 2.83 apart.
    m.control->cameraNormalPos = {0.f, 1.f, -5.f};
    m.control->cameraRefitPos = {2.f, 1.f, -3.f};
    m.camera->transform().setPosition(m.control->cameraNormalPos);

    // Raising this flag asks for the refit view; the controller clears it itself on arrival.
    // motoToLeft does the same for the way back to the normal view.
    m.control->motoToCenter = true;
    engine->frame();
    // The glide ramps in: the first frame does not move yet.
    EXPECT_EQ(m.camera->transform().position(), m.control->cameraNormalPos);
    float last = glm::length(m.control->cameraRefitPos - m.camera->transform().position());
    int frames = 0;
    // The limit of 600 frames, 10 s of game time, turns a glide that never ends into a failed
    // check instead of a hang.
    while (m.control->motoToCenter && frames++ < 600) {
        engine->frame();
        const float d = glm::length(m.control->cameraRefitPos - m.camera->transform().position());
        // The distance may stay the same for a frame but must never grow, which rules out
        // overshooting.
        EXPECT_LE(d, last);
        last = d;
    }
    EXPECT_FALSE(m.control->motoToCenter);
    // The glide ends close to its target and not exactly on it, so the check allows 0.1.
    EXPECT_LT(last, 0.1f);

    m.control->motoToLeft = true;
    for (int i = 0; i < 600 && m.control->motoToLeft; ++i) engine->frame();
    EXPECT_FALSE(m.control->motoToLeft);
    EXPECT_LT(glm::length(m.control->cameraNormalPos - m.camera->transform().position()), 0.1f);
}

// Hostile values left in the store by hand (sqlite3), each in a store of its own: what the game
// reads, what the menu's first start leaves in the file, and what a career race settled on top
// of it gives (level 1, finished 6th: a reward of 300, no cup, no unlock).
// GCC 12 wrongly reports a string copy in this test as overlapping (a known false positive of -Wrestrict).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
TEST_F(MainMenuStartTest, HostileStoredValuesReadClampAndSettleWithoutWrapping) {
    // One stored value and the three stages it is checked at: the field after the start, the file
    // after the start, and the field after a race.
    struct Case {
        const char* name;
        const char* key;
        const char* sql;                     // the stored value as SQL writes it
        // A function and not a value, because the field is read twice, once after the start and
        // once after the race.
        std::function<int()> field;
        int read;                            // the field after the start
        const char* stored;                  // the key in the file after the start, as sqlite prints it
        int settled;                         // the field after the race
    };
    const int MAX = std::numeric_limits<int>::max();
    // Amounts stop at the limits of int: 4294967297 would turn into 1 if cut to 32 bits, and
    // 2147483500 plus the reward of 300 would pass the maximum by 153. Negative money reads as 0
    // and settles at 300. Some values are corrected only in memory: bike 42 reads as 0 and 12.7
    // gold as 12, while the file keeps the original.
    const Case cases[] = {
        {"wide money", "money", "5000000000", [] { return GameData::currentMoney; }, MAX, "2147483647", MAX},
        {"negative money", "money", "-50", [] { return GameData::currentMoney; }, 0, "0", 300},
        {"money as text", "money", "'500'", [] { return GameData::currentMoney; }, 500, "500", 800},
        {"wide gold", "gold", "4294967297", [] { return GameData::currentGold; }, MAX, "2147483647", MAX},
        {"gold as a real", "gold", "12.7", [] { return GameData::currentGold; }, 12, "12.7", 12},
        {"wide best score", "bestScore", "2147483648", [] { return GameData::bestScore; }, MAX, "2147483647", MAX},
        {"money earned at the edge", "raceGetmoney", "2147483500", [] { return GameData::raceGetMoney; }, 2147483500,
         "2147483500", MAX},
        {"races at the edge", "completeraceNum", "2147483647", [] { return GameData::completeRaceNum; }, MAX,
         "2147483647", MAX},
        {"upgrade level past the top", "motolevel3", "9", [] { return GameData::motoLevel[3]; }, 6, "6", 6},
        {"current bike out of the table", "currentPlayerMoto", "42", [] { return GameData::currentPlayerMoto; }, 0, "42", 0},
        {"best rank 0", "levelrank1", "0", [] { return GameData::levelRank[0]; }, 7, "7", 6},
        {"reached tier 99", "cangetachievement2", "99", [] { return GameData::canGetAchievementIndex[2]; }, -1, "-1", -1},
        {"next tier -5", "nextachievementget3", "-5", [] { return GameData::nextAchievementGetIndex[3]; }, 0, "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::KeyValueStore::shared().close();
        std::filesystem::remove_all(dir);
        freshProcess();
        GameData::goldCupNum = 0;
        // Opened and closed once so that the file and its kv table exist before the raw insert
        // below. The game's store stays closed while sqlite writes the row.
        openStore();
        eng::KeyValueStore::shared().close();
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open((dir / "progress.db").c_str(), &db), SQLITE_OK);
            // The value is pasted in as SQL and not bound as text, so that a whole number, a real
            // and a quoted string each reach the column with their own type.
            const std::string sql = fmt::format("INSERT INTO kv VALUES ('{}', {})", c.key, c.sql);
            ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        openStore();
        startMenu();
        EXPECT_EQ(c.field(), c.read);
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open_v2((dir / "progress.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
            sqlite3_stmt* q = nullptr;
            // The cast lets one string comparison serve every storage type, and a real such as
            // 12.7 shows up unrounded.
            ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT CAST(value AS TEXT) FROM kv WHERE key = ?1", -1, &q, nullptr), SQLITE_OK);
            // SQLITE_STATIC means sqlite keeps the pointer without copying, which works because
            // the key outlives the statement.
            sqlite3_bind_text(q, 1, c.key, -1, SQLITE_STATIC);
            ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
            // The returned text belongs to the statement, so it has to be compared before
            // sqlite3_finalize.
            EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), c.stored);
            sqlite3_finalize(q);
            sqlite3_close(db);
        }
        // Level 1 was never finished: the 6th place must not unlock level 2.
        SettlementInput in;
        in.career = true;
        in.level = LevelStruct{1, 1, 0, 1, 3, 0, 0, 1000};
        in.rule = PlayMethod::Normal;
        // Slots 0 to 5 take places 1 to 6. The player is the one in slot 5, which has to agree
        // with playerSlot below, and so finishes sixth.
        for (int i = 0; i < 6; ++i) in.entrants[static_cast<size_t>(i)] = {"r" + std::to_string(i), 0, i == 5, i + 1, 60.f, 1000.f};
        in.playerSlot = 5;
        in.secondsPlayed = 61;
        SettlementResult out = RaceSettlement::settle(in);
        EXPECT_EQ(out.reward, 300);
        // Same field, now after the race: a best rank of 7 improves to 6, while values the race
        // does not touch stay as they were read.
        EXPECT_EQ(c.field(), c.settled);
        EXPECT_FALSE(GameData::isLevelUnlock[1]);
        // A sum past the top of int would come out negative, so this catches a wrap in the rows
        // that test some other field too.
        EXPECT_GE(GameData::currentMoney, 0) << "the wallet never wraps";
    }
}
#pragma GCC diagnostic pop
