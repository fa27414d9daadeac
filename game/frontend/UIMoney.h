#pragma once
// The money panel: a rewarded video that pays 100 money (credited by the host bridge); these
// videos count towards the day's video counter.
#include "game/frontend/UIWallet.h"

class UIMoney : public UIWallet {
public:
    static UIMoney* instance;
    static constexpr int VIDEO_REWARD = 100;

    // The prefab "UI/UIMoney".
    static eng::Object* create(eng::Object* parent);

    void playVideo() override;
    void awake() override;
    void onDestroy() override;
};
