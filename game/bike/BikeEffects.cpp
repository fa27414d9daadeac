/*
 * Assembles a root object whose manager receives the dust child by pointer, while the brake marks
 * form a second child that gets its sizes and slots here but is not handed to the manager.
 */
#include "game/bike/BikeEffects.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/bike/BrakeMark.h"
#include "game/bike/DustParticles.h"
#include "game/bike/FXManager.h"

eng::Object* BikeEffects::create(eng::Engine& engine) {
    eng::Object* root = engine.createObject("FXManager");
    auto* fx = root->addComponent<FXManager>();
    fx->dustParticle = engine.createObject("dustParticle", root)->addComponent<DustParticles>();
    auto* marks = engine.createObject("BrakeMark", root)->addComponent<BrakeMark>();
    marks->wheelWidth = 0.14f;
    marks->groundOffset = 0.02f;
    marks->markSectionLength = 0.5f;
    marks->createSlots(MARK_SLOTS);
    return root;
}
