#pragma once
// The exit dialog over the home page: quit, stay, or the host's list of more games. When the host
// has its full-screen ad ready the dialog's groups move aside to make room for it.
#include "engine/core/Component.h"

namespace eng {
class Object;
class UIButton;
} // namespace eng

class UIExit : public eng::Component {
public:
    static UIExit* instance;
    eng::UIButton* btYes = nullptr;
    eng::UIButton* btNo = nullptr;
    eng::UIButton* btMoreGame = nullptr;
    eng::Object* bottom = nullptr;
    eng::Object* title = nullptr;
    // Anchors of the two layouts: without the ad (1) and around it (2).
    eng::Object* pos1Bottom = nullptr;
    eng::Object* pos1Title = nullptr;
    eng::Object* pos2Bottom = nullptr;
    eng::Object* pos2Title = nullptr;

    // Builds the dialog's object, widgets and component under `parent` (the "UI/UIExit" prefab).
    static eng::Object* create(eng::Object* parent);

    void show();
    void hide();
    void refreshLayout(bool willShowAds);
    void onPlatfomFullScreenSmallClosed();
    void quitGame();
    void hideExit();
    void showMoreGame();

    void awake() override;
    void onDestroy() override;
};
