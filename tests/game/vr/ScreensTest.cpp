// The result panel's best score (only ever rising, damaged stored values read safely), its count
// and countdown; the loading screen both ways; the home page's dialogs into the ride.
#include "VrFixture.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "game/vr/UIVRHintWindow.h"
#include "game/vr/UIVRPopWindow.h"
#include "game/vr/VRLoading.h"
#include "game/vr/VRTriggerBox.h"
#include "game/vr/VrArt.h"

#include <sqlite3.h>

namespace {

using ScreensTest = VrFixture;

TEST_F(ScreensTest, TheBestScoreOnlyRisesAndCountsUpWithinTheFirstSecond) {
    struct Case {
        float run;
        int storedBest;
        int newBest;
    } cases[] = {{1234.7f, 1000, 1234}, {500.f, 1000, 1000}, {1000.f, 1000, 1000}, {12.f, -40, 12}, {0.f, -40, 0}};
    startRide();
    VRUIComplete* panel = game()->uicomplete;
    for (const Case& c : cases) {
        GameData::setBestScore(c.storedBest);
        GameData::saveData();
        eng::LogCapture log;
        game()->currentScore = c.run;
        panel->object().setActive(true);
        panel->show();
        EXPECT_EQ(GameData::bestScore, c.newBest) << "run " << c.run << " against " << c.storedBest;
        EXPECT_EQ(eng::KeyValueStore::shared().getInt(GameData::BEST_SCORE, -99), c.newBest);
        EXPECT_EQ(log.contains("negative"), c.storedBest < 0);
        const int from = std::max(0, c.storedBest);
        EXPECT_EQ(panel->bestLabel->text(), std::to_string(from));
        int last = from;
        for (int f = 0; f < 59; ++f) {
            engine->frame();
            const int shown = std::stoi(panel->bestLabel->text());
            EXPECT_GE(shown, last);
            EXPECT_LE(shown, c.newBest);
            last = shown;
        }
        engine->runFrames(3);
        EXPECT_EQ(panel->bestLabel->text(), std::to_string(c.newBest)) << "exact after a second";
        EXPECT_EQ(panel->scoreLabel->text(), std::to_string(static_cast<int>(c.run)));
        panel->cancelInvoke();
    }
}

TEST_F(ScreensTest, TheCountdownShowsFourToOneWhileThePanelSlidesIntoPlace) {
    startRide();
    VRUIComplete* panel = game()->uicomplete;
    panel->object().setActive(true);
    panel->show();
    EXPECT_EQ(panel->transform().localPosition().y, 480.f);
    engine->frame();
    EXPECT_EQ(panel->restartTime->text(), "4");
    seconds(1.f);
    EXPECT_EQ(panel->restartTime->text(), "3");
    EXPECT_EQ(panel->transform().localPosition().y, 0.f) << "slid down and stopped at 0";
    seconds(2.f);
    EXPECT_EQ(panel->restartTime->text(), "1");
}

TEST_F(ScreensTest, ABestScoreStoredBeyondThirtyTwoBitsSaturatesAndNeverFalls) {
    eng::KeyValueStore::shared().close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "progress.db").string().c_str(), &db), SQLITE_OK);
    // Whatever the table is called, the store's only table holds the key and the value.
    sqlite3_stmt* q = nullptr;
    std::string table;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table'", -1, &q, nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW)
        table = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    sqlite3_finalize(q);
    if (table.empty()) sqlite3_close(db);
    ASSERT_FALSE(table.empty());
    const std::string sql = "INSERT OR REPLACE INTO " + table + " VALUES ('bestScore', 8589934597)";
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK);
    eng::LogCapture log;
    ASSERT_TRUE(eng::KeyValueStore::shared().open(dir / "progress.db"));
    GameData::init();
    // Read at the top of the range with one warning, not wrapped to another number; a short
    // run afterwards cannot lower the stored best.
    EXPECT_TRUE(log.contains("outside the 32-bit range"));
    EXPECT_EQ(GameData::bestScore, 2147483647);
    EXPECT_EQ(VRUIComplete::settleBest(321.f), 2147483647);
}

