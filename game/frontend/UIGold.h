#pragma once
// The gold panel: a rewarded video that pays 1 gold (credited by the host bridge).
#include "game/frontend/UIWallet.h"

class UIGold : public UIWallet {
public:
    static UIGold* instance;
    static constexpr int VIDEO_REWARD = 1;

    // The prefab "UI/UIGold".
    static eng::Object* create(eng::Object* parent);

    void playVideo() override;
    void awake() override;
    void onDestroy() override;
};
