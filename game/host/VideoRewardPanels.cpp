/*
 * Keeps one process-wide map from name to open panel; the pointers are not owned, so a panel must
 * close its entry before it dies.
 */
#include "game/host/VideoRewardPanels.h"

#include <map>

namespace {
std::map<std::string, VideoRewardPanel*>& panels() {
    static std::map<std::string, VideoRewardPanel*> p;
    return p;
}
} // namespace

void VideoRewardPanels::open(const std::string& panelName, VideoRewardPanel* panel) {
    if (panel) panels()[panelName] = panel;
}

void VideoRewardPanels::close(const std::string& panelName, VideoRewardPanel* panel) {
    auto it = panels().find(panelName);
    // A newer panel may have taken the name, and an older one's late close must not remove it.
    if (it != panels().end() && it->second == panel) panels().erase(it);
}

VideoRewardPanel* VideoRewardPanels::find(const std::string& panelName) {
    auto it = panels().find(panelName);
    return it == panels().end() ? nullptr : it->second;
}

void VideoRewardPanels::clear() { panels().clear(); }
