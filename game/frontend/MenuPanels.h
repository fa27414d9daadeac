#pragma once
// The menu's panel prefabs ("UI/" + class name). Each group of screens registers its own once per
// process; the menu scene calls registerMenuPanels() before it opens its first panel.
#include "game/vr/VrPanels.h"  // registerVrPanels: UIVRHintWindow, UIVRPopWindow
void registerHomePanels();   // UIHomePage, UICreatePlayer, UIQuickStart, UIPublic, UIPopWindow
void registerGaragePanels(); // UICareerMode, UISelecteMoto (UISelectMoto), UIGold, UIMoney
void registerExtraPanels();  // UIDailyBonus, UIAchievement, UISetting, UIExit, UIRate, tutorial

inline void registerMenuPanels() {
    // First: the home page offers its head-mounted button only when these dialogs exist.
    registerVrPanels();
    registerHomePanels();
    registerGaragePanels();
    registerExtraPanels();
}
