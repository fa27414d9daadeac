/*
 * Builds the race screens once in start() and from then on copies game state into their widgets in
 * lateUpdate(). The data comes from singletons such as UIPlay, UIPause, UIComplete and
 * UIBikerShow, looked up again on each refresh because they may be absent. Input runs the other
 * way: button handlers call the singleton that exists at the moment of the press, and refreshHud()
 * hands the stick's position to UIPlay. The refreshers use the widgets without building them, so
 * the builders have to run first.
 */
#include "game/raceui/HudView.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture.h"
#include "game/frontend/UIBikerShow.h"
#include "game/bike/JoyStickWidget.h"
#include "game/bike/UIJoyStick.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIBuild.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/host/DeviceUtil.h"
#include "game/host/FullScreenAdaptor.h"
#include "game/race/GameController.h"
#include "game/raceui/UIComplete.h"
#include "game/raceui/UIControlInPlay.h"
#include "game/raceui/UIPause.h"
#include "game/raceui/UIPlay.h"

#include <algorithm>

namespace {
using eng::Color;
using eng::Vec2;
namespace UB = eng::UIBuild;

const Color LIGHT_OFF{0.15f, 0.15f, 0.17f, 0.9f};
// Indexed red, yellow, green, in step with the `lit` array in refreshHud() and the lamps from left
// to right.
const Color LIGHT_ON[3] = {{0.95f, 0.12f, 0.1f, 1}, {1.f, 0.8f, 0.1f, 1}, {0.2f, 0.9f, 0.3f, 1}};

eng::UILabel* outlined(eng::Object* parent, const char* name, const std::string& text, int size, Color c, Vec2 pos, int depth = 3) {
    eng::UILabel* l = UB::label(parent, name, text, size, c, pos, depth, true);
    l->effect = eng::UILabel::Effect::Outline;
    l->effectColor = Color(0, 0, 0, 0.75f);
    return l;
}

// A band across the whole screen behind a dialog: laid out on the 800-unit design width and
// stretched sideways by the screen adaptation to reach both edges of any window.
void screenBand(eng::Object* dialogRoot, float height, int depth) {
    eng::UISprite* band = UB::sprite(dialogRoot, "band", {800, height}, Color(0.1f, 0.13f, 0.22f, 0.85f), {0, 0}, depth);
    // The edge strips are children of the band and sit at half its height: for the pause menu's
    // 200 they land at y = 100 and y = -100.
    UB::sprite(&band->object(), "bandEdgeTop", {800, 3}, UB::ACCENT, {0, height / 2}, depth);
    UB::sprite(&band->object(), "bandEdgeBottom", {800, 3}, UB::ACCENT, {0, -height / 2}, depth);
    band->object().addComponent<FullScreenAdaptor>();
}

// Accepts null and calls setActive() only on a change, so the refreshers can run it on every
// frame.
void setShown(eng::Object* o, bool on) {
    if (o && o->activeSelf() != on) o->setActive(on);
}
} // namespace

void HudView::start() {
    // The screen adaptation's factors for this window, before the panels that use them are built.
    DeviceUtil::refreshIfScreenChanged();
    eng::UIRoot* root = UB::root(object().engine(), "Race UI", 10);
    root->object().transform().setParent(&transform(), false);
    buildHud(&root->object());
    buildPause(&root->object());
    buildResults(&root->object());
    buildLineUp(&root->object());
}

