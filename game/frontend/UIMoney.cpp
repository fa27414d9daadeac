/*
 * Builds the money panel on the shared wallet layout, registers it as the open MONEY panel from
 * awake() to onDestroy(), and starts its rewarded video.
 */
#include "game/frontend/UIMoney.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/frontend/MenuLayout.h"
#include "game/gamedata/GameData.h"
#include "game/host/Platform.h"

UIMoney* UIMoney::instance = nullptr;

eng::Object* UIMoney::create(eng::Object* parent) {
    eng::Object* o = eng::createObject("UIMoney", parent);
    build(*o->addComponent<UIMoney>(), false);
    return o;
}

void UIMoney::awake() {
    instance = this;
    VideoRewardPanels::open(VideoRewardPanels::MONEY, this);
}

void UIMoney::onDestroy() {
    VideoRewardPanels::close(VideoRewardPanels::MONEY, this);
    if (instance == this) instance = nullptr;
}

void UIMoney::playVideo() {
    MenuLayout::pressSound();
    Platform::playRewardVideo();
    // The counter rises with the press itself and is saved at once; no reward is paid in this
    // method.
    GameData::setRewardVideoCount(GameData::rewardVideoCount + 1);
    GameData::saveData();
}