TEST_F(ScreensTest, LoadingTheMainMenuHidesTheRidesDescriptionAndViewer) {
    VRLoading::loadLevel("MainMenu");
    engine->frame();
    VRLoading* l = engine->findObjectOfType<VRLoading>();
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->description->activeSelf());
    EXPECT_FALSE(l->vrCamera->activeSelf());
    ASSERT_TRUE(engine->runUntil([&] { return engine->activeSceneName() == "MainMenu"; }, 60 * 3));

    VRLoading::loadLevel("VRMode");
    engine->frame();
    l = engine->findObjectOfType<VRLoading>();
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->description->activeInHierarchy());
    EXPECT_TRUE(l->vrCamera->activeInHierarchy());
    seconds(0.5f);
    EXPECT_EQ(engine->activeSceneName(), "VRLoading") << "held up long enough to read";
    ASSERT_TRUE(engine->runUntil([&] { return engine->activeSceneName() == "VRMode"; }, 60 * 3));
    EXPECT_NE(VRGameController::instance, nullptr);
}

TEST_F(ScreensTest, TheDialogsPublishThemselvesAndTheHintLeadsIntoTheRide) {
    registerVrPanels();
    eng::Object* root = engine->createObject("root");
    eng::Object* hint = eng::Resources::instantiate("UI/UIVRHintWindow", root);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->name(), "UIVRHintWindow");
    ASSERT_NE(UIVRHintWindow::instance, nullptr);
    ASSERT_NE(UIVRHintWindow::instance->btOK, nullptr);
    EXPECT_EQ(UIVRHintWindow::instance->btCancle->object().name(), "btCancle");
    UIVRHintWindow::instance->btCancle->onClick();
    engine->frame();
    EXPECT_EQ(UIVRHintWindow::instance, nullptr) << "cancel closes it";

    eng::Object* pop = eng::Resources::instantiate("UI/UIVRPopWindow", root);
    ASSERT_NE(pop, nullptr);
    ASSERT_NE(UIVRPopWindow::instance, nullptr);
    UIVRPopWindow::instance->btOK->onClick();
    engine->frame();
    EXPECT_EQ(UIVRPopWindow::instance, nullptr);
    EXPECT_NE(engine->activeSceneName(), "VRLoading") << "the pop-up never leads into the ride";

    eng::Resources::instantiate("UI/UIVRHintWindow", root);
    UIVRHintWindow::instance->btOK->onClick();
    engine->frame();
    EXPECT_EQ(engine->activeSceneName(), "VRLoading");
    EXPECT_EQ(VRLoading::nextLevelName, "VRMode");
}

} // namespace

namespace {

TEST_F(ScreensTest, AMissingCarModelOrRoadTextureIsReportedAndStoodInFor) {
    startRide();
    eng::LogCapture log;
    eng::Object* car = VrArt::car(nullptr, "strayCar", "vrCar/notThere");
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(log.contains("car model 'vrCar/notThere' is missing"));
    EXPECT_TRUE(car->compareTag("AICar"));
    EXPECT_NE(car->getComponent<VRTriggerBox>(), nullptr) << "the stand-in still ends a ride on touch";
    EXPECT_NE(car->getComponentInChildren<eng::MeshRenderer>(), nullptr) << "and is drawn";

    eng::MaterialPtr road = VrArt::roadMaterial("vrTexture/notThere");
    EXPECT_TRUE(log.contains("texture 'vrTexture/notThere' is missing"));
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->mainTexture(), nullptr);
    EXPECT_LT(road->color().r, 0.5f) << "plain asphalt";

    log.clear();
    VrArt::car(nullptr, "realCar", "vrCar/car1");
    EXPECT_NE(VrArt::roadMaterial()->mainTexture(), nullptr);
    EXPECT_FALSE(log.contains("missing")) << "the shipped model and texture are found";
}

} // namespace