void HudView::buildLineUp(eng::Object* root) {
    eng::UISprite* d = UB::dialog(root, "lineUp", {520, 360}, "STARTING GRID", 40);
    // The dialog's parent is what gets shown and hidden, so whatever hangs beside the panel goes
    // with it.
    _lineup = d->object().parent();
    eng::Object* p = &d->object();
    _lineupTrack = UB::label(p, "countryName", "", 22, UB::ACCENT, {0, 100}, 43, true);
    for (int i = 0; i < 6; ++i) {
        // Two columns, front row on the left, as the riders stand on the grid.
        float x = i < 3 ? -130.f : 110.f, y = 45.f - 60.f * static_cast<float>(i % 3);
        // Number, flag and name are set off from the column's x by -90, -45 and +40. For i = 4 the
        // column is 110 and y is -15, so they stand at x = 20, 65 and 150.
        UB::label(p, "slot", std::to_string(i + 1), 20, UB::TEXT_DIM, {x - 90, y}, 43);
        _lineupFlags[static_cast<size_t>(i)] = UB::texture(p, "flag", nullptr, {48, 32}, {x - 45, y}, 43);
        _lineupNames[static_cast<size_t>(i)] = UB::label(p, "bikerName", "", 22, Color::white(), {x + 40, y}, 43);
    }
    _lineup->setActive(false);
}

void HudView::refreshLineUp() {
    UIBikerShow* show = UIBikerShow::instance;
    bool on = show && show->shown;
    setShown(_lineup, on);
    if (!on) return;
    _lineupTrack->setText(show->countryName);
    // Without a GameController the last slot, index 5, is taken as the player's and drawn in
    // yellow.
    int player = GameController::instance ? GameController::instance->playerLoadID : 5;
    for (size_t i = 0; i < 6; ++i) {
        _lineupNames[i]->setText(show->bikerName[i]);
        _lineupNames[i]->color = static_cast<int>(i) == player ? Color(1, 1, 0, 1) : Color::white();
        // An empty path means no flag. The sprite is hidden whenever there is no texture, so a
        // rider without one shows just the name.
        eng::TexturePtr tex = show->flag[i].empty() ? nullptr : eng::Resources::load<eng::Texture>(show->flag[i]);
        _lineupFlags[i]->texture = tex;
        setShown(&_lineupFlags[i]->object(), tex != nullptr);
    }
}

