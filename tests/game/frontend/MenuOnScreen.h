#pragma once
// The menu drawn offscreen at the window size a layout test is given: the engine, input and an
// offscreen renderer of that size, the menu scene loaded and its first screen open, and the
// screen-rectangle checks the layout tests share. With VELDRANE_LAYOUT_SHOTS=DIR set, savePicture
// writes the frame there as a PNG to look at.
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/gl/OffscreenRenderer.h"
#include "game/frontend/MainMenuScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace layout {
// Half a design unit of slack: edges that touch are neither outside nor overlapping.
inline bool inside(const eng::Rect& r, float w, float h) {
    const float slack = 0.5f;
    return r.x >= -slack && r.y >= -slack && r.x + r.width <= w + slack && r.y + r.height <= h + slack;
}

inline bool overlap(const eng::Rect& a, const eng::Rect& b) {
    const float slack = 0.5f;
    return a.x + slack < b.x + b.width && b.x + slack < a.x + a.width && a.y + slack < b.y + b.height && b.y + slack < a.y + a.height;
}
} // namespace layout

template <class Base>
class MenuOnScreen : public Base, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void startOnScreen() {
        const auto [w, h] = this->GetParam();
        this->engine = std::make_unique<eng::Engine>(eng::EngineConfig{std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
        this->input = std::make_unique<eng::InputSystem>(*this->engine);
        offscreen = std::make_unique<eng::OffscreenRenderer>(*this->engine, w, h);
        ASSERT_TRUE(offscreen->ok());
        registerMainMenuScene(*this->engine);
        this->engine->loadScene("MainMenu");
        this->engine->runFrames(60);
    }
    void TearDown() override {
        offscreen.reset();
        Base::TearDown();
    }

    std::string sizeName() const {
        const auto [w, h] = this->GetParam();
        return std::to_string(w) + "x" + std::to_string(h);
    }
    void savePicture(const std::string& screen) {
        if (const char* dir = std::getenv("VELDRANE_LAYOUT_SHOTS"))
            offscreen->savePNG(std::filesystem::path(dir) / (screen + "-" + sizeName() + ".png"));
    }

    std::unique_ptr<eng::OffscreenRenderer> offscreen;
};
