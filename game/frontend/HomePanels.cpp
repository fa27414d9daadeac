/*
 * Makes the home-side menu screens loadable by resource path and declares their widget names, once
 * per process. Most panels come from their own class's create function, but the connection note is
 * small enough to be built here and is registered in the same way. The circuit pictures are
 * registered before the panels, so the quick race's cards can find them.
 */
#include "game/frontend/MenuPanels.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/UINames.h"
#include "game/frontend/MenuLayout.h"
#include "game/frontend/UICreatePlayer.h"
#include "game/frontend/UIHomePage.h"
#include "game/frontend/UIPopWindow.h"
#include "game/frontend/UIPublic.h"
#include "game/frontend/UIQuickStart.h"
#include "game/tracks/TrackPictures.h"

namespace UB = eng::UIBuild;

namespace {
// The home page's "no connection" note, slid in over the bottom of the page for a few seconds.
eng::Object* buildConnectionHint(eng::Object* parent) {
    // Builds the note under the given parent and returns its top object, as the prefab registry
    // expects from a builder. Nothing here moves or times it; that is left to the code that shows
    // it.
    eng::Object* o = eng::createObject("uiHintConnection", parent);
    // The panel sits at the dialog depth minus 4 and the text at minus 2, so the text draws over
    // the panel while both stay below the dialogs' own depth.
    UB::roundedPanel(o, "back", {400, 56}, eng::Color(0.55f, 0.16f, 0.14f, 0.96f), eng::Color(0.36f, 0.09f, 0.08f, 0.96f), {0, 0},
                     MenuLayout::DEPTH_DIALOG - 4, 16);
    UB::label(o, "text", "No connection: the daily bonus needs the network", 17, UB::TEXT, {0, 0}, MenuLayout::DEPTH_DIALOG - 2, true);
    return o;
}
} // namespace

void registerHomePanels() {
    // Later calls skip the whole body, because it runs as the initialiser of a function-local
    // static.
    static const bool done = [] {
        // The quick race's cards show the circuits' pictures.
        TrackPictures::registerAll();
        eng::Resources::registerPrefab("UI/UIHomePage", UIHomePage::create);
        eng::Resources::registerPrefab("UI/UICreatePlayer", UICreatePlayer::create);
        eng::Resources::registerPrefab("UI/UIQuickStart", UIQuickStart::create);
        eng::Resources::registerPrefab("UI/UIPublic", UIPublic::create);
        eng::Resources::registerPrefab("UI/UIPopWindow", UIPopWindow::create);
        eng::Resources::registerPrefab("UI/UIHintConnection", buildConnectionHint);

        eng::UINames::declare("UIHomePage", {"btCareer", "btQuickGame", "btMoreGame", "btSetting", "btDailyBonus", "lockIcon",
                                             "unlockQuickGameHint", "uiHintMoreGame", "moreGameGlare", "uiHintConnection"});
        // The VR button's name is declared just where the mode is available. The answer is taken
        // on the first call and not asked again, so availability must be settled before this
        // function runs.
        if (UIHomePage::vrModeAvailable()) eng::UINames::declare("UIHomePage", {"btVRMode"});
        eng::UINames::declare("UICreatePlayer", {"inputField", "btCreate"});
        eng::UINames::declare("UIQuickStart", {"btTrack[9]", "scroll"});
        eng::UINames::declare("UIPublic", {"btAchievement", "btBack", "btGold", "btMoney", "moneyValue", "goldValue", "uiStateIcon",
                                           "careerIcon", "quickGameIcon", "selectMotoIcon", "storeIcon", "achievementIcon",
                                           "achievementHint"});
        eng::UINames::declare("UIPopWindow", {"btYes", "btNo", "btOK", "description", "title", "iconCoin", "iconMoney"});
        return true;
    }();
    (void)done;
}
