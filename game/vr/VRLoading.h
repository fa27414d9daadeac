#pragma once
// The loading screen between the main menu and the ride, both ways. It starts loading the next
// scene in the background as it opens and turns its spinner until the new scene takes over.
#include "engine/core/Component.h"

#include <memory>
#include <string>

namespace eng {
class AsyncOperation;
class Object;
class UILabel;
} // namespace eng

class VRLoading : public eng::Component {
public:
    static const std::string LoadingLevelName;
    static std::string nextLevelName;
    static int progress;
    // The screen stays up at least this long so the player can read it.
    static constexpr float MIN_SECONDS = 1.2f;

    eng::Object* circleSprite = nullptr;
    float rotateSpeed = 240.f;
    eng::Object* description = nullptr;
    eng::Object* vrCamera = nullptr;
    eng::UILabel* progressLabel = nullptr;
    std::shared_ptr<eng::AsyncOperation> asynOp;

    static void loadLevel(const std::string& nextLevel);

    void start() override;
    void update() override;

private:
    float _shown = 0.f;
};
