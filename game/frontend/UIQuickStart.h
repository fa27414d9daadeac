#pragma once
// The quick race's track choice: the nine circuits, each with its picture. A quick race is always
// one lap of a lap race on the chosen track.
#include "engine/core/Component.h"

#include <array>

namespace eng {
class Object;
class Transform;
class UIButton;
class UIRoot;
} // namespace eng

class UIQuickStart : public eng::Component {
public:
    static UIQuickStart* instance;

    std::array<eng::UIButton*, 9> btTrack{};
    eng::UIRoot* thisRoot = nullptr;
    eng::Transform* scroll = nullptr;

    // Builds the panel's object, widgets and component under `parent` (its "UI/UIQuickStart" prefab).
    static eng::Object* create(eng::Object* parent);

    void awake() override;
    void onDestroy() override;

    void show();
    void hide();
    // The pressed track button (UIButton::current) names the track.
    void selectTrack();
    void selectTrack(int trackID);
};
