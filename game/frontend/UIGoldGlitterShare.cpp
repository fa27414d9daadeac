/*
 * Swings a sprite's alpha between 0 and 1, starting once the delayed call from start() sets
 * startShare.
 */
#include "game/frontend/UIGoldGlitterShare.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/UISprite.h"

void UIGoldGlitterShare::start() {
    thisSprite = object().getComponent<eng::UISprite>();
    if (thisSprite) thisSprite->setAlpha(t);
    invoke("startGlitter", startDelay, [this] { startShare = true; });
}

void UIGoldGlitterShare::update() {
    if (!startShare) return;
    const float dt = eng::Engine::current() ? eng::Engine::current()->time().deltaTime() : 0.f;
    t += speed * dt;
    // Clamping before the turn keeps a long frame from leaving t outside 0 to 1.
    if (t >= 1.f) {
        t = 1.f;
        speed = -alphaChangeSpeed;
    } else if (t <= 0.f) {
        t = 0.f;
        speed = alphaChangeSpeed;
    }
    if (thisSprite) thisSprite->setAlpha(t);
}
