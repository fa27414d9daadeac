#pragma once
// The results screen: the player's rank with the cup or the lose mark, the race's top three, the
// reward and the player's time and distance counting up, the wallet, track and rule; it runs the
// race's settlement when shown. Retry goes back through the garage, next to the career or
// quick-race screen.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/raceui/RaceSettlement.h"

#include <array>
#include <string>

class MotorController;
namespace eng { class Object; }

class UIComplete : public eng::Component {
public:
    static UIComplete* instance;
    static const std::array<std::string, 9> trackNameStr;

    float aiGetTerminalSpeed = 30.f;
    // Where the win confetti falls from, on the results panel (UI units from its centre).
    eng::Vec3 winParticlePosition{0.f, 0.f, 0.f};
    eng::Vec3 winParticleAngles{0.f, 0.f, 0.f};
    eng::Object* winParticle = nullptr;
    SettlementResult result;
    // Labels.
    std::string moneyValue, goldValue, distanceValue = "0m", timeValue = "00:00:00", rewardMoney = "0", trackName, playMethod;
    bool buttonsEnabled = false, buttonsVisible = true;
    bool isChangeNumValue = false;
    float tempMoney = 0, tempDis = 0, tempTime = 0;
    int wantedRewardMoney = 0;
    bool resultAdReady = false, resultAdRequested = false, continueDelayAfterInterstitial = false;

    void show();
    void hide();
    void enableControl();
    void disableControl();
    void onRetry();
    void onNextRace();

    // Adds to a lap-race entrant's time the rest of its lap at the assumed speed (unfinished only).
    static void calculateScore(MotorController& c, float terminalSpeed);

    void awake() override;
    void onDestroy() override;
    void update() override;

private:
    float _countStarted = -1.f;
    float _playerTime = 0, _playerDistance = 0;
};
