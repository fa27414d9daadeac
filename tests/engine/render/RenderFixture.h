/*
 * Gives each test a fresh engine, an offscreen target and one tagged camera that clears to black,
 * with the global render settings reset before and after. Tests fill the scene through place() or
 * cube(), run a frame with draw() or engine->frame(), then read that frame's pixels and stats. The
 * offscreen renderer is built on the engine, so it is made after it and released before it.
 */
#pragma once
// A small scene drawn offscreen: an engine on a manual clock, a camera at the origin looking
// along +Z, and helpers to place meshes and read pixels back.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/gl/OffscreenRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

#include <gtest/gtest.h>

#include <memory>

class RenderFixture : public ::testing::Test {
protected:
    static constexpr int W = 96, H = 64;

    void SetUp() override {
        eng::RenderSettings::reset();
        engine = std::make_unique<eng::Engine>(eng::EngineConfig{std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
        offscreen = std::make_unique<eng::OffscreenRenderer>(*engine, W, H);
        // A failed ASSERT here returns from SetUp with camera still null; gtest then skips the
        // test body but still runs TearDown.
        ASSERT_TRUE(offscreen->ok()) << "no OpenGL context: run under xvfb-run";
        eng::Object* camObj = engine->createObject("Main Camera");
        camObj->setTag("MainCamera");
        camera = camObj->addComponent<eng::Camera>();
        camera->clearFlags = eng::CameraClearFlags::SolidColor;
        camera->backgroundColor = eng::Color::black();
    }
    void TearDown() override {
        offscreen.reset();
        engine.reset();
        eng::RenderSettings::reset();
    }

    eng::Object* place(eng::MeshPtr mesh, eng::MaterialPtr material, eng::Vec3 position, int layer = 0) {
        // The name is read before mesh is moved into the filter below; after that move the pointer
        // must not be used.
        eng::Object* o = engine->createObject(mesh->name);
        o->transform().setPosition(position);
        o->setLayer(layer);
        o->addComponent<eng::MeshFilter>()->mesh = std::move(mesh);
        o->addComponent<eng::MeshRenderer>()->setSharedMaterial(std::move(material));
        return o;
    }
    // The edge is 2 m, so a cube at z = 6 has its front face at z = 5.
    eng::Object* cube(eng::Color c, eng::Vec3 position, eng::ShaderKind kind = eng::ShaderKind::Unlit, int layer = 0) {
        return place(eng::Primitives::cube(eng::Vec3(2.f)), std::make_shared<eng::Material>(kind, c), position, layer);
    }
    // Every call runs a whole frame, updates included. EXPECT_COLOR_NEAR copies its argument once,
    // so draw() inside it costs one frame, not three.
    eng::Color draw(int x = W / 2, int y = H / 2) {
        engine->frame();
        return offscreen->pixel(x, y);
    }

    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<eng::OffscreenRenderer> offscreen;
    eng::Camera* camera = nullptr;
};

// Colours read back from 8-bit pixels.
#define EXPECT_COLOR_NEAR(actual, expected, tol)                                       \
    do {                                                                               \
        eng::Color a_ = (actual), e_ = (expected);                                     \
        EXPECT_NEAR(a_.r, e_.r, tol) << "red";                                         \
        EXPECT_NEAR(a_.g, e_.g, tol) << "green";                                       \
        EXPECT_NEAR(a_.b, e_.b, tol) << "blue";                                        \
    } while (0)
