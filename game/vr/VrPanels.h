#pragma once
// The head-mounted ride's pieces that other scenes reach: the home page's two dialogs (prefabs
// "UI/UIVRHintWindow" and "UI/UIVRPopWindow" with their field names) and the ride's two scenes.
namespace eng {
class Engine;
}

void registerVrPanels();
// "VRLoading" and "VRMode".
void registerVrScenes(eng::Engine& engine);
