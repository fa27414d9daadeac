/*
 * Checks scene switching: what a load destroys, what it keeps, and when the switch takes effect.
 * Two registered scenes build their objects through callbacks, and the static Marker counter shows
 * how many marked objects were destroyed. Outside a frame loadScene switches at once, during a
 * frame it waits for the end, and loadSceneAsync spreads the work over several frames.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {
struct Marker : Component {
    // Static so that the count outlives the components it counts. The tests share it, hence the
    // reset in SetUp.
    static int destroyed;
    void onDestroy() override { ++destroyed; }
};
int Marker::destroyed = 0;

struct SceneTest : ::testing::Test {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(0.1);
    Engine e{EngineConfig{clock, eng::PHYSICS_STEP}};
    void SetUp() override {
        Marker::destroyed = 0;
        e.registerScene("Menu", [](Engine& en) {
            en.createObject("menuRoot")->addComponent<Marker>();
            en.createObject("menuChild", en.find("menuRoot"));
        });
        e.registerScene("Race", [](Engine& en) { en.createObject("track")->addComponent<Marker>(); },
                        {"gameData/none-a", "gameData/none-b", "gameData/none-c"});
    }
};
} // namespace

TEST_F(SceneTest, LoadReplacesTheSceneAndKeepsSurvivors) {
    e.loadScene("Menu");
    Object* platform = e.createObject("Platform");
    platform->addComponent<Marker>();
    platform->dontDestroyOnLoad();
    // Never marked itself; it survives through its parent.
    Object* keptChild = e.createObject("keptChild", platform);
    EXPECT_TRUE(keptChild->survivesSceneLoad());

    e.loadScene("Race");
    EXPECT_EQ(e.activeSceneName(), "Race");
    EXPECT_EQ(e.find("menuRoot"), nullptr);
    EXPECT_EQ(e.find("menuChild"), nullptr);
    EXPECT_EQ(e.find("Platform"), platform);
    EXPECT_EQ(e.find("Platform/keptChild"), keptChild);
    EXPECT_NE(e.find("track"), nullptr);
    // Just the Marker on menuRoot: the one on Platform survived and the one on track is new.
    EXPECT_EQ(Marker::destroyed, 1);
}

TEST_F(SceneTest, LoadDuringAFrameWaitsForTheEndOfThatFrame) {
    struct Switcher : Component {
        bool sawOld = false;
        void update() override {
            // An immediate switch would free this component while its own update is running.
            object().engine().loadScene("Race");
            sawOld = object().engine().find("menuRoot") != nullptr;
        }
    };
    e.loadScene("Menu");
    auto* s = e.find("menuRoot")->addComponent<Switcher>();
    e.frame();
    (void)s;  // destroyed with the menu
    EXPECT_EQ(e.activeSceneName(), "Race");
    EXPECT_EQ(e.find("menuRoot"), nullptr);
}

TEST_F(SceneTest, UnknownSceneKeepsTheCurrentOneAndLogs) {
    LogCapture log;
    e.loadScene("Menu");
    e.loadScene("Nowhere");
    EXPECT_EQ(e.activeSceneName(), "Menu");
    EXPECT_TRUE(log.contains(LogLevel::Error, "Scene 'Nowhere' is not registered"));
    // An unknown name still gives a usable operation, already done, so callers that wait on it do
    // not hang.
    auto op = e.loadSceneAsync("Nowhere");
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(e.activeSceneName(), "Menu");
}

TEST_F(SceneTest, BackgroundLoadReportsProgressAndHoldsActivation) {
    e.loadScene("Menu");
    auto op = e.loadSceneAsync("Race");
    // Set before the first frame, so the load cannot activate the scene on its own.
    op->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        e.frame();
        progress.push_back(op->progress());
    }
    // Race lists three paths to load. One is handled per frame, and loading fills the range up to
    // 0.9, so each adds 0.9 / 3 = 0.3; that the files do not exist does not stop the progress.
    EXPECT_NEAR(progress[0], 0.3f, 1e-5);
    EXPECT_NEAR(progress[1], 0.6f, 1e-5);
    EXPECT_NEAR(progress.back(), 0.9f, 1e-5) << "held at 0.9 until activation is allowed";
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(e.activeSceneName(), "Menu");

    op->allowSceneActivation = true;
    // Allowing activation takes effect in the next frame, not at the assignment.
    e.frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.f);
    EXPECT_EQ(e.activeSceneName(), "Race");
    EXPECT_NE(e.find("track"), nullptr);
}
