#pragma once
// The race's optional effects, built on demand by resource path: the player's blob shadow
// ("gameResources/motoShadow"), the dust and brake-mark manager ("gameResources/FXManager"), the
// speed streaks in front of the chase camera ("gameResources/Effect_Speed") and the confetti of a
// won cup on the results screen ("gameResources/Particle_win"). The race controller and the results screen create them on
// good devices only.
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <vector>

// Streaks that rush past the camera. The chase camera shrinks the effect as the bike speeds up
// (1.2 at a standstill, 0.48 at top speed), which pulls the streaks in from beyond the screen's
// edges; they fade in as they come, so a slow bike shows none.
class SpeedLines : public eng::Component {
public:
    static constexpr int STREAKS = 28;
    float scrollSpeed = 3.f;   // texture lengths per second
    float maxAlpha = 0.45f;

    // How strongly the streaks show at a given uniform scale of the effect (0 … 1).
    static float visibilityForScale(float scale);
    float alpha() const { return _alpha; }

    void awake() override;
    void update() override;

private:
    eng::MaterialPtr _material;
    float _alpha = 0.f;
};

// The confetti of a won cup, drawn on the results screen: gold, white and orange flakes that
// flutter down over the panel, spinning, and start again at the top. It runs on unscaled time so
// it keeps falling whatever the race's clock does; the results view puts it on its panel.
class WinConfetti : public eng::Component {
public:
    static constexpr int PIECES = 48;
    float width = 600.f, top = 230.f, bottom = -230.f;   // UI units around the object

    void start() override;
    void update() override;
    int pieceCount() const { return static_cast<int>(_pieces.size()); }

private:
    struct Piece {
        eng::Object* sprite = nullptr;
        float x = 0, y = 0, fall = 0, sway = 0, phase = 0, spin = 0, angle = 0;
    };
    void respawn(Piece& p, bool anywhere);
    float next();
    std::vector<Piece> _pieces;
    unsigned _seed = 20261u;
};

void registerRaceEffects();