void HudView::buildHud(eng::Object* root) {
    _hud = UB::node(root, "hud");
    // Every group is pinned to an edge or a corner of the visible screen, so a 4:3 window and a
    // 21:9 one both keep the whole HUD on screen and apart: the middle stays free for the road.
    auto pinned = [&](const char* name, Vec2 side, Vec2 offset) {
        // `side` is a point of the visible screen from 0 to 1, with {0, 1} the top left and {1, 0}
        // the bottom right. `offset` then moves the group inwards in design units. Children are
        // placed relative to this group, so they keep their distances when the window changes
        // shape.
        eng::Object* g = UB::node(_hud, name);
        auto* a = g->addComponent<eng::UIAnchor>();
        a->side = side;
        a->offset = offset;
        a->apply();
        return g;
    };
    // Top left: position and laps on a dark plate, the speedometer below them.
    eng::Object* info = pinned("topLeft", {0, 1}, {115, -58});
    // The group's centre is 115 from the left edge and the plate is 210 wide, which leaves a
    // margin of 10. The speed plate further down starts at y = -53, 7 units below this one's lower
    // edge at -46.
    UB::roundedPanel(info, "infoPlate", {210, 92}, UB::PANEL_TOP, UB::PANEL_BOTTOM, {0, 0}, 0, 14);
    UB::label(info, "posCaption", "POS", 16, UB::TEXT_DIM, {-70, 26}, 2);
    _rank = outlined(info, "rank", "6", 44, Color::white(), {-70, -8});
    UB::label(info, "lapCaption", "LAP", 16, UB::TEXT_DIM, {35, 26}, 2);
    _laps = outlined(info, "laps", "1/1", 30, Color::white(), {40, -6});
    UB::roundedPanel(info, "speedPlate", {210, 62}, UB::PANEL_TOP, UB::PANEL_BOTTOM, {0, -84}, 0, 14);
    _speed = outlined(info, "speed", "000 km/h", 26, Color::white(), {0, -72});
    _speedBar = UB::progressBar(info, "speedWatch", {180, 12}, Color(0.2f, 0.22f, 0.3f, 1), UB::ACCENT, {0, -99}, 2);
    // Top centre: the clock and the start lights; the centre of the screen: the big messages.
    eng::Object* top = pinned("topCentre", {0.5f, 1}, {0, -35});
    _clock = outlined(top, "clock", "00:00", 30, Color(0.39f, 0.39f, 0.39f, 1), {0, 0});
    _lightGroup = UB::node(top, "startLights", {0, -85});
    UB::roundedPanel(_lightGroup, "lightPlate", {200, 70}, Color(0.05f, 0.05f, 0.06f, 0.9f), Color(0.1f, 0.1f, 0.12f, 0.9f), {0, 0}, 0, 16);
    // The lamps stand at x = -60, 0 and 60 and stay dark until refreshHud() colours them by index.
    for (int i = 0; i < 3; ++i)
        _lights[static_cast<size_t>(i)] = UB::sprite(_lightGroup, "light", {46, 46}, LIGHT_OFF, {-60.f + 60.f * i, 0}, 2, eng::UIArt::circle(64));
    _addTime = outlined(top, "addTime", "", 34, Color(0.3f, 1.f, 0.4f, 1), {0, -45}, 5);
    // One label serves the start countdown and both timed hints; refreshHud() decides which text
    // it carries.
    _bigHint = outlined(_hud, "countdown", "", 96, Color(1, 0.85f, 0.2f, 1), {0, 30}, 5);
    _out = outlined(_hud, "outFlag", "", 38, Color(1, 0.35f, 0.3f, 1), {0, 60}, 5);
    // This text and the wrong-way sign are fixed, so refreshHud() just switches them on and off.
    _finalLap = outlined(_hud, "finalLap", "FINAL LAP", 40, Color(1, 1, 1, 1), {0, 90}, 5);
    _wrongWay = outlined(_hud, "wrongWay", "WRONG WAY", 46, Color(1, 0.2f, 0.15f, 1), {0, -10}, 6);
    // Touch controls: accelerate and brake in the bottom-right corner, the rear view above them,
    // pause in the top-right corner (the minimap hangs below it), the stick bottom left.
    auto pedal = [&](eng::Object* parent, const char* name, const char* text, Vec2 size, Color c, Vec2 pos, std::function<void(bool)> hold) {
        // The click handler stays empty because a pedal needs both press and release, which
        // HoldButton passes on as true and false.
        eng::UIButton* b = UB::button(parent, name, text, size, c, {}, pos, 2);
        b->object().addComponent<HoldButton>()->onHold = std::move(hold);
        return b;
    };
    eng::Object* pedals = pinned("bottomRight", {1, 0}, {0, 0});
    // The order in _controls matters: refreshHud() gives index 0, the accelerator, its own enable
    // flag and treats the other three alike.
    _controls[0] = pedal(pedals, "btAddSpeed", "GAS", {120, 120}, Color(0.2f, 0.7f, 0.3f, 0.85f), {-78, 78},
                         [](bool p) { if (UIPlay::instance) UIPlay::instance->addSpeed(p); });
    _controls[1] = pedal(pedals, "btReduceSpeed", "BRAKE", {130, 90}, Color(0.8f, 0.2f, 0.15f, 0.85f), {-220, 58},
                         [](bool p) { if (UIPlay::instance) UIPlay::instance->reduceSpeed(p); });
    _controls[2] = pedal(pedals, "btSwitchVision", "REAR", {90, 56}, UB::SECONDARY, {-63, 188},
                         [](bool p) { if (UIPlay::instance) UIPlay::instance->switchVision(p); });
    eng::Object* corner = pinned("topRight", {1, 1}, {-42, -42});
    // Pausing needs a single click, so this is a plain button without HoldButton.
    _controls[3] = UB::button(corner, "btPause", "II", {64, 64}, Color(0.2f, 0.22f, 0.3f, 0.9f),
                              [] { if (UIPlay::instance) UIPlay::instance->pause(); }, {0, 0}, 2);
    eng::Object* left = pinned("bottomLeft", {0, 0}, {110, 100});
    // The stick and the tilt icon share this corner. Each has its own group, so refreshHud() can
    // show the one that fits the current control.
    _stickGroup = UB::node(left, "joyStick", {0, 0});
    _stick = JoyStickWidget::create(_stickGroup, {0, 0}, 60.f, 1);
    _tiltGroup = UB::node(left, "gravity", {0, 0});
    UB::sprite(_tiltGroup, "tiltIcon", {70, 70}, Color(1, 1, 1, 0.18f), {0, 12}, 1, eng::UIArt::circle(64));
    // Names the control the rider is actually steering with (tilt, stick, keys or pad).
    _steerHint = outlined(left, "steerHint", "", 16, UB::TEXT_DIM, {-90, 108}, 2);
    // Anchored at its left edge, the text grows to the right, so hints of different lengths all
    // start 20 units from the screen's edge (110 - 90).
    _steerHint->pivot = {0.f, 0.5f};
    // Hangs on the root and not on _hud, so a fade still covers the screen while the HUD is
    // hidden. At depth 50 it lies over the dialogs at 20, 30 and 40.
    _black = UB::sprite(root, "blackScreen", {4000, 4000}, Color(0, 0, 0, 0), {0, 0}, 50);
}

