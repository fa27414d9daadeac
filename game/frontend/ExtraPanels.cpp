/*
 * Makes the extra panels available by name: it registers a factory for each of six panels under
 * its resource path and declares the element names that go with them. No panel is built here,
 * since only the `create` functions are passed on.
 */
#include "game/frontend/MenuPanels.h"

#include "engine/core/Resources.h"
#include "engine/ui/UINames.h"
#include "game/frontend/UIAchievement.h"
#include "game/frontend/UIDailyBonus.h"
#include "game/frontend/UIExit.h"
#include "game/frontend/UIOptions.h"
#include "game/frontend/UIRate.h"
#include "game/frontend/UISetting.h"

void registerExtraPanels() {
    // The menu and the race scene both call this; the prefabs and names go in once per process.
    static const bool done = [] {
        eng::Resources::registerPrefab("UI/UIDailyBonus", UIDailyBonus::create);
        eng::Resources::registerPrefab("UI/UIAchievement", UIAchievement::create);
        eng::Resources::registerPrefab("UI/UISetting", UISetting::create);
        eng::Resources::registerPrefab("UI/UIExit", UIExit::create);
        eng::Resources::registerPrefab("UI/UIRate", UIRate::create);
        eng::Resources::registerPrefab("UI/UIOptions", UIOptions::create);
        // The names are plain strings, which the compiler cannot check against the panels' own
        // members. Renaming an element in a panel means changing its entry here by hand.
        eng::UINames::declare("UIDailyBonus", {"btGet[7]", "getIcon[7]", "daysIcon[7]", "bonusValueTXT[7]", "btClose"});
        eng::UINames::declare("UIAchievement", {"btGetBonus[8]", "description[8]", "progressTXT[8]", "bonusValueTXT[8]",
                                                "lockIcon[8]", "progress[8]"});
        eng::UINames::declare("UISetting", {"btClose", "btSoundSwitch", "btMusicSwitch", "btNotificationSwitch", "noSoundIcon",
                                            "noMusicIcon", "notificationSelectedIcon", "soundSwitchBack", "musicSwitchBack",
                                            "soundSwitchLabel", "musicSwitchLabel", "btOptions"});
        eng::UINames::declare("UIOptions", {"btClose", "masterVolume", "musicVolume", "effectsVolume", "masterVolumeValue",
                                            "musicVolumeValue", "effectsVolumeValue", "btFullscreen", "btWindowSize", "btQuality",
                                            "btCameraShake", "stickDeadZone", "triggerDeadZone", "stickDeadZoneValue",
                                            "triggerDeadZoneValue", "btKey[9]", "btResetKeys", "message"});
        eng::UINames::declare("UIExit", {"btYes", "btNo", "btMoreGame", "bottom", "title"});
        eng::UINames::declare("UIRate", {"btYes", "btNo"});
        // This one gets its names declared but no prefab in this function. The spelling is part of
        // the key, so it has to be used exactly as written.
        eng::UINames::declare("TurtorialManager", {"ojHighLight", "txtTouchToContinue"});
        // The value only serves to initialise the static. If a registration threw, the static
        // would stay uninitialised and the next call would run the whole list again.
        return true;
    }();
    (void)done;
}
