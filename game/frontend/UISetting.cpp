/*
 * Builds the settings dialog and keeps its widgets in step with the flags in GameData. create()
 * assembles the widget tree once and leaves it inactive; show() attaches and activates it, then
 * refreshUI() puts each control straight into its stored state. A press on a switch flips the
 * flag, restyles the widgets and saves at once. For sound and music it also sets a signed speed
 * and target, which update() feeds to slide() frame by frame until the knob arrives. hide()
 * destroys the object, so a dialog that was hidden cannot be shown again and a new one must be
 * created.
 */
#include "game/frontend/UISetting.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIBuild.h"
#include "game/frontend/MainMenuGameControl.h"
#include "game/frontend/MenuLayout.h"
#include "game/frontend/UIControlInMainMenu.h"
#include "game/frontend/UIOptions.h"
#include "game/gamedata/GameData.h"
#include "game/host/Platform.h"
#include "game/race/AudioController.h"

#include <cmath>

UISetting* UISetting::instance = nullptr;

namespace {
namespace UB = eng::UIBuild;
using eng::Color;
using eng::Vec2;

const Color SWITCH_OFF{0.32f, 0.35f, 0.42f, 1.f};
// The 34 unit knob rests 22 units from the centre, so its outer edge reaches 22 + 17 = 39 of the
// 48 units in half the width. A change to this size has to go with the knob size and the positions
// in the header.
constexpr Vec2 SWITCH_SIZE{96, 40};

// One row: an icon (with its crossed-out mark), a caption and a sliding switch with its label.
struct SwitchRow {
    eng::UIButton* button;
    // Lies over the row's icon and is active only while the setting is off.
    eng::Object* noIcon;
    // A child of the button, so its local x is measured from the switch's centre and its sign
    // tells on from off.
    eng::Object* knob;
    eng::UILabel* label;
};

// The returned pointers are what create() wires into the component's fields. The row is drawn as
// "on", with the knob at x = 22 and the label "on", whatever the stored setting is; refreshUI()
// corrects that before the dialog is used. `name` prefixes the icon, caption, knob and label,
// while `field` goes into the button's name.
SwitchRow switchRow(eng::Object* panel, const std::string& name, const std::string& field, const std::string& caption,
                    eng::TexturePtr icon, float y, std::function<void()> onClick, int depth) {
    SwitchRow r{};
    UB::sprite(panel, name + "Icon", {40, 40}, UB::TEXT, {-160, y}, depth, std::move(icon));
    r.noIcon = &UB::sprite(panel, std::string("no") + name + "Icon", {34, 34}, Color(1.f, 0.3f, 0.25f, 1.f), {-160, y}, depth + 1,
                           eng::UIArt::cross(64))->object();
    eng::UILabel* c = UB::label(panel, name + "Caption", caption, 24, UB::TEXT, {-126, y}, depth, true);
    c->pivot = {0.f, 0.5f};
    r.button = UB::button(panel, "bt" + field + "Switch", "", SWITCH_SIZE, UB::ACCENT, std::move(onClick), {95, y}, depth);
    // Two depths above the button so that the knob is drawn over it. The 22 here matches the
    // default onLocalPos.
    r.knob = &UB::sprite(&r.button->object(), name + "SwitchBack", {34, 34}, Color::white(), {22, 0}, depth + 2,
                         eng::UIArt::circle(64))->object();
    r.label = UB::label(panel, name + "SwitchLabel", "on", 20, UB::TEXT_DIM, {170, y}, depth);
    return r;
}

// Sets everything about a switch except the knob's position, because refreshUI() makes the knob
// jump while a press lets it slide. A missing widget is skipped.
void setSwitchLook(eng::UIButton* bt, eng::Object* noIcon, eng::UILabel* label, bool on) {
    if (noIcon) noIcon->setActive(!on);
    if (label) label->setText(on ? "on" : "off");
    if (bt) MenuLayout::paintButton(bt, on ? UB::ACCENT : SWITCH_OFF);
}
} // namespace