void HudView::buildPause(eng::Object* root) {
    eng::UISprite* d = UB::dialog(root, "pauseMenu", {420, 320}, "PAUSED", 20);
    // Falls back to the panel itself when the dialog has no parent, so _pause is set either way.
    _pause = d->object().parent() ? d->object().parent() : &d->object();
    screenBand(_pause, 200, 19);
    eng::Object* panel = &d->object();
    // Wraps a handler so that it looks up UIPause at the click and does nothing when there is
    // none. The handlers can therefore take a reference without checking it.
    auto act = [](auto fn) { return [fn] { if (UIPause::instance) fn(*UIPause::instance); }; };
    UB::button(panel, "btResume", "Resume", {300, 52}, UB::ACCENT, act([](UIPause& p) { p.onResume(); }), {0, 70}, 23);
    UB::button(panel, "btReset", "Restart", {300, 52}, UB::SECONDARY, act([](UIPause& p) { p.onReset(); }), {0, 10}, 23);
    UB::button(panel, "btMenu", "Menu", {300, 52}, Color(0.35f, 0.37f, 0.45f, 1), act([](UIPause& p) { p.onMenu(); }), {0, -50}, 23);
    // setControl(true) selects tilt and setControl(false) the stick, the same sense as
    // GlobalData::isGravityControl, which refreshPause() reads for the marker.
    UB::button(panel, "btGravityNormal", "Tilt", {140, 44}, Color(0.3f, 0.32f, 0.4f, 1), act([](UIPause& p) { p.setControl(true); }),
               {-80, -115}, 23);
    UB::button(panel, "btJoyStickNormal", "Stick", {140, 44}, Color(0.3f, 0.32f, 0.4f, 1), act([](UIPause& p) { p.setControl(false); }),
               {80, -115}, 23);
    // The strip lies just under the two control buttons, whose lower edge is at y = -137. It
    // starts in the middle, and refreshPause() moves it below the chosen one.
    _pauseMarker = &UB::sprite(panel, "highLight", {150, 6}, UB::ACCENT, {0, -143}, 24)->object();
    _pause->setActive(false);
}

