/*
 * Makes the garage-side menu screens loadable by resource path and declares the widget names that
 * belong to them. The art and model registrations run first, then each panel's create function is
 * tied to its path, then the names are declared under the panel's class name. The work runs once
 * per process, however often the function is called.
 */
#include "game/frontend/MenuPanels.h"

#include "engine/core/Resources.h"
#include "engine/ui/UINames.h"
#include "game/frontend/CareerArt.h"
#include "game/frontend/ShowroomModels.h"
#include "game/frontend/UICareerMode.h"
#include "game/frontend/UIGold.h"
#include "game/frontend/UIMoney.h"
#include "game/frontend/UISelectMoto.h"

void registerGaragePanels() {
    // The lambda initialises a function-local static, so its body runs on the first call and is
    // skipped on later ones. New registrations must go inside it to keep that guarantee.
    static const bool done = [] {
        CareerArt::registerAll();
        ShowroomModels::registerAll();
        eng::Resources::registerPrefab("UI/UICareerMode", UICareerMode::create);
        // The garage's resource keeps its historical spelling.
        eng::Resources::registerPrefab("UI/UISelecteMoto", UISelectMoto::create);
        eng::Resources::registerPrefab("UI/UIGold", UIGold::create);
        eng::Resources::registerPrefab("UI/UIMoney", UIMoney::create);

        eng::UINames::declare("UICareerMode", {"btTrack[40]", "scrollView", "grid", "summaryText"});
        // The key here is the class name, while the resource path above has an extra "e". They are
        // separate strings, so changing one does not carry over to the other.
        eng::UINames::declare("UISelectMoto",
                              {"btStart", "btUpgrade", "btNext", "btPrevious", "btBuy", "btFinish", "btRewardVideo", "btColor[5]",
                               "btBuyColor", "motoName", "motoBuyValue", "motoUpgradeCostTXT", "finishCostTXT", "upgradeTime",
                               "speedValue", "speedTimeValue", "brakeDisValue", "nextGain", "progressBarSpeed", "progressBarSpeedTime",
                               "progressBarBrakeDis", "progressBarSpeedLevelUp", "progressBarSpeedTimeLevelUp",
                               "progressBarBrakeDisLevelUp", "showLevels", "showLevelItem[5]", "motoBack", "unlockObj", "unlock1",
                               "unlock2", "unlockGlare", "upgradeGlare", "hintUpgradePrevious", "hintUnlockQuick", "videoBack0",
                               "videoBack1", "videoBack2", "videoBack3", "highLight", "shadow[10]", "colorHighLight"});
        eng::UINames::declare("UIGold", {"btRewardVideo", "videoBack0", "videoBack1"});
        eng::UINames::declare("UIMoney", {"btRewardVideo", "videoBack0", "videoBack1"});
        return true;
    }();
    (void)done;
}
