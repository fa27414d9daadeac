#pragma once
// The desktop options screen, opened from the settings dialog: volumes, window, quality, camera
// shake, gamepad dead zones and the race's keys. Every change takes effect at once and is written
// to the options file (a slider's when it is let go or the screen closes).
#include "engine/core/Component.h"
#include "engine/platform/DesktopOptions.h"

#include <array>
#include <string>

namespace eng {
class Object;
class UIButton;
class UILabel;
class UISlider;
} // namespace eng

class UIOptions : public eng::Component {
public:
    static UIOptions* instance;

    eng::UIButton* btClose = nullptr;
    eng::UISlider* masterVolume = nullptr;
    eng::UISlider* musicVolume = nullptr;
    eng::UISlider* effectsVolume = nullptr;
    eng::UILabel* masterVolumeValue = nullptr;
    eng::UILabel* musicVolumeValue = nullptr;
    eng::UILabel* effectsVolumeValue = nullptr;
    eng::UIButton* btFullscreen = nullptr;
    eng::UIButton* btWindowSize = nullptr;
    eng::UIButton* btQuality = nullptr;
    eng::UIButton* btCameraShake = nullptr;
    eng::UISlider* stickDeadZone = nullptr;
    eng::UISlider* triggerDeadZone = nullptr;
    eng::UILabel* stickDeadZoneValue = nullptr;
    eng::UILabel* triggerDeadZoneValue = nullptr;
    std::array<eng::UIButton*, eng::RACE_ACTION_COUNT> btKey{};
    eng::UIButton* btResetKeys = nullptr;
    eng::UILabel* message = nullptr;

    // The window sizes the size button steps through (the file may hold any other).
    static constexpr std::array<std::array<int, 2>, 5> WINDOW_SIZES{{{1280, 720}, {1600, 900}, {1920, 1080}, {1024, 768}, {2560, 1080}}};

    // Builds the screen's object, widgets and component under `parent` (the "UI/UIOptions" prefab).
    static eng::Object* create(eng::Object* parent);
    // Opens the screen over the settings dialog (a second call shows the open one again).
    static void open();

    void show();
    void hide();
    void close();
    void refreshUI();

    void switchFullscreen();
    void nextWindowSize();
    void nextQuality();
    void switchCameraShake();
    // Waits for the next key, which becomes the action's only key (refused when another action
    // has it; Escape gives up, except for the pause action, which may take it).
    void startRebind(eng::RaceAction action);
    void resetKeys();
    // The back key: closes the screen, unless a rebind is waiting for its key.
    void onBack();
    bool isWaitingForKey() const { return _rebinding >= 0; }
    // What a waiting rebind does with a pressed key (the screen calls it from update; tests too).
    void keyPressed(eng::Key key);

    void awake() override;
    void onDestroy() override;
    void update() override;

private:
    void sliderMoved(const std::string& field);
    void changed();   // applies and saves
    int _rebinding = -1;
    long long _rebindFrame = -1;   // the key that ends a rebind must not also press a button
    bool _unsaved = false;
    bool _refreshing = false;
};