void HudView::buildResults(eng::Object* root) {
    eng::UISprite* d = UB::dialog(root, "results", {560, 400}, "RACE RESULT", 30);
    _results = d->object().parent() ? d->object().parent() : &d->object();
    screenBand(_results, 240, 29);
    eng::Object* p = &d->object();
    // Kept so that refreshResults() can hang the confetti on the panel.
    _resPanel = p;
    _resRank = outlined(p, "currentPlayerRank", "", 54, Color(1, 0.85f, 0.2f, 1), {-170, 100}, 33);
    _resCup = outlined(p, "cup", "", 24, Color::white(), {-170, 50}, 33);
    for (int i = 0; i < 3; ++i) {
        // The three rows stand at y = 110, 70 and 30.
        float y = 110.f - 40.f * i;
        _resNames[static_cast<size_t>(i)] = UB::label(p, "rankPlayerName", "", 22, Color::white(), {95, y}, 33);
        _resValues[static_cast<size_t>(i)] = UB::label(p, "rankPlayerScrore", "", 22, UB::TEXT_DIM, {215, y}, 33);
        _resFlags[static_cast<size_t>(i)] = UB::texture(p, "rankPlayerFlag", nullptr, {36, 24}, {25, y}, 33);
        UB::label(p, "rankNumber", std::to_string(i + 1) + ".", 22, UB::TEXT_DIM, {-20, y}, 33);
    }
    _resReward = outlined(p, "rewardMoney", "", 26, Color(0.4f, 1, 0.5f, 1), {-170, 0}, 33);
    _resTime = UB::label(p, "timeValue", "", 22, Color::white(), {-170, -40}, 33);
    _resDistance = UB::label(p, "distanceValue", "", 22, Color::white(), {-170, -75}, 33);
    _resWallet = UB::label(p, "moneyValue", "", 20, UB::TEXT_DIM, {120, -30}, 33);
    _resGold = UB::label(p, "goldValue", "", 20, Color(1.f, 0.84f, 0.25f, 1), {120, -56}, 33);
    _resTrack = UB::label(p, "trackName", "", 20, UB::TEXT_DIM, {120, -82}, 33);
    // buttonsEnabled is read at the click itself, as refreshResults() copies it to the button just
    // once a frame and the copy can lag behind.
    _resButtons[0] = UB::button(p, "btRetry", "Retry", {200, 54}, UB::SECONDARY,
                                [] { if (UIComplete::instance && UIComplete::instance->buttonsEnabled) UIComplete::instance->onRetry(); },
                                {-120, -150}, 33);
    _resButtons[1] = UB::button(p, "btNextRace", "Next", {200, 54}, UB::ACCENT,
                                [] { if (UIComplete::instance && UIComplete::instance->buttonsEnabled) UIComplete::instance->onNextRace(); },
                                {120, -150}, 33);
    _results->setActive(false);
}

// Each refresher checks its own source, so a missing UIPlay, for example, does not keep the
// results from being drawn.
void HudView::lateUpdate() {
    refreshLineUp();
    refreshHud();
    refreshPause();
    refreshResults();
}

void HudView::refreshHud() {
    UIPlay* play = UIPlay::instance;
    if (!_hud || !play) return;
    const HudState& h = play->hud;
    setShown(_hud, h.visible);
    // Must come before the return below, or the black overlay would freeze at its last alpha once
    // the HUD is hidden.
    if (_black) _black->color.a = h.blackAlpha;
    if (!h.visible) return;
    _rank->setText(h.rank);
    _laps->setText(h.lapsValue);
    _clock->setText(h.timeValue);
    // The given colour is used only when its red is above 0.9. A grey of 0.39 is drawn near-white
    // instead, while a full red passes through unchanged.
    _clock->color = h.timeColor.r > 0.9f ? h.timeColor : Color(0.95f, 0.95f, 0.95f, 1);
    _speed->setText(h.speedValue);
    _speedBar->setValue(h.speedFill);
    setShown(_lightGroup, h.startLights);
    const bool lit[3] = {h.redLight, h.yellowLight, h.greenLight};
    for (size_t i = 0; i < 3; ++i) _lights[i]->color = lit[i] ? LIGHT_ON[i] : LIGHT_OFF;
    // The time-trial hint wins over the knock-out hint when both are shown.
    std::string big = h.timeTrailHintShown ? h.timeTrailHint : h.knockOutHintShown ? h.knockOutHint : "";
    GameController* gc = GameController::instance;
    // Before the start the countdown replaces either hint: startRaceTime 2 gives "2", and 0 gives
    // "GO!" until startRace is set or the lights go out.
    if (gc && !gc->startRace && h.startLights) big = gc->startRaceTime > 0 ? std::to_string(gc->startRaceTime) : "GO!";
    _bigHint->setText(big);
    setShown(&_bigHint->object(), !big.empty());
    _addTime->setText(h.addTimeHint);
    setShown(&_addTime->object(), h.addTimeHintShown);
    _out->setText(h.outFlag);
    setShown(&_out->object(), h.outFlagShown);
    setShown(&_finalLap->object(), h.finalLapFlag);
    setShown(&_wrongWay->object(), h.wrongDirection);
    setShown(_stickGroup, h.joyStickShown);
    setShown(_tiltGroup, h.gravityShown);
    if (_steerHint) _steerHint->setText(h.steerHint);
    // Here the view writes to the game: the stick widget knows its own position, and UIPlay
    // receives it from this place. The return above means that this happens only while the HUD is
    // visible.
    if (_stick) {
        play->joyStickX = _stick->joyStickPosX;
        play->joyStickHeld = _stick->mPressed;
    }
    // The accelerator has a flag of its own, so it can be live while brake, rear view and pause
    // are still locked, or the reverse.
    for (size_t i = 0; i < _controls.size(); ++i)
        _controls[i]->setEnabled(i == 0 ? h.addSpeedEnabled : h.controlsEnabled);
}

