#pragma once
// The career screen's pictures, drawn in code and loadable by their resource paths: the nine
// track pictures "UITexture/citys/<name>", the three rule icons "UITexture/Normal", "KnockOut"
// and "TimeLimit", and the cups "UITexture/goldCup", "silverCup" and "bronzeCup".
class CareerArt {
public:
    // Registers the generated textures (idempotent).
    static void registerAll();
};
