/*
 * Creates the single shared hook table, empty, on first use.
 */
#include "game/host/PlatformHooks.h"

PlatformHooks& PlatformHooks::get() {
    static PlatformHooks hooks;
    return hooks;
}
