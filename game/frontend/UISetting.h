#pragma once
// The settings dialog over the home page: sound effects, music and local notifications, each
// stored at once and taking effect at once. The sound and music switches slide their knob.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class Object;
class UIButton;
class UILabel;
} // namespace eng

class UISetting : public eng::Component {
public:
    static UISetting* instance;

    eng::UIButton* btClose = nullptr;
    eng::UIButton* btSoundSwitch = nullptr;
    eng::UIButton* btMusicSwitch = nullptr;
    eng::UIButton* btNotificationSwitch = nullptr;
    eng::UIButton* btOptions = nullptr;   // opens the desktop options screen
    eng::Object* noSoundIcon = nullptr;
    eng::Object* noMusicIcon = nullptr;
    eng::Object* notificationSelectedIcon = nullptr;
    eng::Object* soundSwitchBack = nullptr;
    eng::Object* musicSwitchBack = nullptr;
    eng::UILabel* soundSwitchLabel = nullptr;
    eng::UILabel* musicSwitchLabel = nullptr;
    // Knob positions; on and off lie on opposite sides of x = 0 at equal distance.
    eng::Vec3 onLocalPos{22.f, 0.f, 0.f};
    eng::Vec3 offLocalPos{-22.f, 0.f, 0.f};
    float switchMoveSpeed = 50.f;  // UI units per second
    bool playSoundAnim = false, playMusicAnim = false;
    float currentSoundSpeed = 0.f, currentMusicSpeed = 0.f;
    float soundMaxPosx = 0.f, musicMaxPosx = 0.f;

    // Builds the dialog's object, widgets and component under `parent` (the "UI/UISetting" prefab).
    static eng::Object* create(eng::Object* parent);

    void show();
    void hide();
    void refreshUI();
    void soundSwitch();
    void musicSwitch();
    void notificationSwitch();
    void openOptions();
    void close();

    void awake() override;
    void onDestroy() override;
    void update() override;

private:
    // Moves one knob a frame's way towards its target; false once it has arrived.
    static bool slide(eng::Object* knob, float speed, float target, float dt);
};
