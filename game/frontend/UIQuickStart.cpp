/*
 * Lays out nine track cards in a three-by-three grid and starts a one-lap race on the card that is
 * pressed. create() builds the widgets but keeps only the scroll transform, so show() must run
 * before a press can be matched: it fills btTrack by looking the buttons up by name. A press goes
 * through selectTrack(), which finds the index, to selectTrack(int), which puts the track into
 * GlobalData and GameData, saves, and loads the level.
 */
#include "game/frontend/UIQuickStart.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIBuild.h"
#include "game/frontend/Loading.h"
#include "game/frontend/MainMenuGameControl.h"
#include "game/frontend/MenuLayout.h"
#include "game/frontend/UIBikerShow.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GameEnums.h"
#include "game/gamedata/GlobalData.h"
#include "game/host/Platform.h"

#include <string>

namespace UB = eng::UIBuild;

UIQuickStart* UIQuickStart::instance = nullptr;

namespace {
constexpr eng::Vec2 CARD{196.f, 108.f};
constexpr eng::Vec2 PICTURE{180.f, 72.f};

std::string trackButtonName(int i) { return "btTrack[" + std::to_string(i) + "]"; }

// Fits the picture's proportions into the card's picture area.
eng::Vec2 fitted(const eng::TexturePtr& t) {
    // A missing or zero-sized texture gets the whole picture area, which also keeps the divisions
    // below away from zero.
    if (!t || t->width() <= 0 || t->height() <= 0) return PICTURE;
    const float aspect = static_cast<float>(t->width()) / static_cast<float>(t->height());
    // The area's own proportion is 180 / 72 = 2.5. A wider picture is limited by width, so 300x100
    // becomes 180x60; a narrower one is limited by height, so 200x100 becomes 144x72.
    return aspect > PICTURE.x / PICTURE.y ? eng::Vec2(PICTURE.x, PICTURE.x / aspect) : eng::Vec2(PICTURE.y * aspect, PICTURE.y);
}
} // namespace

eng::Object* UIQuickStart::create(eng::Object* parent) {
    eng::Object* o = eng::createObject("UIQuickStart", parent);
    auto* p = o->addComponent<UIQuickStart>();
    eng::Object* content = MenuLayout::fullScreenFrame(o, "QUICK RACE: ONE LAP");
    // Three rows of three: 600 units across, inside the 4:3 safe width.
    eng::Object* list = UB::node(content, "scroll", {0, -52});
    p->scroll = &list->transform();
    for (int i = 0; i < 9; ++i) {
        // Column and row come from i % 3 and i / 3, centred on zero with the first row highest:
        // card 0 sits at (-206, 116), card 4 at (0, 0) and card 8 at (206, -116).
        const eng::Vec2 at{(static_cast<float>(i % 3) - 1.f) * (CARD.x + 10.f), (1.f - static_cast<float>(i / 3)) * (CARD.y + 8.f)};
        eng::UIButton* b = UB::button(list, trackButtonName(i), "", CARD, eng::Color(0.2f, 0.25f, 0.36f, 1.f),
                                      [p] { p->selectTrack(); }, at, 3);
        b->pressedScale = 0.95f;
        eng::Object* card = &b->object();
        eng::TexturePtr picture = eng::Resources::load<eng::Texture>("UITexture/" + Loading::trackTextureName[static_cast<size_t>(i)]);
        UB::sprite(card, "pictureBack", PICTURE + eng::Vec2(4.f), eng::Color(0.05f, 0.06f, 0.09f, 1.f), {0, 10}, 4);
        UB::texture(card, "picture", picture, fitted(picture), {0, 10}, 5);
        UB::label(card, "name", UIBikerShow::trackNameStr[static_cast<size_t>(i)], 17, UB::TEXT, {0, -40}, 5, true);
    }
    return o;
}

void UIQuickStart::awake() { instance = this; }

void UIQuickStart::onDestroy() {
    // A newer panel may already have taken instance, and then it must keep it.
    if (instance == this) instance = nullptr;
}

void UIQuickStart::show() {
    MenuLayout::attachToRoot(&object());
    object().setActive(true);
    if (MainMenuGameControl::instance) thisRoot = MainMenuGameControl::instance->thisRoot;
    for (int i = 0; i < 9; ++i) {
        // The lookup relies on the same trackButtonName() that create() used. A button that isn't
        // found leaves a null slot, which selectTrack() skips.
        eng::Object* b = scroll ? scroll->object().find(trackButtonName(i)) : nullptr;
        btTrack[static_cast<size_t>(i)] = b ? b->getComponent<eng::UIButton>() : nullptr;
    }
    if (scroll) MenuLayout::applyWideScreenRule(*scroll, thisRoot);
    GlobalData::currentPlayMethod = static_cast<int>(PlayMethod::Normal);
    Platform::showFeatureView();
}

void UIQuickStart::hide() {
    Platform::hideFeatureView();
    if (instance == this) instance = nullptr;
    eng::destroy(&object());
}

void UIQuickStart::selectTrack() {
    GlobalData::currentPlayMethod = static_cast<int>(PlayMethod::Normal);
    GlobalData::laps = 1;
    MenuLayout::pressSound();
    const eng::UIButton* pressed = eng::UIButton::current;
    for (int i = 0; i < 9; ++i) {
        if (pressed && btTrack[static_cast<size_t>(i)] && pressed->object().name() == btTrack[static_cast<size_t>(i)]->object().name()) {
            selectTrack(i);
            return;
        }
    }
    eng::Log::warning("UIQuickStart: a track was chosen by a button that is none of the nine");
}

void UIQuickStart::selectTrack(int trackID) {
    // Refuses an index outside 0 to 8 before a global or the save is touched.
    if (trackID < 0 || trackID > 8) return;
    GlobalData::currentPlayMethod = static_cast<int>(PlayMethod::Normal);
    GlobalData::laps = 1;
    GlobalData::currentTrackID = trackID;
    GameData::setCurrentTrackID(trackID);
    GameData::saveData();
    Loading::loadLevel("Racing");
}
