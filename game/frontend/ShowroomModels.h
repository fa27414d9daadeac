#pragma once
// The showroom's models, built in code: the ten show bikes "motoForShow/motoShow1" … "motoShow10"
// (the race bikes' shapes without their physics, with a MotoShowPart) and the standing rider of
// the menu. build() also puts the turntable's rider and showroom components into a scene.
namespace eng {
class Object;
}
class Garage;

class ShowroomModels {
public:
    // Registers the ten show-model prefabs (idempotent).
    static void registerAll();
    // The standing rider figure, in suit 0, named "playerInMenu" with its PlayerControlInMenu.
    static eng::Object* buildRider(eng::Object* parent);
    // The showroom of a menu scene: a MotoShowManager object, the turntable's MotoShowPlatform on
    // the garage's motoShowPlatform and the rider beside it.
    static void build(Garage& garage);
};
