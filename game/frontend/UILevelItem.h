#pragma once
// One card of the career list: the level's number, its track picture, the rule's icon and name,
// the best rank with its cup, and the lock with its two halves and glare while locked.
#include "engine/core/Component.h"

namespace eng {
class Object;
class UIButton;
class UILabel;
class UISprite;
class UITexture;
} // namespace eng

class UILevelItem : public eng::Component {
public:
    eng::UIButton* btTrack = nullptr;
    eng::UITexture* trackBackground = nullptr;
    eng::UITexture* raceIcon = nullptr;
    eng::UILabel* raceLabel = nullptr;
    eng::Object* rankObj = nullptr;
    eng::UILabel* rankNum = nullptr;
    eng::UITexture* cup = nullptr;
    eng::Object* lockIcon = nullptr;
    eng::Object* unlockUp = nullptr;
    eng::Object* unlockDown = nullptr;
    eng::UISprite* unlockGlare = nullptr;
    eng::UILabel* levelID = nullptr;
};
