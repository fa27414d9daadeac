#include "game/frontend/MenuPanels.h"

#include "engine/core/Resources.h"

void registerGaragePanels() {
    static const bool done = [] {
        return true;
    }();
    (void)done;
}
