/*
 * Runs the scene that stands between two others: it remembers a target scene name, switches to the
 * loading scene, and there loads the target in the background while a progress screen is kept up
 * to date. The target name and the progress are static, so they outlive the scene change; the load
 * handle and the screen state belong to the component. Control goes from loadLevel() to start(),
 * which prepares the screen and starts the load routine, while update() refreshes the numbers each
 * frame until the hand-off.
 */
#include "game/frontend/Loading.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "game/adplacement/DEZOverlayAds.h"
#include "game/gamedata/GameEnums.h"
#include "game/gamedata/GlobalData.h"
#include "game/host/Platform.h"

#include <algorithm>
#include <cmath>

std::string Loading::LoadingLevelName = "Loading";
std::string Loading::nextLevelName;
int Loading::progress = 0;
bool Loading::hasGet100 = false;
bool Loading::showTrack = false;

// Indexed by track ID, in step with trackTextureSize below: a track added or moved in one table
// must be changed at the same place in the other, and in the clamp in showTrackAndRule().
const std::array<std::string, 9> Loading::trackTextureName = {"mountain", "holland", "agt",      "indiana", "br01",
                                                             "br02",     "japan",   "malaysia", "italy"};
const std::array<std::array<int, 2>, 9> Loading::trackTextureSize = {{{426, 230}, {417, 191}, {333, 223}, {377, 211}, {371, 276},
                                                                     {307, 209}, {214, 184}, {287, 219}, {389, 179}}};
const std::array<std::string, 3> Loading::desStr = {"Obtain Top 3 to unlock the next level",
                                                    "Make sure you are not the last one at then end of timing",
                                                    "Arrive the Checkpoint before time up"};

void LoadingScreenState::showTrackAndRule() {
    // Keeps the index inside the nine-entry tables: an ID of -1 shows entry 0 and an ID of 12
    // shows entry 8.
    int id = std::clamp(GlobalData::currentTrackID, 0, 8);
    trackShown = true;
    trackTexture = "UITexture/" + Loading::trackTextureName[static_cast<size_t>(id)];
    trackWidth = Loading::trackTextureSize[static_cast<size_t>(id)][0];
    trackHeight = Loading::trackTextureSize[static_cast<size_t>(id)][1];
    if (GlobalData::currentRaceType == static_cast<int>(RaceType::Normal)) {
        descriptionShown = true;
        // Any other rule value leaves the text as it was.
        int rule = GlobalData::currentPlayMethod;
        // Rules count from 1 and the table from 0, so rule 3 picks desStr[2], the checkpoint text.
        if (rule >= 1 && rule <= 3) description = Loading::desStr[static_cast<size_t>(rule - 1)];
    } else {
        descriptionShown = false;
    }
}

void LoadingScreenState::hideTrackAndRule() {
    trackShown = false;
    descriptionShown = false;
}

void Loading::loadLevel(const std::string& nextLevel) {
    // Stored before the switch, because start() in the loading scene reads it to choose the screen
    // and the scene to load.
    nextLevelName = nextLevel;
    if (eng::Engine* e = eng::Engine::current()) e->loadScene(LoadingLevelName);
}

int Loading::shownProgress(double seconds) {
    // Takes the elapsed share of TotalSeconds and scales it to 90: 1.5 s gives 0.5 and so 45,
    // while 4 s is capped at 1 and gives 90. A negative time gives 0.
    double f = std::clamp(seconds / TotalSeconds, 0.0, 1.0) * HandoffProgress;
    return std::clamp(static_cast<int>(std::nearbyint(f)), 0, HandoffProgress);
}

void Loading::start() {
    if (nextLevelName != "MainMenu") {
        screen.showTrackAndRule();
        showTrack = true;
    } else {
        screen.hideTrackAndRule();
        showTrack = false;
    }
    Platform::hideFeatureView();
    hasGet100 = false;
    // The cache is emptied before the routine starts the next load, so that clearing cannot throw
    // out what that load brings in.
    eng::Resources::clearCache();
    startRoutine(loadSequence());
}

eng::Routine Loading::loadSequence() {
    DEZOverlayAds::ShowOverlayAd("overlay_loading");
    progress = 0;
    // Unscaled time is used here and in update(), so a slowed or stopped game clock does not
    // stretch the wait.
    loadStartTime = eng::Time::unscaledTime();
    eng::Engine* e = eng::Engine::current();
    asynOp = e ? e->loadSceneAsync(nextLevelName) : nullptr;
    // On failure the routine ends with asynOp null, so update() leaves the progress at 0 and the
    // overlay stays until onDestroy() hides it.
    if (!asynOp) {
        eng::Log::errorf("Loading: the scene \"{}\" cannot be loaded", nextLevelName);
        co_return;
    }
    // Held at once: a scene with nothing to preload would otherwise switch within this frame.
    asynOp->allowSceneActivation = false;
    // Both conditions must hold before the loop ends. A load ready after 1 s still waits until 3
    // s; one that needs 5 s runs on while the display rests at 90 from 3 s onwards.
    co_await eng::WaitFrame{};
    while (asynOp->progress() < 0.9f || eng::Time::unscaledTime() - loadStartTime < TotalSeconds) co_await eng::WaitFrame{};
    progress = std::clamp(static_cast<int>(std::nearbyint(asynOp->progress() * 100.f)), 0, HandoffProgress);
    DEZOverlayAds::HideOverlayAd("overlay_loading");
    // Stops update() from recomputing the progress from the clock, so the value set above stays
    // until the scene is replaced.
    handingOff = true;
    // The engine now finishes the load and replaces this scene (and this routine with it).
    asynOp->allowSceneActivation = true;
}

void Loading::update() {
    if (asynOp && !handingOff) progress = shownProgress(eng::Time::unscaledTime() - loadStartTime);
    // At the default 180 degrees per second the spinner makes a full turn in two seconds; the
    // minus sign sets its direction.
    screen.spinnerAngle -= rotateSpeed * eng::Time::deltaTime();
    screen.progressText = std::to_string(progress) + "%";
}

// Covers the ways out that skip the routine's own hide call, such as a failed load.
void Loading::onDestroy() { DEZOverlayAds::HideOverlayAd("overlay_loading"); }
