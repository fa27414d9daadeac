#pragma once
// The pre-race line-up: the six riders' flags and names and the track's name, shown while the
// loading screen finishes; two seconds after it reaches 100 % the race state becomes Play and
// the countdown starts.
#include "engine/core/Component.h"

#include <array>
#include <string>

class UIBikerShow : public eng::Component {
public:
    static UIBikerShow* instance;
    static const std::array<std::string, 9> trackNameStr;

    // Line-up content the panel's widgets draw.
    std::array<std::string, 6> flag;           // "UITexture/" + flag name; empty = hidden
    std::array<std::string, 6> bikerName;
    std::array<std::string, 6> flagTexture;    // the six loaded flags, by country index
    std::string countryName;                   // the track label
    bool shown = false;

    void init();
    void autoContinue();
    void continueGame();
    void hide();

    void awake() override;
    void onDestroy() override;
};
