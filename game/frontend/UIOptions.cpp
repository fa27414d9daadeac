/*
 * Edits the current DesktopOptions in place and shows them as sliders, cycling buttons and key
 * bindings. Buttons go through changed(), which applies, saves and redraws; sliders apply at each
 * step but leave the saving to update(), once the mouse button is up. A rebind is a small state
 * machine: startRebind() stores the action in _rebinding, update() looks for a pressed key, and
 * keyPressed() binds it, refuses it or gives up. _rebindFrame keeps one key press from acting
 * twice within a frame.
 */
#include "game/frontend/UIOptions.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIBuild.h"
#include "game/frontend/MenuLayout.h"
#include "game/gamedata/GlobalData.h"
#include "game/race/AudioController.h"

#include <cmath>
#include <string>

UIOptions* UIOptions::instance = nullptr;

namespace {
namespace UB = eng::UIBuild;
using eng::Color;
using eng::Vec2;
using Opts = eng::DesktopOptions;

// Returns the live options by reference, so an assignment through it changes the settings
// directly.
Opts& opts() { return Opts::current(); }

// Both columns share these rows: row 0 lies at y = 116 and row 8 at 116 - 30 * 8 = -124.
constexpr float ROW_TOP = 116.f, ROW_STEP = 30.f;
constexpr float LEFT_CAPTION = -292.f, LEFT_CONTROL = -96.f, LEFT_VALUE = -8.f;
// Sliders sit right of the longest caption and leave their thumb clear of the value.
constexpr float SLIDER_X = -106.f, SLIDER_LENGTH = 80.f;
constexpr float RIGHT_CAPTION = 16.f, RIGHT_CONTROL = 226.f;
constexpr Vec2 CONTROL_SIZE{130, 26};
const Color ROW_BUTTON{0.27f, 0.33f, 0.45f, 1.f};
const Color KEY_WAITING = UB::ACCENT;

float rowY(int i) { return ROW_TOP - ROW_STEP * static_cast<float>(i); }

eng::UILabel* caption(eng::Object* p, const std::string& name, const std::string& text, float x, float y, int depth) {
    eng::UILabel* l = UB::label(p, name, text, 16, UB::TEXT, {x, y}, depth);
    l->pivot = {0.f, 0.5f};
    return l;
}

// Pivoted on the right edge, so "5%" and "100%" end at the same x and grow towards the slider.
eng::UILabel* valueLabel(eng::Object* p, const std::string& name, float y, int depth) {
    eng::UILabel* l = UB::label(p, name, "", 16, UB::TEXT_DIM, {LEFT_VALUE, y}, depth);
    l->pivot = {1.f, 0.5f};
    return l;
}

eng::UISlider* slider(eng::Object* p, const std::string& name, float y, int steps, UIOptions* owner, int depth) {
    eng::UISlider* s = UB::slider(p, name, {SLIDER_LENGTH, 10}, Color(0.2f, 0.24f, 0.33f, 1.f), UB::ACCENT, {SLIDER_X, y}, depth);
    s->numberOfSteps = steps;
    (void)owner;
    return s;
}

// The row buttons are short: their captions get a size that reads at a glance.
eng::UIButton* rowButton(eng::Object* p, const std::string& name, Vec2 size, std::function<void()> onClick, Vec2 at, int depth) {
    // The blank is only a placeholder: refreshUI() writes the real text through setCaption(),
    // which looks for the same "label" child.
    eng::UIButton* b = UB::button(p, name, " ", size, ROW_BUTTON, std::move(onClick), at, depth);
    if (eng::Object* l = b->object().find("label"))
        if (auto* label = l->getComponent<eng::UILabel>()) label->fontSize = 15;
    return b;
}

void setCaption(eng::UIButton* b, const std::string& text) {
    if (!b) return;
    if (eng::Object* l = b->object().find("label"))
        if (auto* label = l->getComponent<eng::UILabel>()) label->setText(text);
}

// The lower end of the gradient is 72 % of the given colour, so a red of 0.5 runs down to 0.36;
// alpha is left as it is.
void setColour(eng::UIButton* b, Color c) {
    if (!b) return;
    if (auto* s = b->object().getComponent<eng::UISprite>()) {
        s->gradientTop = c;
        s->gradientBottom = {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a};
    }
}

// An action may have several keys, joined with commas; one without any shows "-" so that its
// button is not blank.
std::string keysText(const std::vector<eng::Key>& keys) {
    if (keys.empty()) return "-";
    std::string out;
    for (size_t i = 0; i < keys.size(); ++i) out += (i ? ", " : "") + eng::keyName(keys[i]);
    return out;
}

std::string percent(int v) { return std::to_string(v) + "%"; }

// Takes a fraction, unlike percent(), which takes whole percents: 0.15 gives "15%". Rounding keeps
// a float error just under a whole number from losing a percent.
std::string zone(float v) {
    const int p = static_cast<int>(std::lround(v * 100.f));
    return std::to_string(p) + "%";
}

int toPercent(float sliderValue) { return static_cast<int>(std::lround(sliderValue * 100.f)); }
} // namespace

