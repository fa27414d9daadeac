#pragma once
// The ten bike models "moto/moto1" … "moto/moto10", built in code: frame, fairing, tank, seat,
// windscreen, wheels on axles, steering head with fork and bars, swing arm, exhaust, the rider on
// it, the dust point, the "cameraLookTarget" child and the upright guard collider, with every
// component a race bike carries. Each model differs in its proportions, wheel sizes, fairing and
// trim, from the small trail bike (moto1) to the full-fairing racer (moto10).
#include <vector>

namespace eng { class Object; }

class BikeModels {
public:
    // The parts of a model the paint and the show materials go on.
    struct Parts {
        std::vector<eng::Object*> body;   // the painted body parts
        eng::Object* windscreen = nullptr;
        std::vector<eng::Object*> wheels;
    };

    static constexpr int COUNT = 10;
    // Registers the ten prefabs (idempotent).
    static void registerAll();
    // Builds model `index` (0-9) under `parent`; null for an unknown index.
    static eng::Object* build(int index, eng::Object* parent = nullptr);
    // Model `index` as it stands in a showroom: the same shape with no rider, physics or race
    // components; `parts` receives its painted parts.
    static eng::Object* buildShow(int index, eng::Object* parent, Parts& parts);
};
