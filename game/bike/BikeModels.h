#pragma once
// The ten bike models "moto/moto1" … "moto/moto10", built in code: frame, fairing, tank, seat,
// windscreen, wheels on axles, steering head with fork and bars, swing arm, exhaust, the rider on
// it, the dust point, the "cameraLookTarget" child and the upright guard collider, with every
// component a race bike carries. Each model differs in its proportions, wheel sizes, fairing and
// trim, from the small trail bike (moto1) to the full-fairing racer (moto10).
namespace eng { class Object; }

class BikeModels {
public:
    static constexpr int COUNT = 10;
    // Registers the ten prefabs (idempotent).
    static void registerAll();
    // Builds model `index` (0-9) under `parent`; null for an unknown index.
    static eng::Object* build(int index, eng::Object* parent = nullptr);
};
