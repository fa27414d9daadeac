#include "game/frontend/UIGold.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/frontend/MenuLayout.h"
#include "game/host/Platform.h"

UIGold* UIGold::instance = nullptr;

eng::Object* UIGold::create(eng::Object* parent) {
    eng::Object* o = eng::createObject("UIGold", parent);
    build(*o->addComponent<UIGold>(), true);
    return o;
}

void UIGold::awake() {
    instance = this;
    VideoRewardPanels::open(VideoRewardPanels::GOLD, this);
}

void UIGold::onDestroy() {
    VideoRewardPanels::close(VideoRewardPanels::GOLD, this);
    if (instance == this) instance = nullptr;
}

void UIGold::playVideo() {
    MenuLayout::pressSound();
    // Gold videos do not count towards the day's counter: that one decides what the garage pays.
    Platform::playRewardVideo();
}
