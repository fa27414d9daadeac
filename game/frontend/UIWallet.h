#pragma once
// What the gold and the money panels share: a rewarded-video button over two backgrounds, one
// shown while a video can be watched and one while it cannot.
#include "engine/core/Component.h"
#include "game/host/VideoRewardPanels.h"

namespace eng {
class Object;
class UIButton;
} // namespace eng

class UIWallet : public eng::Component, public VideoRewardPanel {
public:
    eng::UIButton* btRewardVideo = nullptr;
    eng::Object* videoBack0 = nullptr;  // a video can be watched
    eng::Object* videoBack1 = nullptr;  // no video is ready
    eng::Object* noVideo = nullptr;     // said in the button's place when the host offers no videos

    void show();
    void hide();
    void enableControl();
    void disableControl() override;
    void refreshrewardVideoBt();
    virtual void playVideo() = 0;

    // Builds a wallet panel's frame and fields under `panel`: the currency's icon and colour, the
    // video's reward and the ways to earn more.
    static void build(UIWallet& wallet, bool gold);
};
