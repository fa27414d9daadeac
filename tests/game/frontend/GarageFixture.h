#pragma once
// The garage, the career screen and the wallet panels opened in the real menu scene over a fresh
// store, and the store read back from its file.
#include "MenuTestFixture.h"

#include "engine/ui/UILabel.h"
#include "game/frontend/UIControlInMainMenu.h"
#include "game/frontend/UIPopWindow.h"
#include "game/frontend/UISelectMoto.h"
#include "game/gamedata/MotoData.h"

class GarageFixture : public MenuFixture {
protected:
    // A named player past the tutorial, in the garage.
    void openGarage() {
        if (!engine) startNamedPlayer();
        MainMenuGameControl::setState(GameState::SelectMoto);
        engine->runFrames(2);
        ASSERT_NE(UISelectMoto::instance, nullptr);
    }
    UISelectMoto& garage() const { return *UISelectMoto::instance; }

    // The store as a restarted game would find it: its file, opened afresh.
    int storedInt(const std::string& key, int fallback = -999) {
        GameData::saveData();
        eng::KeyValueStore file;
        if (!file.open(dir / "progress.db")) return fallback;
        return file.getInt(key, fallback);
    }
    std::string storedString(const std::string& key) {
        GameData::saveData();
        eng::KeyValueStore file;
        if (!file.open(dir / "progress.db")) return {};
        return file.getString(key);
    }

    // Stops the game and starts it again on the same data directory.
    void restart() {
        input.reset();
        engine.reset();
        freshProcess();
        startMenu();
    }

    static std::string text(const eng::UILabel* l) { return l ? l->text() : std::string("<none>"); }
    static bool shown(const eng::Object* o) { return o && o->activeInHierarchy(); }
    static bool shown(const eng::UIButton* b) { return b && b->object().activeInHierarchy(); }
    static bool enabled(const eng::UIButton* b) { return b && b->isEnabled(); }

    // Seconds of the wall clock since the fixture's noon, as the upgrade timers count them.
    void setClock(std::chrono::seconds sinceNoon) { LocalClock::setNowOverride(noon(2025, 3, 10) + sinceNoon); }
};
