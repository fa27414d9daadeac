// The race HUD drawn offscreen on the window shapes players use, from 4:3 to 21:9: every control
// and read-out pinned to its edge or corner lies wholly inside the window, none overlaps another
// or the minimap, each one really reaches the pixels, and the minimap keeps its proportions.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/gl/OffscreenRenderer.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIWidget.h"
#include "game/gamedata/GlobalData.h"
#include "game/bike/UIJoyStick.h"
#include "game/host/DeviceUtil.h"
#include "game/host/UICameraAdjust.h"
#include "game/race/MiniMapViewport.h"
#include "game/raceui/HudView.h"
#include "game/raceui/UIComplete.h"
#include "game/raceui/UIPause.h"
#include "game/raceui/UIPlay.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Screen {
    int w, h;
};

class HudLayout : public ::testing::TestWithParam<Screen> {};

bool overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_P(HudLayout, CornersStayInsideTheWindowApartAndDrawn) {
    const Screen s = GetParam();
    eng::Engine engine({std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP});
    eng::OffscreenRenderer offscreen(engine, s.w, s.h);
    ASSERT_TRUE(offscreen.ok()) << "no OpenGL context: run under xvfb-run";
    // A magenta backdrop no HUD element uses, so a drawn element shows as "not magenta".
    auto* cam = engine.createObject("Main Camera")->addComponent<eng::Camera>();
    cam->clearFlags = eng::CameraClearFlags::SolidColor;
    cam->backgroundColor = eng::Color(1, 0, 1, 1);
    eng::Object* mapCam = engine.createObject("UICamera");
    auto* map = mapCam->addComponent<eng::Camera>();
    map->depth = 1.f;
    map->clearFlags = eng::CameraClearFlags::SolidColor;
    map->backgroundColor = eng::Color(0, 1, 1, 1);
    map->cullingMask = 0;
    mapCam->addComponent<MiniMapViewport>();
    mapCam->addComponent<UICameraAdjust>();

    GlobalData::isGravityControl = false;  // the stick shows: the widest bottom-left group
    eng::Object* ui = engine.createObject("UIRoot");
    engine.createObject("UIPlay", ui)->addComponent<UIPlay>()->show();
    ui->addComponent<HudView>();
    engine.runFrames(3);

    const char* names[] = {"infoPlate", "speedPlate", "clock", "btPause", "btAddSpeed", "btReduceSpeed", "btSwitchVision",
                           "steerHint"};
    std::vector<std::pair<std::string, eng::Rect>> rects;
    for (const char* n : names) {
        eng::Object* o = eng::findObject(n);
        ASSERT_NE(o, nullptr) << n;
        auto* w = o->getComponent<eng::UIWidget>();
        ASSERT_NE(w, nullptr) << n;
        rects.emplace_back(n, w->screenRect());
    }
    auto* stick = engine.findObjectOfType<UIJoyStick>();
    ASSERT_NE(stick, nullptr);
    rects.emplace_back("stick", stick->object().getComponent<eng::UIWidget>()->screenRect());
    // The minimap's viewport in pixels.
    const eng::Vec2 mp = map->pixelOffset(), ms = map->pixelSize();
    rects.emplace_back("minimap", eng::Rect{mp.x, mp.y, ms.x, ms.y});

    for (const auto& [name, r] : rects) {
        SCOPED_TRACE(name + " at " + std::to_string(s.w) + "x" + std::to_string(s.h));
        EXPECT_GE(r.x, 0.f);
        EXPECT_GE(r.y, 0.f);
        EXPECT_LE(r.x + r.width, static_cast<float>(s.w));
        EXPECT_LE(r.y + r.height, static_cast<float>(s.h));
        eng::Color c = offscreen.pixel(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
        EXPECT_FALSE(c.r > 0.9f && c.g < 0.1f && c.b > 0.9f) << "nothing drawn where it should be";
    }
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(overlap(rects[i].second, rects[j].second))
                << rects[i].first << " overlaps " << rects[j].first << " at " << s.w << "x" << s.h;

    // The pause menu and the results panel fit too, and their bands reach both screen edges.
    UIPause::isShowing = true;
    engine.createObject("UIComplete")->addComponent<UIComplete>();
    engine.runFrames(2);
    for (const char* dialog : {"pauseMenu", "results"}) {
        SCOPED_TRACE(dialog);
        eng::Object* d = eng::findObject(dialog);
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->activeInHierarchy());
        int checked = 0;
        for (eng::Transform* child : d->transform().children()) {
            auto* w = child->object().getComponent<eng::UIWidget>();
            if (!w || (child->object().name() != "panel" && child->object().name() != "band")) continue;
            ++checked;
            const eng::Rect r = w->screenRect();
            if (child->object().name() == "panel") {
                EXPECT_GE(r.x, 0.f);
                EXPECT_LE(r.x + r.width, static_cast<float>(s.w));
                EXPECT_GE(r.y, 0.f);
                EXPECT_LE(r.y + r.height, static_cast<float>(s.h));
            } else {
                EXPECT_NEAR(r.x, 0.f, 1.f);
                EXPECT_NEAR(r.x + r.width, static_cast<float>(s.w), 1.f);
            }
        }
        EXPECT_EQ(checked, 2) << "the panel and its band";
    }
    UIPause::isShowing = false;

    // The minimap renders at its viewport's own shape: no stretch on any screen.
    EXPECT_NEAR(map->aspect(), ms.x / ms.y, 0.02f);
    EXPECT_NEAR(DeviceUtil::adjustScaleX, (s.w / 800.f) / (s.h / 480.f), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Windows, HudLayout, ::testing::Values(Screen{960, 720}, Screen{1152, 720}, Screen{1280, 720}, Screen{1680, 720}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

} // namespace
