#pragma once
// Makes a sprite glitter: after `startDelay` seconds it fades in and out endlessly, by
// `alphaChangeSpeed` alpha per second.
#include "engine/core/Component.h"

#include <string>

namespace eng {
class UISprite;
}

class UIGoldGlitterShare : public eng::Component {
public:
    float startDelay = 0.f;
    bool startShare = false;
    float alphaChangeSpeed = 1.f;
    float speed = 1.f;
    float t = 0.f;
    eng::UISprite* thisSprite = nullptr;

    void start() override;
    void update() override;
};
