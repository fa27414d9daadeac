/*
 * Turns catalogue rows into scene objects and publishes them through static fields that the
 * cameras and the shadow read. loadScene runs the steps in order: the track and the bikes are
 * required and stop it with false, while the extra, detail, sky and minimap steps may come up
 * empty and the race still loads. Computer riders are built only if a GameController with loadAI
 * set exists beforehand. Each step looks its row up again by trackID, so it can also be called
 * alone.
 */
#include "game/race/SceneLoader.h"

#include "engine/render/Lightmaps.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/bike/AIControl.h"
#include "game/bike/MotorController.h"
#include "game/gamedata/BikerData.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/MotoData.h"
#include "game/gamedata/TrackData.h"
#include "game/race/GameController.h"

#include <algorithm>

eng::Object* SceneLoader::playerMoto = nullptr;
std::array<eng::Object*, 6> SceneLoader::aiMoto{};
eng::Object* SceneLoader::currentTrack = nullptr;
std::array<AiInfo, 6> SceneLoader::aiInfo{};
std::array<std::string, 6> SceneLoader::nameList{};

namespace {
// Gives the catalogue row, or null with a log entry for an ID outside the list (-1, or the list's
// size). Callers test the result before reading the row.
const TrackInfo* trackInfo(int trackID) {
    if (trackID < 0 || trackID >= static_cast<int>(TrackData::allTrack.size())) {
        eng::Log::errorf("SceneLoader: no track {}", trackID);
        return nullptr;
    }
    return &TrackData::allTrack[static_cast<size_t>(trackID)];
}

// Static colliders read their pose when they enter the world; the model was moved after its
// children were made, so make them read it again.
void syncColliders(eng::Object* root) {
    for (eng::Collider* c : root->getComponentsInChildren<eng::Collider>(true)) c->syncTransform();
}

// Null means the model could not be made; the caller decides whether that matters and logs it.
// Colliders are synchronised last because they must read the final pose.
eng::Object* instantiateAt(const std::string& path, eng::Vec3 pos, eng::Vec3 angle) {
    eng::Object* o = eng::Resources::instantiate(path);
    if (!o) return nullptr;
    o->transform().setPosition(pos);
    o->transform().setEulerAngles(angle);
    syncColliders(o);
    return o;
}
} // namespace

// Only the pointers are dropped, nothing is destroyed. aiInfo and nameList keep their values, so
// names and countries can still be read after the scene has gone.
void SceneLoader::clear() {
    playerMoto = nullptr;
    aiMoto.fill(nullptr);
    currentTrack = nullptr;
}

bool SceneLoader::loadScene(int trackID, int playerMotoID, const std::array<int, 6>& aiMotoID, bool isGoodDevice) {
    // The track comes first since nothing else makes sense without it. When a later step returns
    // false, the objects already made stay in the scene.
    if (!loadTrack(trackID)) return false;
    loadExtraCollider(trackID);
    if (isGoodDevice) loadHighLoad(trackID);
    if (!loadMoto(playerMotoID, aiMotoID, trackID)) return false;
    loadSkyBox(trackID);
    setSceneRenderColor(trackID);
    loadMiniMap(trackID);
    return true;
}

bool SceneLoader::loadTrack(int trackID) {
    eng::Log::error("loadTrack");
    currentTrack = nullptr;
    const TrackInfo* t = trackInfo(trackID);
    if (!t) return false;
    currentTrack = instantiateAt("track/" + t->name, t->pos, t->angle);
    if (!currentTrack) {
        eng::Log::errorf("SceneLoader: the track model \"track/{}\" is missing", t->name);
        return false;
    }
    return true;
}

void SceneLoader::loadExtraCollider(int trackID) {
    const TrackInfo* t = trackInfo(trackID);
    // The catalogue writes the text "null" for a track without this model; it is a string, not a
    // null pointer. The other optional resources use the same marker.
    if (!t || t->extraCollider == "null") return;
    if (!instantiateAt("track/" + t->extraCollider, eng::Vec3(0.f), eng::Vec3(0.f)))
        eng::Log::errorf("SceneLoader: the extra model \"track/{}\" is missing", t->extraCollider);
}

