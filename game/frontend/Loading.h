#pragma once
// The loading scene "Loading": loads the next scene in the background behind a progress screen,
// holding it until the load is ready and at least TotalSeconds have passed, with the shown
// progress rising evenly to HandoffProgress. Loading::loadLevel is the one way the game moves
// between the menu and a race.
#include "engine/core/Component.h"

#include <array>
#include <memory>
#include <string>

namespace eng { class AsyncOperation; }

// What the loading screens show; the screen widgets read it every frame.
struct LoadingScreenState {
    std::string progressText = "0%";
    float spinnerAngle = 0.f;          // degrees about z
    bool trackShown = false;
    std::string trackTexture;          // "UITexture/" + name
    int trackWidth = 0, trackHeight = 0;
    bool descriptionShown = false;
    std::string description;

    // Shows the current track's picture and, for a career race, the rule text (quick race: none).
    void showTrackAndRule();
    void hideTrackAndRule();
};

class Loading : public eng::Component {
public:
    static std::string LoadingLevelName;
    static std::string nextLevelName;
    static int progress;
    static bool hasGet100;
    static bool showTrack;
    static constexpr float TotalSeconds = 3.0f;
    static constexpr int HandoffProgress = 90;

    static const std::array<std::string, 9> trackTextureName;
    static const std::array<std::array<int, 2>, 9> trackTextureSize;
    static const std::array<std::string, 3> desStr;

    std::shared_ptr<eng::AsyncOperation> asynOp;
    LoadingScreenState screen;
    float rotateSpeed = 180.f;
    double loadStartTime = 0;
    bool handingOff = false;

    static void loadLevel(const std::string& nextLevel);
    // Progress shown t seconds into the load: evenly to 90 over TotalSeconds, halves to even.
    static int shownProgress(double seconds);

    void start() override;
    void update() override;
    void onDestroy() override;

private:
    eng::Routine loadSequence();
};
