#pragma once
// Small components that the track models carry.
#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace eng { class Transform; }

// A flat tree card that turns about the vertical to face the main camera.
class TreeLookCamera : public eng::Component {
public:
    eng::Transform* mainCamera = nullptr;
    void start() override;
    void update() override;
};

enum class SeaType { WaterAGT = 0, SeaAGT = 1, SeaMala = 2 };

// Picks the sea's material when created: the animated seas on good devices, one flat colour on
// the others.
class SeaMaterial : public eng::Component {
public:
    SeaType currentSea = SeaType::WaterAGT;
    void awake() override;
    // Applies the material of currentSea (again, after the field is changed).
    void apply();
    // The material path for a sea type and device class.
    static const char* materialFor(SeaType sea, bool goodDevice);
};

// Scrolls its renderer's shared material along -u, so the chevrons on the direction boards run.
class ArrowUVOffset : public eng::Component {
public:
    void update() override;
};