eng::Object* UIOptions::create(eng::Object* parent) {
    eng::Object* o = eng::createObject("UIOptions", parent);
    auto* s = o->addComponent<UIOptions>();
    // Ten above the usual dialog depth, so this panel draws over a dialog that is already open.
    const int d = MenuLayout::DEPTH_DIALOG + 10;
    eng::UISprite* box = UB::dialog(o, "dialog", {632, 440}, "OPTIONS", d);
    eng::Object* p = &box->object();
    const int c = d + 2;

    eng::UILabel* h1 = UB::label(p, "soundHeading", "SOUND & DISPLAY", 16, UB::ACCENT, {LEFT_CAPTION, 148}, c, true);
    h1->pivot = {0.f, 0.5f};
    eng::UILabel* h2 = UB::label(p, "keysHeading", "RACE KEYS", 16, UB::ACCENT, {RIGHT_CAPTION, 148}, c, true);
    h2->pivot = {0.f, 0.5f};

    // The last two parameters are references to the component's own pointers, so each call fills
    // in the members that refreshUI() and sliderMoved() use later.
    auto volumeRow = [&](int row, const std::string& field, const std::string& text, eng::UISlider*& sl, eng::UILabel*& value) {
        caption(p, field + "Caption", text, LEFT_CAPTION, rowY(row), c);
        // 21 stops over the full travel make steps of 5 %, from 0 to 100.
        sl = slider(p, field, rowY(row), 21, s, c);
        value = valueLabel(p, field + "Value", rowY(row), c);
        // The callback outlives this function, so it holds its own copy of the field name. The
        // name must match one of those compared in sliderMoved(), or the slider would change
        // nothing.
        sl->onChange = [s, field](float) { s->sliderMoved(field); };
    };
    volumeRow(0, "masterVolume", "Master volume", s->masterVolume, s->masterVolumeValue);
    volumeRow(1, "musicVolume", "Music", s->musicVolume, s->musicVolumeValue);
    volumeRow(2, "effectsVolume", "Effects", s->effectsVolume, s->effectsVolumeValue);

    auto buttonRow = [&](int row, const std::string& field, const std::string& text, std::function<void()> onClick) {
        caption(p, field + "Caption", text, LEFT_CAPTION, rowY(row), c);
        return rowButton(p, field, CONTROL_SIZE, std::move(onClick), {LEFT_CONTROL + 8, rowY(row)}, c);
    };
    s->btFullscreen = buttonRow(3, "btFullscreen", "Fullscreen", [s] { s->switchFullscreen(); });
    s->btWindowSize = buttonRow(4, "btWindowSize", "Window size", [s] { s->nextWindowSize(); });
    s->btQuality = buttonRow(5, "btQuality", "Quality", [s] { s->nextQuality(); });
    s->btCameraShake = buttonRow(6, "btCameraShake", "Camera shake", [s] { s->switchCameraShake(); });

    // Dead zones run 0 to 90 % of the travel in steps of 5 %.
    volumeRow(7, "stickDeadZone", "Stick dead zone", s->stickDeadZone, s->stickDeadZoneValue);
    volumeRow(8, "triggerDeadZone", "Trigger dead zone", s->triggerDeadZone, s->triggerDeadZoneValue);
    // Replaces the 21 stops given by volumeRow(): 90 / 5 = 18 steps need 19 stops.
    s->stickDeadZone->numberOfSteps = s->triggerDeadZone->numberOfSteps = 19;

    // The action's number is also its row and its index in btKey; refreshUI() relies on the same
    // order.
    for (int i = 0; i < eng::RACE_ACTION_COUNT; ++i) {
        const auto action = static_cast<eng::RaceAction>(i);
        caption(p, "keyCaption[" + std::to_string(i) + "]", Opts::info(action).label, RIGHT_CAPTION, rowY(i), c);
        s->btKey[static_cast<size_t>(i)] =
            rowButton(p, "btKey[" + std::to_string(i) + "]", {140, 26}, [s, action] { s->startRebind(action); }, {RIGHT_CONTROL, rowY(i)}, c);
    }

    s->message = UB::label(p, "message", "", 16, UB::TEXT_DIM, {-130, -176}, c);
    // Messages differ in length, so the text shrinks to stay inside the 330 by 44 box beside the
    // reset button.
    s->message->overflow = eng::UILabel::Overflow::ShrinkContent;
    s->message->width = 330;
    s->message->height = 44;
    s->btResetKeys = UB::button(p, "btResetKeys", "Default keys", {150, 34}, UB::SECONDARY, [s] { s->resetKeys(); },
                                {RIGHT_CONTROL - 4, -176}, c);
    s->btClose = UB::iconButton(p, "btClose", eng::UIArt::cross(64), 40, Color(0.8f, 0.25f, 0.2f, 1.f), [s] { s->close(); },
                                {290, 194}, c + 1);
    o->setActive(false);
    return o;
}