void SceneLoader::loadHighLoad(int trackID) {
    const TrackInfo* t = trackInfo(trackID);
    if (!t || t->highLoad == "null") return;
    if (!instantiateAt("track/" + t->highLoad, eng::Vec3(0.f), eng::Vec3(0.f)))
        eng::Log::errorf("SceneLoader: the detail model \"track/{}\" is missing", t->highLoad);
}

// Draws six different indices by throwing repeats away: after 4 and 9, another 4 is ignored and
// the loop draws again. BikerData::aiNameList must therefore hold at least six entries, or the
// loop cannot finish.
void SceneLoader::generateAiInfo() {
    const int n = static_cast<int>(BikerData::aiNameList.size());
    std::vector<int> drawn;
    while (drawn.size() < nameList.size()) {
        int i = eng::Random::range(0, n);
        if (std::find(drawn.begin(), drawn.end(), i) == drawn.end()) drawn.push_back(i);
    }
    for (size_t k = 0; k < nameList.size(); ++k) nameList[k] = BikerData::aiNameList[static_cast<size_t>(drawn[k])];
}

// Neither index is checked here; loadMoto has already validated the track and keeps the slot below
// 6. The pose goes to both the transform and the rigid body so that the two agree, and both
// velocities are zeroed so the bike stands still on the grid.
void SceneLoader::place(eng::Object* bike, int trackID, int slot) {
    const TrackInfo& t = TrackData::allTrack[static_cast<size_t>(trackID)];
    eng::Vec3 pos = t.motoPos[static_cast<size_t>(slot)], angle = t.motoAngle[static_cast<size_t>(slot)];
    bike->transform().setPosition(pos);
    bike->transform().setEulerAngles(angle);
    if (auto* rb = bike->getComponent<eng::RigidBody>()) {
        rb->setPosition(pos);
        rb->setRotation(eng::math::euler(angle));
        rb->setVelocity(eng::Vec3(0.f));
        rb->setAngularVelocity(eng::Vec3(0.f));
    }
}

bool SceneLoader::loadMoto(int playerMotoID, const std::array<int, 6>& aiMotoID, int trackID) {
    // Names, infos and pointers are renewed before the first bike is made, so slots that are not
    // filled below hold null and a blank AiInfo instead of the last race's entries.
    generateAiInfo();
    aiInfo.fill(AiInfo{});
    aiMoto.fill(nullptr);
    playerMoto = nullptr;
    const TrackInfo* t = trackInfo(trackID);
    if (!t) return false;
    // An ID outside the catalogue gives an empty path, which the callers treat like a missing
    // model.
    auto motoPath = [](int id) -> std::string {
        if (id < 0 || id >= static_cast<int>(MotoData::allMoto.size())) return {};
        return "moto/" + MotoData::allMoto[static_cast<size_t>(id)].name;
    };
    // The cap of 6 matches the fixed arrays, whatever motoNum says.
    for (int i = 0; i < t->motoNum && i < 6; ++i) {
        const size_t si = static_cast<size_t>(i);
        if (!t->isAI[si]) {
            std::string path = motoPath(playerMotoID);
            eng::Object* bike = path.empty() ? nullptr : eng::Resources::instantiate(path);
            if (!bike) {
                eng::Log::errorf("SceneLoader: no bike model for bike {}", playerMotoID);
                return false;
            }
            playerMoto = bike;
            // The player's bike is stored in aiMoto as well, so that array follows grid slots;
            // code walking it meets the player too, and null where a slot is empty.
            aiMoto[si] = bike;
            bike->setName("playerMoto");
            // SmoothFollow finds this layer by the same name to leave the bike out of the rear
            // view. The name must stay equal in both places, and the whole hierarchy needs it or
            // single parts would remain visible.
            bike->setLayerRecursively(eng::LayerMask::defineLayer("PlayerMoto"));
            // Player and computer riders draw from the same bike models, so the parts meant for a
            // computer rider are switched off on this one.
            if (auto* c = bike->getComponent<MotorController>()) c->isAI = false;
            if (auto* ai = bike->getComponent<AIControl>()) ai->setEnabled(false);
            place(bike, trackID, i);
            aiInfo[si].name = GameData::playerName;
            // Keeps a stale colour choice inside the list: with 4 riders, index 7 becomes 3 and -1
            // becomes 0. The list must not be empty.
            int colour = std::clamp(GlobalData::currentColorIndex, 0, static_cast<int>(BikerData::playerBiker.size()) - 1);
            eng::Log::error("BikerData.playerBiker[GlobalData.currentColorIndex=" + std::to_string(GlobalData::currentColorIndex));
            const Biker& b = BikerData::playerBiker[static_cast<size_t>(colour)];
            aiInfo[si].countryID = b.countryID;
            aiInfo[si].country = BikerData::countryName[static_cast<size_t>(std::clamp(b.countryID, 0, 5))];
        } else if (GameController::instance && GameController::instance->loadAI) {
            std::string path = motoPath(aiMotoID[si]);
            eng::Object* bike = path.empty() ? nullptr : eng::Resources::instantiate(path);
            if (!bike) {
                eng::Log::errorf("SceneLoader: no bike model for bike {}", aiMotoID[si]);
                return false;
            }
            aiMoto[si] = bike;
            bike->setName("AIMoto");
            place(bike, trackID, i);
            if (auto* ai = bike->getComponent<AIControl>()) ai->currentRoad = t->curRoad[si];
            // Names are indexed by slot, so the one drawn for the player's slot goes unused.
            // Countries are drawn separately for each bike and may repeat, unlike names.
            aiInfo[si].name = nameList[si];
            int c = eng::Random::range(0, 6);
            aiInfo[si].country = BikerData::countryName[static_cast<size_t>(c)];
            aiInfo[si].countryID = c;
        }
    }
    return true;
}

