#pragma once
// Tyre marks laid on the road while the player brakes. A few mark slots (each a run-time mesh with
// its own renderer and material) are reused in turn, so old marks vanish as new ones are drawn.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace eng { class Object; }

class BrakeMark : public eng::Component {
public:
    static BrakeMark* instance;

    std::vector<eng::Object*> brakeMark;   // mark slots: MeshFilter + MeshRenderer each
    int currentMark = 0;
    float wheelWidth = 0.12f;
    float groundOffset = 0.02f;
    float markSectionLength = 0.5f;
    int markSectionCount = 0;
    bool hasInitMesh = false;
    std::vector<eng::Vec3> vertex;
    std::vector<int> trianglesIndex;
    std::vector<eng::Vec2> uvs;

    // Makes `count` slots under this object with a shared rubber-streak texture.
    void createSlots(int count);

    void initMesh();
    void addPoint(eng::Vec3 pos, eng::Vec3 sidewayDir);
    void updateMesh();
    void reset();
    void stopUpdate() { hasInitMesh = false; }

    void awake() override;
    void start() override;
    void onDestroy() override;
};
