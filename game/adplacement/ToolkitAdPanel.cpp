/*
 * Turns a panel's deactivation, destruction or dismissal into its hide step or its stored
 * callback, which is emptied before the call so it runs once.
 */
#include "game/adplacement/ToolkitAdPanel.h"

#include <utility>

void ToolkitAdPanel::onDisable() {
    if (_hiding || object().activeInHierarchy()) return;
    HideStep();
}

void ToolkitAdPanel::onDestroy() {
    if (showing) HideStep();
}

void ToolkitAdPanel::Dismiss(bool wasActive) {
    if (wasActive)
        object().setActive(false);  // runs the hide step
    else
        RunOnHide();
}

void ToolkitAdPanel::RunOnHide() {
    if (auto f = std::exchange(onHide, nullptr)) f();
}
