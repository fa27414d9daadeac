#pragma once
// The showroom: puts the show model of the chosen bike on the garage's turntable, paints its body
// in the chosen colour (all body parts share one material, so a repaint is one property change)
// and dresses the menu's rider in the matching suit. One show model exists at a time.
#include "engine/core/Component.h"
#include "engine/render/Material.h"

#include <array>
#include <string>

namespace eng {
class Object;
class Transform;
} // namespace eng
class MotoShowPart;

class MotoShowManager : public eng::Component {
public:
    static MotoShowManager* instance;
    // Show-model names by bike id: the resource "motoForShow/" + name.
    static const std::array<std::string, 10> motoShowName;

    eng::Object* currentMoto = nullptr;
    MotoShowPart* motoPart = nullptr;
    // The body material that carries the paint: the showroom's own copy of the bike's material.
    eng::MaterialPtr currentMaterail;
    int currentShowMotoID = -1;
    // The turntable; when unset, the menu controller's garage provides it.
    eng::Transform* platform = nullptr;

    // Puts bike `motoID` on the turntable (nothing when it is already there).
    void showMoto(int motoID);
    void hideCurrentMoto();
    // Paints the body in GlobalData::currentColorIndex and dresses the rider to match.
    void refreshMotoColor();
    void loadMaterial();

    void awake() override;
    void onDestroy() override;

private:
    eng::Transform* turntable();
};