// Keeps to one panel: an existing one is shown again, and only without one is the prefab built. If
// that fails, nothing opens.
void UIOptions::open() {
    if (instance) {
        instance->show();
        return;
    }
    eng::Object* o = eng::Resources::instantiate("UI/UIOptions");
    if (!o) return;
    if (auto* panel = o->getComponent<UIOptions>()) panel->show();
}

void UIOptions::awake() { instance = this; }

void UIOptions::onDestroy() {
    // A slider still held when the screen goes keeps its value.
    if (_unsaved) Opts::saveCurrent();
    if (instance == this) instance = nullptr;
}

void UIOptions::show() {
    MenuLayout::attachToRoot(&object());
    object().setActive(true);
    // The widgets are filled from the options at each showing, since create() leaves values and
    // captions unset.
    refreshUI();
}

void UIOptions::hide() { eng::destroy(&object()); }

void UIOptions::close() {
    MenuLayout::pressSound();
    // The flag is cleared before the panel is destroyed, so onDestroy() does not write the same
    // options again.
    if (_unsaved) {
        _unsaved = false;
        Opts::saveCurrent();
    }
    hide();
}

void UIOptions::refreshUI() {
    const Opts& o = opts();
    // Setting one slider calls its onChange, which must not read the others before they are set.
    _refreshing = true;
    // Sliders run from 0 to 1 and volumes are stored as whole percents: 35 becomes 0.35.
    if (masterVolume) masterVolume->setValue(o.masterVolume / 100.f);
    if (musicVolume) musicVolume->setValue(o.musicVolume / 100.f);
    if (effectsVolume) effectsVolume->setValue(o.effectsVolume / 100.f);
    // Dead zones are scaled to their maximum, so the end of the travel means MAX_DEAD_ZONE: with a
    // limit of 0.9, a stored 0.45 puts the thumb at 0.5.
    if (stickDeadZone) stickDeadZone->setValue(o.stickDeadZone / Opts::MAX_DEAD_ZONE);
    if (triggerDeadZone) triggerDeadZone->setValue(o.triggerDeadZone / Opts::MAX_DEAD_ZONE);
    _refreshing = false;
    // The texts come from the options and not from the thumbs, so a stored 33 reads "33%" even
    // though the slider stops only at multiples of 5.
    if (masterVolumeValue) masterVolumeValue->setText(percent(o.masterVolume));
    if (musicVolumeValue) musicVolumeValue->setText(percent(o.musicVolume));
    if (effectsVolumeValue) effectsVolumeValue->setText(percent(o.effectsVolume));
    if (stickDeadZoneValue) stickDeadZoneValue->setText(zone(o.stickDeadZone));
    if (triggerDeadZoneValue) triggerDeadZoneValue->setText(zone(o.triggerDeadZone));
    setCaption(btFullscreen, o.fullscreen ? "On" : "Off");
    setCaption(btWindowSize, std::to_string(o.windowWidth) + " x " + std::to_string(o.windowHeight));
    setCaption(btQuality, o.quality == eng::Quality::Auto ? "Auto" : o.quality == eng::Quality::Low ? "Low" : "High");
    setCaption(btCameraShake, o.cameraShake ? "On" : "Off");
    for (int i = 0; i < eng::RACE_ACTION_COUNT; ++i) {
        eng::UIButton* b = btKey[static_cast<size_t>(i)];
        // With no rebind running _rebinding is -1 and matches no row, so every button shows its
        // keys in the normal colour.
        const bool waiting = _rebinding == i;
        setCaption(b, waiting ? "press a key" : keysText(o.keysOf(static_cast<eng::RaceAction>(i))));
        setColour(b, waiting ? KEY_WAITING : ROW_BUTTON);
    }
}

