#pragma once
// The pause menu: resume, restart, back to the menu, and the choice between tilt and stick
// steering (stored at once).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <array>

class UIPause : public eng::Component {
public:
    static UIPause* instance;
    static bool isShowing;
    // Marker beside the chosen steering button: 0 tilt, 1 stick.
    std::array<eng::Vec3, 2> highLightPos{eng::Vec3(-120, -40, 0), eng::Vec3(120, -40, 0)};
    eng::Vec3 highLight{0.f};

    void show();
    void hide();
    void onResume();
    void onReset();
    void onMenu();
    // True picks tilt steering, false the stick.
    void setControl(bool tiltButton);

    void awake() override;
    void onDestroy() override;

private:
    void placeMarker();
};

// The pressed look of a plain button: normal colour and scale, the pressed colour while the
// pointer is down on it, and `isClick` once the pointer is released inside it.
class Button : public eng::Component {
public:
    bool isAccepetInput = true;
    eng::Color normalColor = eng::Color::fromBytes(128, 128, 128, 128);
    eng::Color activedColor = eng::Color::fromBytes(64, 64, 64, 128);
    bool canChangeColor = true;
    eng::Vec3 normalScale{1.f};
    bool isEnter = false, isClick = false, hasSetNormal = false, hasSetActive = false;
    eng::Color currentColor = normalColor;

    // Pointer events from the UI: down/up inside the button, entering and leaving it.
    void pointerDown();
    void pointerUp(bool inside);
    void pointerEnter(bool inside);

    void start() override;
    void update() override;
};