eng::Object* UISetting::create(eng::Object* parent) {
    eng::Object* o = eng::createObject("UISetting", parent);
    auto* s = o->addComponent<UISetting>();
    const int d = MenuLayout::DEPTH_DIALOG;
    eng::UISprite* box = UB::dialog(o, "dialog", {440, 344}, "SETTINGS", d);
    eng::Object* p = &box->object();
    SwitchRow sound = switchRow(p, "sound", "Sound", "Sound", eng::UIArt::speaker(64), 50, [s] { s->soundSwitch(); }, d + 2);
    SwitchRow music = switchRow(p, "music", "Music", "Music", eng::UIArt::musicNote(64), -15, [s] { s->musicSwitch(); }, d + 2);
    // The knobs and labels carry the field names the scripts and the rest of the menu use.
    sound.knob->setName("soundSwitchBack");
    music.knob->setName("musicSwitchBack");
    // switchRow() joined "no" and "sound" into "nosoundIcon"; this gives the object the spelling
    // of its field.
    sound.noIcon->setName("noSoundIcon");
    music.noIcon->setName("noMusicIcon");
    s->btSoundSwitch = sound.button;
    s->btMusicSwitch = music.button;
    s->noSoundIcon = sound.noIcon;
    s->noMusicIcon = music.noIcon;
    s->soundSwitchBack = sound.knob;
    s->musicSwitchBack = music.knob;
    s->soundSwitchLabel = sound.label;
    s->musicSwitchLabel = music.label;
    s->soundSwitchLabel->object().setName("soundSwitchLabel");
    s->musicSwitchLabel->object().setName("musicSwitchLabel");

    // Notifications: a tick box.
    UB::sprite(p, "notificationIcon", {40, 40}, UB::TEXT, {-160, -80}, d + 2, eng::UIArt::star(64));
    eng::UILabel* n = UB::label(p, "notificationCaption", "Notifications", 24, UB::TEXT, {-126, -80}, d + 2, true);
    n->pivot = {0.f, 0.5f};
    s->btNotificationSwitch = UB::button(p, "btNotificationSwitch", "", {44, 44}, Color(0.9f, 0.92f, 0.97f, 1.f),
                                         [s] { s->notificationSwitch(); }, {95, -80}, d + 2);
    s->notificationSelectedIcon = &UB::sprite(&s->btNotificationSwitch->object(), "notificationSelectedIcon", {36, 36}, UB::ACCENT,
                                              {0, 0}, d + 4, eng::UIArt::checkmark(64))->object();

    s->btOptions = UB::button(p, "btOptions", "More options", {200, 38}, UB::SECONDARY, [s] { s->openOptions(); }, {0, -134}, d + 2);

    s->btClose = UB::iconButton(p, "btClose", eng::UIArt::cross(64), 44, Color(0.8f, 0.25f, 0.2f, 1.f), [s] { s->close(); },
                                {200, 152}, d + 3);
    // Stays hidden until show(), which refreshes the widgets from GameData after activating it.
    o->setActive(false);
    return o;
}

void UISetting::awake() { instance = this; }

void UISetting::onDestroy() {
    // Clears the pointer only if it is still this dialog's, so destroying an old dialog cannot
    // wipe out the pointer to a newer one.
    if (instance == this) instance = nullptr;
}

void UISetting::show() {
    MenuLayout::attachToRoot(&object());
    object().setActive(true);
    refreshUI();
}

void UISetting::hide() { eng::destroy(&object()); }

void UISetting::refreshUI() {
    setSwitchLook(btSoundSwitch, noSoundIcon, soundSwitchLabel, GameData::isSoundOn);
    setSwitchLook(btMusicSwitch, noMusicIcon, musicSwitchLabel, GameData::isMusicOn);
    if (soundSwitchBack) soundSwitchBack->transform().setLocalPosition(GameData::isSoundOn ? onLocalPos : offLocalPos);
    if (musicSwitchBack) musicSwitchBack->transform().setLocalPosition(GameData::isMusicOn ? onLocalPos : offLocalPos);
    // Ends a slide that was still running. Otherwise update() would go on moving a knob that has
    // just been placed at its final position.
    playSoundAnim = playMusicAnim = false;
    if (notificationSelectedIcon) notificationSelectedIcon->setActive(GameData::isNotificationOn);
}

