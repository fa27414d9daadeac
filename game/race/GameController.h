#pragma once
// Runs one race in the "Racing" scene: builds the track and the six bikes through SceneLoader,
// configures them, balances the computer riders' torque, prepares the rule, counts down, ranks
// the entrants every frame, advances the rule's clock and ends the race. It owns every change of
// GlobalData::gameState during a race and the chase camera's switches.
//
// Per-bike arrays are indexed by grid slot (the "load index"); the player sits in playerLoadID.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/gamedata/GameEnums.h"
#include "game/gamedata/LevelStruct.h"
#include "game/race/ResponseCurve.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace eng {
class Camera;
class Object;
class Transform;
class AudioSource;
} // namespace eng

class MotorController;
class SmoothFollow;
class SmoothLookat;

class GameController : public eng::Component {
public:
    static constexpr int SLOT_COUNT = 6;

    // The race of this scene; null outside a race.
    static GameController* instance;
    // True until the main menu starts: the race scene was opened directly (development runs).
    static bool debugMode;
    // The career level whose difficulty and knock-out interval a quick race borrows (set from the
    // command line's --level; level ID 0: none, a quick race rides at difficulty 3).
    static LevelStruct quickRaceLevel;
    // Races finished since the last interstitial.
    static int endCount;
    // Real time since start-up when this race scene started (play-time counting).
    static double startTime;

    // Scene references, found or set when the scene is built.
    eng::Camera* mainCamera = nullptr;
    SmoothFollow* cameraFollow = nullptr;
    SmoothLookat* cameraLookat = nullptr;
    eng::Object* thisRoot = nullptr;          // the race UI root
    eng::AudioSource* engineAudio = nullptr;  // stopped on pause; taken by the player's bike
    eng::Transform* uiCamera = nullptr;       // the second camera, placed from the track table
    eng::Object* speedEffect = nullptr;
    std::vector<eng::Transform*> miniPoint;   // minimap markers, one per slot

    int trackID = 0;
    int playerMotoID = 0;
    int playerLoadID = 5;
    std::array<int, SLOT_COUNT> aiMotoID{};

    bool startRace = false;
    int startRaceTime = 3;
    ResponseCurve gravityControlCurve = ResponseCurve::linear();
    ResponseCurve joyControlCurve = ResponseCurve::linear();
    bool loadAI = true;
    int trackIDForDebug = 0;
    int playerMotoIDForDebug = 0;
    bool hasComplete = false;
    // Development switch: the bikes ride the track without a race (lap measuring runs). When set,
    // the bike physics does not hold the bikes on the grid.
    bool testTrackLength = false;

    std::array<float, SLOT_COUNT> hasPassPoint{};
    std::array<int, SLOT_COUNT> rank{1, 1, 1, 1, 1, 1};

    float knockOutTime = 10.f;
    float knockOutLeftTime = 10.f;
    float knockOutPassedTime = 0.f;
    int nextKnockOutRank = 6;
    std::array<bool, SLOT_COUNT> hasKnockOut{};

    float timeTrailTimeLeft = 60.f;
    float levelTime = 0.f;
    bool isSwitchVision = false;
    MotorController* playerMoto = nullptr;
    int difficulty = 1;
    std::array<float, 3> aiTorqueRatio{1.2f, 1.1f, 1.0f};
    std::vector<int> colorIndex;
    int aiID = 0;
    bool isDetectSpeed = false;
    float aiTorque = 0.f;
    float aiMaxSpeed = 0.f;
    float timeRewardInTimeTrail = 0.f;
    std::array<float, 4> timeExtraAddAtCount{10.f, 8.f, 8.f, 8.f};
    std::array<float, 3> timeExtraAddWithDifficult{12.f, 8.f, 5.f};
    std::array<MotorController*, SLOT_COUNT> motoCtrl{};
    std::array<eng::Transform*, SLOT_COUNT> motoTransform{};
    std::array<bool, SLOT_COUNT> hasAddFloatPart{};
    bool isFailed = false;

    // The only way a race changes GlobalData::gameState.
    void setState(GameState state);
    int getMotoRank(int motoLoadID) const;
    // Ranking progress of a slot: waypoints passed since the start, plus a fraction on ties.
    float getAIPassePoint(int motoLoadID) const;
    void startCountTime();
    void reset();
    void enableCameraControl();
    void disableCameraControl(eng::Transform* player);
    void enableCameraShake(eng::Transform* player);
    void setToBlackScreen();
    void setToNormalScreen();
    void showRate();
    void ForceQuickFinishWin();

    // Scheduled steps (run by name after a delay).
    void countTime();
    void hideCountTime();
    void setAiTorqueNormal();
    void showCompleteUI();

    // Ranking, public for the HUD and the tests.
    void motoRank();
    void getPassedPoint();
    float getPassedPointFloatPart(int slot) const;
    // Refines tied progress values and assigns ranks from them. `fraction(slot)` is the progress
    // towards the next waypoint; exposed on its own so the tie rule can be checked without bikes.
    static void rankFromProgress(std::array<float, SLOT_COUNT>& progress, std::array<bool, SLOT_COUNT>& hasFraction,
                                 const std::function<float(int)>& fraction, std::array<int, SLOT_COUNT>& ranks);

    // AI colours: the four colours other than the player's, the neighbour colour twice.
    static std::vector<int> makeAiColors(int playerColor);
    // The AI bike model of a career level: levels 1-4 ride bike 0, ... 37-40 bike 9.
    static int generateAIid(int levelID);

    // The time-trial clock, prepared at start (full) and on a restart (reusing the computed values).
    void prepareTimeTrail(bool full);
    // Seconds a checkpoint adds at the given checkpoint index.
    float timeTrailBonus(int checkpointIndex) const;

    // Lifecycle.
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void onApplicationFocus(bool hasFocus) override;

    // One frame of the rule's clock (after the start signal), and one knock-out interval's end.
    void stepRule(float dt);
    void knockOutStep();

private:
    void configureBikes();
    void balanceAiTorque();
    void changeLastTwoAITorque();
    void prepareRule();
    int slotCount() const;
};
