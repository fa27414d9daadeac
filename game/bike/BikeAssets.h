#pragma once
// The bikes' material and texture resources, made in code: "materials/motoNormalShader1…10"
// (body paint base), "materials/motoWheelShader1…10" (tyres and rims), "materials/boli"
// (windscreen glass), "materials/playerTex" (rider suit) and the five rider suit textures
// "playerTexture/player_01…05".
#include "engine/render/Material.h"

#include <string_view>

class BikeAssets {
public:
    // Registers the generated textures with the texture resources (idempotent).
    static void registerAll();
    // A bike material by resource path: one of ours, else whatever the resources hold (null and
    // a log line when neither has it).
    static eng::MaterialPtr material(std::string_view path);
};
