/*
 * Drives the UI by injecting pointer state into the static eng::Input and then running one engine
 * frame, so a step has been processed when its helper returns. A tap therefore takes two frames,
 * and moveTo calls between press and release make a drag.
 */
#pragma once
// An engine on a manual clock with input and one UI root on an 800 × 480 screen, and helpers to
// tap, press and drag with the mouse or a finger.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/UIDraw.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIScreen.h"

#include <gtest/gtest.h>

struct UIFixture : ::testing::Test {
    // Declaration order matters: the engine takes the clock, and the input system takes the
    // engine.
    std::shared_ptr<eng::ManualClock> clock = std::make_shared<eng::ManualClock>(1.0 / 60);
    eng::Engine engine{{clock, eng::PHYSICS_STEP}};
    eng::InputSystem input{engine};
    eng::UIRoot* root = nullptr;

    // Input outlives a single test, so it is cleared here and in the destructor. The screen size
    // is set while root is still null, so setScreen skips the layout.
    UIFixture() {
        eng::Input::reset();
        setScreen(800, 480);
        root = eng::UIBuild::root(engine);
    }
    ~UIFixture() override { eng::Input::reset(); }

    eng::Object* rootObject() { return &root->object(); }

    void setScreen(int w, int h) {
        engine.systemInfo().screenWidth = w;
        engine.systemInfo().screenHeight = h;
        eng::UIScreen::poll(engine);
        if (root) root->applyLayout();
    }

    eng::UIDrawList drawList() {
        eng::UIDrawList list;
        root->buildDrawList(list, eng::UIScreen::size());
        return list;
    }

    void press(eng::Vec2 p) {
        eng::Input::injectMousePosition(p);
        eng::Input::injectMouseButton(0, true);
        engine.frame();
    }
    void moveTo(eng::Vec2 p) {
        eng::Input::injectMousePosition(p);
        engine.frame();
    }
    void release(eng::Vec2 p) {
        eng::Input::injectMousePosition(p);
        eng::Input::injectMouseButton(0, false);
        engine.frame();
    }
    void tap(eng::Vec2 p) {
        press(p);
        release(p);
    }
};