// The common end of each button change and each new binding. Sliders stay away from it, as it
// would write the file at every step of a drag.
void UIOptions::changed() {
    opts().apply();
    if (!Opts::saveCurrent()) {
        // Replaces any text the caller has just set, so a failed save is what the player reads;
        // refreshUI() leaves the message alone.
        if (message) message->setText("The options could not be saved (see the log)");
    }
    refreshUI();
}

void UIOptions::sliderMoved(const std::string& field) {
    // Setting a slider from refreshUI() also lands here; without this test, merely opening the
    // panel would store rounded values.
    if (_refreshing) return;
    Opts& o = opts();
    // Only the slider that moved: the others' positions are rounded to their steps and must not
    // overwrite a value the file gave more finely.
    auto zoneOf = [](eng::UISlider* s) { return std::round(s->value() * Opts::MAX_DEAD_ZONE * 100.f) / 100.f; };
    // The way back from thumb to option: a volume at 0.35 stores 35, and a dead zone at 0.5 with a
    // limit of 0.9 stores 0.45, rounded to hundredths.
    if (field == "masterVolume" && masterVolume) o.masterVolume = toPercent(masterVolume->value());
    else if (field == "musicVolume" && musicVolume) o.musicVolume = toPercent(musicVolume->value());
    else if (field == "effectsVolume" && effectsVolume) o.effectsVolume = toPercent(effectsVolume->value());
    else if (field == "stickDeadZone" && stickDeadZone) o.stickDeadZone = zoneOf(stickDeadZone);
    else if (field == "triggerDeadZone" && triggerDeadZone) o.triggerDeadZone = zoneOf(triggerDeadZone);
    o.apply();
    if (masterVolumeValue) masterVolumeValue->setText(percent(o.masterVolume));
    if (musicVolumeValue) musicVolumeValue->setText(percent(o.musicVolume));
    if (effectsVolumeValue) effectsVolumeValue->setText(percent(o.effectsVolume));
    if (stickDeadZoneValue) stickDeadZoneValue->setText(zone(o.stickDeadZone));
    if (triggerDeadZoneValue) triggerDeadZoneValue->setText(zone(o.triggerDeadZone));
    // Leaves the write to update(), or to close() and onDestroy() if the panel goes first.
    _unsaved = true;
}

void UIOptions::switchFullscreen() {
    MenuLayout::pressSound();
    opts().fullscreen = !opts().fullscreen;
    // With no active window only the option changes.
    if (eng::Window* w = eng::Window::active()) w->setFullscreen(opts().fullscreen);
    changed();
}

void UIOptions::nextWindowSize() {
    MenuLayout::pressSound();
    Opts& o = opts();
    // Stays 0 when the current size is not in the list, so an unusual size from the file moves to
    // the first entry. The last entry wraps round to the first as well.
    size_t next = 0;
    for (size_t i = 0; i < WINDOW_SIZES.size(); ++i)
        if (WINDOW_SIZES[i][0] == o.windowWidth && WINDOW_SIZES[i][1] == o.windowHeight) next = (i + 1) % WINDOW_SIZES.size();
    o.windowWidth = WINDOW_SIZES[next][0];
    o.windowHeight = WINDOW_SIZES[next][1];
    // In fullscreen the size is only stored and the window is left alone.
    if (eng::Window* w = eng::Window::active(); w && !w->isFullscreen()) w->setSize(o.windowWidth, o.windowHeight);
    changed();
}