// The knob starts from wherever it is, so a second press in the middle of a slide simply turns it
// round. A full slide covers 44 units at 50 units per second, about 0.88 seconds.
void UISetting::soundSwitch() {
    MenuLayout::pressSound();
    const bool on = !GameData::isSoundOn;
    GameData::setIsSoundOn(on);
    setSwitchLook(btSoundSwitch, noSoundIcon, soundSwitchLabel, on);
    // A signed position, not a maximum: -22 when switching off. The speed set next must point to
    // the same side, or slide() would carry the knob away from its target.
    soundMaxPosx = on ? onLocalPos.x : offLocalPos.x;
    currentSoundSpeed = on ? switchMoveSpeed : -switchMoveSpeed;
    playSoundAnim = true;
    GameData::saveData();
}

// Works like soundSwitch() with its own target, speed and flag, so both knobs can slide at the
// same time.
void UISetting::musicSwitch() {
    MenuLayout::pressSound();
    const bool on = !GameData::isMusicOn;
    GameData::setIsMusicOn(on);
    setSwitchLook(btMusicSwitch, noMusicIcon, musicSwitchLabel, on);
    musicMaxPosx = on ? onLocalPos.x : offLocalPos.x;
    currentMusicSpeed = on ? switchMoveSpeed : -switchMoveSpeed;
    playMusicAnim = true;
    // The menu music follows the switch at once (play() reads the switch just set).
    if (AudioController::instance) {
        if (on) AudioController::instance->play(AudioType::Menu);
        else AudioController::instance->stop(AudioType::Menu);
    }
    GameData::saveData();
}

void UISetting::notificationSwitch() {
    MenuLayout::pressSound();
    const bool on = !GameData::isNotificationOn;
    GameData::setIsNotificationOn(on);
    // The tick has no slide, so it changes here and needs nothing from update().
    if (notificationSelectedIcon) notificationSelectedIcon->setActive(on);
    // Switching on schedules nothing: the bridge schedules them when the app next loses focus.
    if (!on) Platform::cancleAllNotification();
    GameData::saveData();
}

void UISetting::openOptions() {
    MenuLayout::pressSound();
    UIOptions::open();
}

void UISetting::close() {
    MenuLayout::pressSound();
    // Through the menu, which also gives the home page its buttons back.
    if (UIControlInMainMenu::instance) MainMenuGameControl::hideSetting();
    else hide();
}

// The result goes straight back into the caller's animation flag, so a missing knob returns false
// and ends the animation.
bool UISetting::slide(eng::Object* knob, float speed, float target, float dt) {
    if (!knob) return false;
    eng::Vec3 p = knob->transform().localPosition();
    p.x += dt * speed;
    p.z = 0.f;
    // On and off sit either side of x = 0, so the knob has arrived once it is as far out as the target.
    const bool arrived = std::fabs(p.x) >= std::fabs(target) && (p.x >= 0.f) == (target >= 0.f);
    // Removes the overshoot: from 21.5 with a step of 1 the knob would land on 22.5 and is put
    // back to 22. The sign test matters at the start of a slide: with a zero time step the knob is
    // still at -22, as far out as the target 22 but on the wrong side, and must not jump across.
    if (arrived) p.x = target;
    knob->transform().setLocalPosition(p);
    return !arrived;
}

void UISetting::update() {
    const float dt = eng::Time::deltaTime();
    if (playSoundAnim) playSoundAnim = slide(soundSwitchBack, currentSoundSpeed, soundMaxPosx, dt);
    if (playMusicAnim) playMusicAnim = slide(musicSwitchBack, currentMusicSpeed, musicMaxPosx, dt);
}
