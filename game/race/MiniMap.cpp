/*
 * Places a marker for each bike on a small copy of the track. init must run first: it binds the
 * reference points, bikes and markers and fits the scale and offset that setPointPos then applies
 * on every drawn frame. Knock-outs are read from the race controller, whose marker list is shared
 * here, not copied.
 */
#include "game/race/MiniMap.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/race/GameController.h"
#include "game/race/SceneLoader.h"

MiniMap* MiniMap::instance = nullptr;

void MiniMap::awake() { instance = this; }
void MiniMap::onDestroy() {
    if (instance == this) instance = nullptr;
}

void MiniMap::init() {
    // The reference points come with the track and minimap models.
    auto find = [](eng::Transform*& slot, const char* name) {
        if (!slot)
            if (eng::Object* o = eng::findObject(name)) slot = &o->transform();
    };
    find(miniMapPoint1, "miniMapPoint1");
    find(miniMapPoint2, "miniMapPoint2");
    find(mapPoint1, "mapPoint1");
    find(mapPoint2, "mapPoint2");
    GameController* gc = GameController::instance;
    if (gc) {
        miniPoint = &gc->miniPoint;
        // Marker 0 is the player's: it moves to the player's grid slot and follows that bike.
        int p = gc->playerLoadID;
        // With the player in slot 5, entries 0 and 5 trade places, so index i means the same slot
        // in markers, bikes and hasKnockOut.
        if (p > 0 && p < static_cast<int>(miniPoint->size())) std::swap((*miniPoint)[0], (*miniPoint)[static_cast<size_t>(p)]);
    }
    for (size_t i = 0; i < moto.size(); ++i) moto[i] = SceneLoader::aiMoto[i] ? &SceneLoader::aiMoto[i]->transform() : nullptr;
    if (miniPoint)
        for (eng::Transform* m : *miniPoint)
            if (m) m->object().setActive(true);
    if (miniMapPoint1 && miniMapPoint2 && mapPoint1 && mapPoint2) {
        float track = glm::length(mapPoint1->position() - mapPoint2->position());
        k = track > 1e-6f ? glm::length(miniMapPoint1->position() - miniMapPoint2->position()) / track : 1.f;
        // Solves mini = k * track + b at the first pair. With k 0.05, a track point at x 100 and
        // its map point at 503, b.x is 498, so a bike at x 140 shows at 505. There is no rotation,
        // so both models must face the same way.
        b = miniMapPoint1->position() - k * mapPoint1->position();
        b.y = 0.f;
    }
    setPointPos();
}

void MiniMap::setPointPos() {
    if (!miniPoint) return;
    GameController* gc = GameController::instance;
    for (size_t i = 0; i < miniPoint->size() && i < moto.size(); ++i) {
        eng::Transform* marker = (*miniPoint)[i];
        if (!marker) continue;
        bool out = gc && gc->hasKnockOut[i];
        if (!out && moto[i]) {
            eng::Vec3 p = k * moto[i]->position() + b;
            // The marker keeps its own height, so hills never move it vertically.
            p.y = marker->position().y;
            marker->setPosition(p);
        } else if (out && marker->object().activeSelf()) {
            marker->object().setActive(false);
        }
    }
}

// A slot still set in hasKnockOut loses its marker again at the next update.
void MiniMap::reset() {
    setPointPos();
    if (miniPoint)
        for (eng::Transform* m : *miniPoint)
            if (m) m->object().setActive(true);
}

void MiniMap::update() {
    GameController* gc = GameController::instance;
    if (!gc || !gc->loadAI) return;
    if (object().engine().systemInfo().graphicsDeviceAvailable) {
        setPointPos();
        return;
    }
    // Nothing draws the markers: they are not moved, but a knocked-out rider's still goes.
    if (!miniPoint) return;
    for (size_t i = 0; i < miniPoint->size() && i < moto.size(); ++i)
        if (eng::Transform* marker = (*miniPoint)[i]; marker && gc->hasKnockOut[i] && marker->object().activeSelf())
            marker->object().setActive(false);
}