void HudView::refreshPause() {
    if (!_pause) return;
    // isShowing is static, so the menu can be hidden even after UIPause is gone.
    setShown(_pause, UIPause::isShowing);
    if (UIPause::isShowing && UIPause::instance && _pauseMarker)
        _pauseMarker->transform().setLocalPosition(eng::Vec3(GlobalData::isGravityControl ? -80.f : 80.f, -143.f, 0.f));
}

void HudView::refreshResults() {
    UIComplete* c = UIComplete::instance;
    // The results have no flag of their own: they are on screen exactly as long as a UIComplete
    // exists.
    setShown(_results, c != nullptr);
    if (!c) return;
    const SettlementResult& r = c->result;
    // A won cup's confetti falls over the panel, behind the panel's texts.
    if (c->winParticle && c->winParticle->transform().parent() != &_resPanel->transform())
        c->winParticle->transform().setParent(&_resPanel->transform(), false);
    _resRank->setText(r.rankText);
    const char* cup = r.cup == CupShown::Gold ? "GOLD CUP" : r.cup == CupShown::Silver ? "SILVER CUP" : r.cup == CupShown::Bronze ? "BRONZE CUP" : "";
    // A lost race overrides the cup text. With neither a loss nor one of the three cups the label
    // is left empty.
    _resCup->setText(r.loseMark ? "NOT THIS TIME" : cup);
    for (size_t i = 0; i < 3; ++i) {
        _resNames[i]->setText(r.top3Name[i]);
        _resNames[i]->color = r.top3IsPlayer[i] ? Color(1, 1, 0, 1) : Color::white();
        _resValues[i]->setText(r.top3Value[i]);
        eng::TexturePtr tex = r.top3Flag[i].empty() ? nullptr : eng::Resources::load<eng::Texture>(r.top3Flag[i]);
        _resFlags[i]->texture = tex;
        setShown(&_resFlags[i]->object(), tex != nullptr);
    }
    setShown(&_resReward->object(), r.rewardShown);
    _resReward->setText("+" + c->rewardMoney);
    _resTime->setText("Time " + c->timeValue);
    _resDistance->setText("Distance " + c->distanceValue);
    // The wallet is read from GameData and not from the result, so it follows the money as it
    // changes while the panel is open.
    _resWallet->setText("Money " + std::to_string(GameData::currentMoney));
    _resGold->setText("Gold " + c->goldValue);
    _resTrack->setText(c->trackName + "  " + c->playMethod);
    for (eng::UIButton* b : _resButtons) {
        // Visible and enabled are separate, so the buttons can already be on screen before they
        // react.
        setShown(&b->object(), c->buttonsVisible);
        b->setEnabled(c->buttonsEnabled);
    }
}
