#pragma once
// The dialog in which a new player names the rider, typed on the keyboard.
#include "engine/core/Component.h"

#include <string>

namespace eng {
class Object;
class UIButton;
class UIInput;
} // namespace eng

class UICreatePlayer : public eng::Component {
public:
    static UICreatePlayer* instance;
    static inline const std::string DEFAULT_NAME = "Player";
    // Longest name kept, in characters; longer input is cut there.
    static constexpr int MAX_NAME_LENGTH = 16;

    eng::UIInput* inputField = nullptr;
    eng::UIButton* btCreate = nullptr;

    // Builds the panel's object, widgets and component under `parent` (its "UI/UICreatePlayer" prefab).
    static eng::Object* create(eng::Object* parent);

    void awake() override;
    void onDestroy() override;

    void show();
    void hide();
    void createPlayer();

    // The name stored for what was typed: control characters removed and the text cut at
    // MAX_NAME_LENGTH characters (each with a log line); blank or empty gives DEFAULT_NAME.
    // Blanks around other characters are kept as typed.
    static std::string nameFrom(const std::string& typed);
    // The same cleaning without the default: what the field keeps while the player types.
    static std::string sanitize(const std::string& typed);

private:
    bool _created = false;  // Return in the field and the button may both ask in one frame
};