void UIOptions::nextQuality() {
    MenuLayout::pressSound();
    Opts& o = opts();
    // The button goes round in the order Auto, Low, High and back to Auto.
    o.quality = o.quality == eng::Quality::Auto ? eng::Quality::Low : o.quality == eng::Quality::Low ? eng::Quality::High : eng::Quality::Auto;
    // The machine's memory sizes give the automatic verdict, which goodDevice() receives together
    // with the chosen quality.
    const eng::SystemInfo& info = object().engine().systemInfo();
    // Takes effect from the next race on: what is already built stays as it is.
    GlobalData::isGoodDevice = o.goodDevice(GlobalData::isGoodDeviceFor(info.systemMemoryMB, info.graphicsMemoryMB));
    // Written before changed(), so that a failed save can replace it with its own message.
    if (message) message->setText(std::string("Quality ") + eng::qualityName(o.quality) + " from the next race");
    changed();
}

void UIOptions::switchCameraShake() {
    MenuLayout::pressSound();
    opts().cameraShake = !opts().cameraShake;
    changed();
}

void UIOptions::startRebind(eng::RaceAction action) {
    // While waiting, a key (Return too) belongs to the rebind; and the key that ended the last
    // rebind may also reach the focused button in the same frame.
    if (_rebinding >= 0 || eng::Time::frameCount() == _rebindFrame) return;
    MenuLayout::pressSound();
    _rebinding = static_cast<int>(action);
    // Remembers the frame of the press, so that a Return which activated the button is not taken
    // by update() as the new key in that same frame.
    _rebindFrame = eng::Time::frameCount();
    if (message) message->setText(std::string("Press a key for ") + Opts::info(action).label + " (Escape gives up)");
    // Only the display changes here; there is nothing to apply or save until a key is accepted.
    refreshUI();
}

void UIOptions::keyPressed(eng::Key key) {
    if (_rebinding < 0) return;
    const auto action = static_cast<eng::RaceAction>(_rebinding);
    // Escape gives up the rebind and the old keys stay. Pause is the exception, because Escape can
    // be bound to it.
    if (key == eng::Key::Escape && action != eng::RaceAction::Pause) {
        _rebinding = -1;
        if (message) message->setText("");
        refreshUI();
        return;
    }
    eng::RaceAction owner;
    // On a refusal bindKey() names the action that holds the key. _rebinding stays set, so the
    // panel goes on waiting and the next key gets its own try.
    if (!opts().bindKey(action, key, &owner)) {
        // One key never does two things: the player frees it first.
        if (message) message->setText(eng::keyName(key) + " is already " + Opts::info(owner).label + "; pick another key");
        return;
    }
    // Cleared before changed(), whose refreshUI() would otherwise still show "press a key" on this
    // button.
    _rebinding = -1;
    _rebindFrame = eng::Time::frameCount();
    if (message) message->setText(std::string(Opts::info(action).label) + ": " + eng::keyName(key));
    changed();
}

// The frame test matters when Escape has just ended a rebind: _rebinding is -1 again by then, and
// the same press would close the whole panel.
void UIOptions::onBack() {
    // Escape while waiting for a key is the rebind's to take.
    if (_rebinding >= 0 || eng::Time::frameCount() == _rebindFrame) return;
    close();
}

void UIOptions::resetKeys() {
    MenuLayout::pressSound();
    // Ends a rebind still waiting, so the next key pressed is not bound on top of the defaults.
    _rebinding = -1;
    // A freshly constructed set supplies the defaults, and only its keys are copied; volumes,
    // display and dead zones stay as the player set them.
    const Opts defaults;
    opts().keys = defaults.keys;
    if (message) message->setText("The race keys are back to their defaults");
    changed();
}

void UIOptions::update() {
    // Waits for the mouse button to be released, so a drag over many steps ends in one write. A
    // slider moved without the mouse is saved at the next update.
    if (_unsaved && !eng::Input::getMouseButton(0)) {
        _unsaved = false;
        Opts::saveCurrent();
    }
    if (_rebinding < 0 || eng::Time::frameCount() == _rebindFrame) return;
    // Key 0 is left out, and keys without a name are passed over because their binding could not
    // be shown. If two keys go down in one frame, the one with the lower number is taken.
    for (int k = 1; k < eng::KEY_COUNT; ++k) {
        const auto key = static_cast<eng::Key>(k);
        if (eng::Input::getKeyDown(key) && !eng::keyName(key).empty()) {
            keyPressed(key);
            // keyPressed() notes the frame only when it binds a key; setting it here covers the
            // given-up and refused presses too, so onBack() ignores them in this frame.
            _rebindFrame = eng::Time::frameCount();
            return;
        }
    }
}
