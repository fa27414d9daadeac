#pragma once
// Builds a race from the catalogues: the track model with its extra and detail models, the six
// bikes on the grid (the player's model in the player's slot), the sky, the ambient colour and
// the minimap; and decides who rides: the entrants' names and countries. The results stay in the
// static fields until the next race replaces them.
#include "game/gamedata/AiInfo.h"

#include <array>
#include <string>

namespace eng { class Object; }

class SceneLoader {
public:
    static eng::Object* playerMoto;
    static std::array<eng::Object*, 6> aiMoto;
    static eng::Object* currentTrack;
    static std::array<AiInfo, 6> aiInfo;
    static std::array<std::string, 6> nameList;

    // False (logged) when the track or a bike model cannot be built; the race cannot run then.
    static bool loadScene(int trackID, int playerMotoID, const std::array<int, 6>& aiMotoID, bool isGoodDevice);
    static bool loadTrack(int trackID);
    static void loadExtraCollider(int trackID);
    static void loadHighLoad(int trackID);
    static bool loadMoto(int playerMotoID, const std::array<int, 6>& aiMotoID, int trackID);
    static void generateAiInfo();
    static void loadSkyBox(int trackID);
    static void setSceneRenderColor(int trackID);
    static void loadMiniMap(int trackID);
    // Baked lighting of a track, for tracks that ship it; not part of loadScene. A named resource
    // that is missing leaves the scene's lighting as it was.
    static void loadLightMap(int trackID);
    static void loadLightProbes(int trackID);
    // Forgets the objects of the last race (its scene is gone).
    static void clear();

private:
    static void place(eng::Object* bike, int trackID, int slot);
};
