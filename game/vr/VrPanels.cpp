/*
 * Registers the two dialogs' prefabs and their field names; the static initialiser runs the lambda
 * on the first call, so later calls register nothing again.
 */
#include "game/vr/VrPanels.h"

#include "engine/core/Resources.h"
#include "engine/ui/UINames.h"
#include "game/vr/UIVRHintWindow.h"
#include "game/vr/UIVRPopWindow.h"

void registerVrPanels() {
    static const bool done = [] {
        eng::Resources::registerPrefab("UI/UIVRHintWindow", UIVRHintWindow::create);
        eng::Resources::registerPrefab("UI/UIVRPopWindow", UIVRPopWindow::create);
        eng::UINames::declare("UIVRHintWindow", {"btOK", "btCancle"});
        eng::UINames::declare("UIVRPopWindow", {"btOK"});
        return true;
    }();
    (void)done;
}