void SceneLoader::loadSkyBox(int trackID) {
    const TrackInfo* t = trackInfo(trackID);
    if (!t) return;
    eng::Object* sky = eng::findObject("sky");
    if (!sky) return;
    // Without a graphics device nobody sees the sky: its picture is not made.
    if (eng::Engine* e = eng::Engine::current(); !e || !e->systemInfo().graphicsDeviceAvailable) return;
    eng::TexturePtr tex = eng::Resources::load<eng::Texture>("skyBox/" + t->skyBoxName);
    // The picture goes into the shared material, so everything else drawn with that material
    // changes too.
    if (auto* r = sky->getComponent<eng::MeshRenderer>(); r && r->sharedMaterial()) r->sharedMaterial()->setMainTexture(tex);
}

void SceneLoader::setSceneRenderColor(int trackID) {
    const TrackInfo* t = trackInfo(trackID);
    if (t) eng::RenderSettings::current().ambientLight = t->renderColor;
}

void SceneLoader::loadMiniMap(int trackID) {
    const TrackInfo* t = trackInfo(trackID);
    if (!t || t->miniMapName == "null") return;
    if (!instantiateAt("miniMap/" + t->miniMapName, t->mapPos, t->mapAngle))
        eng::Log::errorf("SceneLoader: the minimap \"miniMap/{}\" is missing", t->miniMapName);
}

// A track marked "null" clears the baked map and installs one blank entry, so the last track's
// lighting does not carry over. That differs from a named map that fails to load, which returns
// before anything is touched.
void SceneLoader::loadLightMap(int trackID) {
    const TrackInfo* t = trackInfo(trackID);
    if (!t) return;
    eng::LightmapData entry;
    if (t->lightMapName != "null") {
        entry.lightmapColor = eng::Resources::load<eng::Texture>("lightMap/" + t->lightMapName);
        if (!entry.lightmapColor) return;
    } else if (eng::LightmapData* current = eng::LightmapSettings::first()) {
        current->lightmapColor = nullptr;
    }
    eng::LightmapSettings::setLightmaps({entry});
}

void SceneLoader::loadLightProbes(int trackID) {
    const TrackInfo* t = trackInfo(trackID);
    if (!t) return;
    // Here too the marker removes the current probes, while a failed load keeps them.
    if (t->lightProbes == "null") {
        eng::LightmapSettings::setLightProbes(nullptr);
        return;
    }
    auto probes = eng::Resources::load<eng::LightProbes>("lightMap/" + t->lightProbes);
    if (probes) eng::LightmapSettings::setLightProbes(std::move(probes));
}
