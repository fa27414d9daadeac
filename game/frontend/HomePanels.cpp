#include "game/frontend/MenuPanels.h"

#include "engine/core/Resources.h"

void registerHomePanels() {
    static const bool done = [] {
        return true;
    }();
    (void)done;
}
