/*
 * Checks how Resources finds text files, prefabs and typed assets, and what it returns when there
 * is nothing to find. The content folder and the cache are static, so the fixture points them at a
 * temporary folder and afterwards restores the old folder and empties the cache.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace eng;

namespace {
struct ResourcesTest : ::testing::Test {
    std::filesystem::path dir;
    std::filesystem::path oldDir;
    void SetUp() override {
        oldDir = Resources::contentDir();
        dir = std::filesystem::temp_directory_path() / ("veldrane-res-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "gameData");
        std::ofstream(dir / "gameData" / "table.txt") << "a,b\n1,2\n";
        Resources::setContentDir(dir);
    }
    void TearDown() override {
        Resources::setContentDir(oldDir);
        Resources::clearCache();
        std::filesystem::remove_all(dir);
    }
};
struct Asset {
    std::string path;
};
} // namespace

TEST_F(ResourcesTest, TextAssetsByPathAndMissingOnesAreNullWithALogLine) {
    LogCapture log;
    auto text = Resources::loadText("gameData/table");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, "a,b\n1,2\n");
    EXPECT_FALSE(Resources::loadText("gameData/missing").has_value());
    EXPECT_TRUE(log.contains(LogLevel::Warning, "gameData/missing"));
    // Paths never leave the content folder.
    std::ofstream(dir.parent_path() / "outside.txt") << "secret";
    // The file does exist, so an empty result can only come from the path check. The absolute form
    // needs its own case because joining an absolute path to a folder with operator/ discards the
    // folder.
    EXPECT_FALSE(Resources::loadText("../outside").has_value());
    EXPECT_FALSE(Resources::loadText((dir.parent_path() / "outside").string()).has_value());
    std::filesystem::remove(dir.parent_path() / "outside.txt");
}

TEST_F(ResourcesTest, PrefabsAndTypedLoaders) {
    Engine e{EngineConfig{std::make_shared<ManualClock>(0.1), eng::PHYSICS_STEP}};
    // The factory receives no engine and uses the free createObject, so an Engine has to be alive
    // when instantiate calls it.
    Resources::registerPrefab("moto/test", [](Object* parent) { return createObject("bike", parent); });
    Object* holder = e.createObject("holder");
    Object* bike = Resources::instantiate("moto/test", holder);
    ASSERT_NE(bike, nullptr);
    EXPECT_EQ(bike->parent(), holder);
    LogCapture log;
    EXPECT_EQ(Resources::instantiate("moto/none"), nullptr);
    EXPECT_TRUE(log.contains("no prefab 'moto/none'"));

    int loads = 0;
    // Loaders are chosen by asset type, and the count shows how often a request gets past the
    // cache.
    Resources::registerLoader<Asset>([&](std::string_view p) -> std::shared_ptr<Asset> {
        ++loads;
        if (p == "bad") return nullptr;
        return std::make_shared<Asset>(Asset{std::string(p)});
    });
    auto a = Resources::load<Asset>("skyBox/1");
    auto b = Resources::load<Asset>("skyBox/1");
    ASSERT_TRUE(a);
    // Compares the shared pointers, so both requests must yield the same object and not just equal
    // contents.
    EXPECT_EQ(a, b) << "cached per path";
    EXPECT_EQ(loads, 1);
    // A null from the loader reaches the caller as null.
    EXPECT_EQ(Resources::load<Asset>("bad"), nullptr);
}
