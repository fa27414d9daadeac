#include "game/frontend/TurtorialManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UIArt.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/UINavigation.h"
#include "engine/ui/UIPanel.h"
#include "game/frontend/MainMenuGameControl.h"
#include "game/frontend/UICareerMode.h"
#include "game/frontend/UIHomePage.h"
#include "game/frontend/UIPublic.h"
#include "game/frontend/UISelectMoto.h"
#include "game/gamedata/GameData.h"
#include "game/host/PlatformHooks.h"
#include "game/race/GameController.h"
#include "game/race/RaceUI.h"
#include "game/raceui/HeadlessRider.h"

#include <algorithm>
#include <cmath>

TurtorialManager* TurtorialManager::instance = nullptr;

namespace {
namespace UB = eng::UIBuild;
using eng::Color;
using eng::Vec2;
using eng::Vec3;

const Color FRAME_COLOR{1.f, 0.78f, 0.2f, 1.f};

eng::UIButton* named(const char* name) {
    eng::Object* o = eng::findObject(name);
    return o ? o->getComponent<eng::UIButton>() : nullptr;
}

bool alive(const eng::Object* o) {
    eng::Engine* e = eng::Engine::current();
    return o && e && e->isAlive(o);
}

void destroyIfAlive(eng::Object*& o) {
    if (alive(o)) eng::destroy(o);
    o = nullptr;
}

// The UI root's scale: the menu's root, else the race's, else none.
Vec2 rootScale() {
    eng::Transform* t = nullptr;
    if (MainMenuGameControl::instance && MainMenuGameControl::instance->thisRoot)
        t = &MainMenuGameControl::instance->thisRoot->transform();
    else if (GameController::instance && GameController::instance->thisRoot)
        t = &GameController::instance->thisRoot->transform();
    if (!t) return {1.f, 1.f};
    const Vec3 s = t->lossyScale();
    return {s.x, s.y};
}

const char* hintText(int type) {
    switch (type) {
    case 0: return "Tap CAREER to start your racing life";
    case 1: return "Pick the first race";
    case 2: return "Your bike is ready: tap START";
    case 3: return "Hold the throttle to ride!";
    case 4: return "Upgrade your bike to go faster";
    case 5: return "Have a look at the next bike";
    case 6: return "Buy your second bike";
    case 7: return "Brake before the corner!";
    default: return "";
    }
}
} // namespace

TurtorialManager* TurtorialManager::ensure() {
    if (instance) return instance;
    return eng::createObject("TurtorialManager")->addComponent<TurtorialManager>();
}

void TurtorialManager::awake() {
    instance = this;
    // Frame offsets and sizes per step: centred on the button.
    highLightPosOffsetToBt = {Vec2{0, 0}, Vec2{0, 0}, Vec2{0, 0}, Vec2{0, 0}, Vec2{0, 0}, Vec2{0, 0}, Vec2{0, 0}, Vec2{0, 0}};
    // No size of its own: the frame takes the button's size and a margin.
    highLightSize.fill(Vec2{0, 0});
    PlatformHooks::get().tutorialState = [] () -> std::optional<bool> {
        if (!TurtorialManager::instance) return std::nullopt;
        return TurtorialManager::instance->isInTurtorial;
    };
}

void TurtorialManager::onDestroy() {
    if (instance != this) return;
    // A race step must never leave the game frozen behind it.
    if (isInTurtorial && isRaceStep(currentTurtorial)) eng::Time::setTimeScale(1.f);
    destroyIfAlive(_layer);
    background = txtTouchToContinue = ojHighLight = nullptr;
    instance = nullptr;
    PlatformHooks::get().tutorialState = nullptr;
}

void TurtorialManager::buildLayer(eng::Object* rootObject) {
    if (!alive(_layer)) {
        _layer = eng::createObject("TurtorialLayer", rootObject);
        _layer->addComponent<eng::UIPanel>();
        background = &UB::dimmer(_layer, "background", 0.7f, BACKGROUND_DEPTH)->object();
        eng::UILabel* t = UB::label(_layer, "txtTouchToContinue", "", 26, Color(1.f, 0.9f, 0.45f, 1.f), {0, 0}, FRAME_DEPTH, true);
        txtTouchToContinue = &t->object();
        // A plate behind the hint keeps it readable over whatever lies under the dark layer.
        UB::roundedPanel(txtTouchToContinue, "plate", {100, 44}, UB::PANEL_TOP, UB::PANEL_BOTTOM, {0, 0}, FRAME_DEPTH - 2, 16,
                         false);
    }
    if (_layer->parent() != rootObject) _layer->transform().setParent(&rootObject->transform(), false);
    _layer->transform().setLocalPosition(Vec3(0.f));
}

eng::UIButton* TurtorialManager::buttonFor(TurtorialType type) {
    switch (type) {
    case TurtorialType::StartCareer: return UIHomePage::instance ? UIHomePage::instance->btCareer : nullptr;
    case TurtorialType::FirstCity:
        return UICareerMode::instance && !UICareerMode::instance->btSelectTrack.empty() ? UICareerMode::instance->btSelectTrack[0]
                                                                                         : nullptr;
    case TurtorialType::HintStart: return UISelectMoto::instance ? UISelectMoto::instance->btStart : nullptr;
    case TurtorialType::HintUpgrade: return UISelectMoto::instance ? UISelectMoto::instance->btUpgrade : nullptr;
    case TurtorialType::HintNextMoto: return UISelectMoto::instance ? UISelectMoto::instance->btNext : nullptr;
    case TurtorialType::HintBuySecondMoto: return UISelectMoto::instance ? UISelectMoto::instance->btBuy : nullptr;
    case TurtorialType::HintAddSpeed: return named("btAddSpeed");
    case TurtorialType::HintBrake: return named("btReduceSpeed");
    default: return nullptr;
    }
}

void TurtorialManager::startTurtorial(TurtorialType type) {
    const int t = static_cast<int>(type);
    if (t < 0 || t >= TurtorialCount) return;
    if (GameData::hasPassTutorial[static_cast<size_t>(t)]) return;
    if (isInTurtorial && currentTurtorial == t) return;
    // While the computer rides the player's bike (a scripted or headless race) nobody is there to
    // take the lesson: it waits for a race the player rides.
    if (isRaceStep(t)) {
        eng::Engine* e = eng::Engine::current();
        if (HeadlessRider* r = e ? e->findObjectOfType<HeadlessRider>() : nullptr; r && r->enabled()) return;
    }
    // A step whose button is not drawn (a headless race, a screen still closed) waits for its
    // next chance instead of freezing the game under a layer nobody can press through.
    eng::UIButton* bt = buttonFor(type);
    if (!bt || !bt->object().activeInHierarchy() || !bt->object().getComponent<eng::UIWidget>() ||
        !bt->object().getComponent<eng::UIWidget>()->root()) {
        // A screen that shows its buttons a frame or two after opening gets a moment.
        _pending = t;
        _pendingUntil = eng::Time::unscaledTime() + PENDING_SECONDS;
        if (!(_waitLogged & (1 << t))) eng::Log::info("TurtorialManager: step " + std::to_string(t) + " waits, its button is not on screen");
        _waitLogged |= 1 << t;
        return;
    }
    _pending = -1;
    onTurtorialEnter(type);
}

void TurtorialManager::onHintCareerMode() { startTurtorial(TurtorialType::StartCareer); }
void TurtorialManager::onHintFirstCity() { startTurtorial(TurtorialType::FirstCity); }
void TurtorialManager::onHintStart() { startTurtorial(TurtorialType::HintStart); }
void TurtorialManager::onHintAddSpeed() { startTurtorial(TurtorialType::HintAddSpeed); }
void TurtorialManager::onHintUpgrade() { startTurtorial(TurtorialType::HintUpgrade); }
void TurtorialManager::onHintNextMoto() { startTurtorial(TurtorialType::HintNextMoto); }
void TurtorialManager::onHintBuySecondMoto() { startTurtorial(TurtorialType::HintBuySecondMoto); }
void TurtorialManager::onHintBrake() { startTurtorial(TurtorialType::HintBrake); }

void TurtorialManager::onButtonClick() {
    if (isInTurtorial) onTurtorialExit(currentTurtorial);
}

void TurtorialManager::onTurtorialEnter(TurtorialType type) {
    // A new step takes the layer and frame over from one still showing.
    lowerLifted();
    isInTurtorial = true;
    currentTurtorial = static_cast<int>(type);
    currentBt = nullptr;
    disableFor(currentTurtorial);
    sethighLight2Button(buttonFor(type));
    if (!currentBt) return;
    if (alive(background)) background->setActive(true);
    if (auto* l = alive(txtTouchToContinue) ? txtTouchToContinue->getComponent<eng::UILabel>() : nullptr) {
        l->setText(hintText(currentTurtorial));
        l->prepare();
        // The plate and its rim take the text's size.
        const Vec2 plateSize{l->width + 40.f, l->height + 16.f};
        if (eng::Object* plate = txtTouchToContinue->find("plate"))
            for (auto* ps : plate->getComponentsInChildren<eng::UISprite>(true)) ps->setSize(plateSize);
        placeHint(l->width + 40.f);
        txtTouchToContinue->setActive(true);
    }
    // The pulse runs on real time, so it keeps moving while a race step freezes the game.
    if (alive(ojHighLight)) {
        auto* pulse = ojHighLight->addComponent<eng::TweenScale>();
        pulse->from = Vec3(1.f);
        pulse->to = Vec3(1.08f, 1.08f, 1.f);
        pulse->duration = 0.6f;
        pulse->style = eng::UITweener::Style::PingPong;
        pulse->method = eng::UITweener::Method::EaseInOut;
        pulse->ignoreTimeScale = true;
        pulse->playForward();
        // The career button and the first level card stand out enough on the dark layer alone.
        if (currentTurtorial == 0 || currentTurtorial == 1) ojHighLight->setActive(false);
    }
}

void TurtorialManager::placeHint(float width) {
    auto* btWidget = currentBt ? currentBt->object().getComponent<eng::UIWidget>() : nullptr;
    eng::UIRoot* root = btWidget ? btWidget->root() : nullptr;
    if (!root || !alive(txtTouchToContinue)) return;
    // The hint sits beside the button, towards the middle of the screen, kept clear of the edges.
    const Vec3 local = root->transform().inverseTransformPoint(currentBt->transform().position());
    const float side = local.y < 0.f ? 1.f : -1.f;
    const float half = std::max(0.f, root->activeWidth() * 0.5f - width * 0.5f - 12.f);
    txtTouchToContinue->transform().setLocalPosition(
        Vec3(std::clamp(local.x, -half, half), local.y + side * (btWidget->height * 0.5f + 34.f), 0.f));
}

void TurtorialManager::sethighLight2Button(eng::UIButton* bt) {
    if (!bt) return;
    auto* btWidget = bt->object().getComponent<eng::UIWidget>();
    eng::UIRoot* root = btWidget ? btWidget->root() : nullptr;
    if (!root) return;
    eng::Object* rootObject = &root->object();
    buildLayer(rootObject);

    bt->setEnabled(true);
    currentBt = bt;
    // Keyboard and pad players land on the lifted button: Return (or A) takes the step.
    if (eng::Engine* e = eng::Engine::current())
        if (auto* nav = e->findObjectOfType<eng::UINavigation>()) nav->setFocus(btWidget);
    _liftedObject = &bt->object();
    // Ends only its own step: the screen's handler on the same press may already have opened the next.
    _clickHandler = bt->addOnClick([this, step = currentTurtorial] {
        if (isInTurtorial && currentTurtorial == step) onTurtorialExit(step);
    });

    // Panels draw in the order of their depth, before the depths of the widgets in them count, so
    // the button gets a panel of its own above every other one, and the dark layer shares that
    // panel depth with the lifted widgets over it. The button's panel keeps clipping it.
    int top = 0;
    for (eng::UIPanel* p : rootObject->getComponentsInChildren<eng::UIPanel>(true))
        if (&p->object() != _layer) top = std::max(top, p->depth);
    _layer->getComponent<eng::UIPanel>()->depth = top + 1;
    _liftPanel = bt->object().addComponent<eng::UIPanel>();
    _liftPanel->depth = top + 1;
    eng::Object* holder = _layer;
    destroyIfAlive(ojHighLight);
    const int step = std::max(0, currentTurtorial);
    Vec2 size = highLightSize[static_cast<size_t>(step) % TurtorialCount];
    if (size.x <= 0.f || size.y <= 0.f) size = btWidget->size() + Vec2(FRAME_MARGIN);
    eng::UISprite* frame = UB::sprite(holder, "ojHighLight", {std::round(size.x), std::round(size.y)}, FRAME_COLOR, {0, 0},
                                      FRAME_DEPTH, eng::UIArt::roundedOutline(18, 5));
    frame->type = eng::UISprite::Type::Sliced;
    const float b = eng::UIArt::roundedBorder(18);
    frame->border = {b, b, b, b};
    ojHighLight = &frame->object();
    const Vec2 s = rootScale();
    const Vec2 off = highLightPosOffsetToBt[static_cast<size_t>(step) % TurtorialCount];
    ojHighLight->transform().setPosition(bt->transform().position() + Vec3(s.x * off.x, s.y * off.y, 0.f));

    _lifted.clear();
    for (eng::UIWidget* w : bt->object().getComponentsInChildren<eng::UIWidget>(true)) {
        w->depth += HIGHLIGHT_DEPTH_LIFT;
        _lifted.push_back(w);
    }
}

void TurtorialManager::lowerLifted() {
    if (alive(_liftedObject)) {
        for (eng::UIWidget* w : _lifted) w->depth -= HIGHLIGHT_DEPTH_LIFT;
        if (currentBt && _clickHandler) currentBt->removeOnClick(_clickHandler);
        if (_liftPanel) eng::destroy(_liftPanel);
    }
    _liftPanel = nullptr;
    _lifted.clear();
    _liftedObject = nullptr;
    _clickHandler = 0;
    currentBt = nullptr;
}

void TurtorialManager::onTurtorialExit(int type) {
    if (type < 0 || type >= TurtorialCount) return;
    isInTurtorial = false;
    GameData::setHasPassTutorial(type, true);
    GameData::saveData();
    destroyIfAlive(ojHighLight);
    if (alive(background)) background->setActive(false);
    if (alive(txtTouchToContinue)) txtTouchToContinue->setActive(false);
    lowerLifted();
    enableAfter(type);
}

void TurtorialManager::disableFor(int type) {
    switch (type) {
    case 0:
        if (UIHomePage::instance) UIHomePage::instance->disableControl();
        break;
    case 1:
        if (UIPublic::instance) UIPublic::instance->disableControl();
        if (UICareerMode::instance) UICareerMode::instance->disableControl();
        break;
    case 3:
    case 7:
        eng::Time::setTimeScale(0.f);
        if (RaceUI::instance && type == 3) {
            // Only the throttle stays live: the rest of the HUD waits under the dark layer.
            RaceUI::instance->disableControl();
            RaceUI::instance->enableAddSpeed();
        }
        break;
    default:
        if (UIPublic::instance) UIPublic::instance->disableControl();
        if (UISelectMoto::instance) UISelectMoto::instance->disableControl();
        break;
    }
}

void TurtorialManager::enableAfter(int type) {
    switch (type) {
    case 0:
        if (UIHomePage::instance) UIHomePage::instance->enableControl();
        break;
    case 1:
        if (UIPublic::instance) UIPublic::instance->enableControl();
        if (UICareerMode::instance) UICareerMode::instance->enableControl();
        break;
    case 3:
    case 7:
        eng::Time::setTimeScale(1.f);
        if (RaceUI::instance) RaceUI::instance->enableControl();
        break;
    default:
        if (UIPublic::instance) UIPublic::instance->enableControl();
        if (UISelectMoto::instance) UISelectMoto::instance->enableControl();
        break;
    }
}

void TurtorialManager::update() {
    if (!isInTurtorial && _pending >= 0) {
        const int t = _pending;
        if (eng::Time::unscaledTime() > _pendingUntil) _pending = -1;
        else startTurtorial(static_cast<TurtorialType>(t));
        if (_pending >= 0 && eng::Time::unscaledTime() > _pendingUntil) _pending = -1;
    }
    if (!isInTurtorial || !isRaceStep(currentTurtorial)) return;
    // On the desktop the throttle and the brake are keys or a pad as often as touch pedals.
    const float v = eng::Input::getAxis("Vertical");
    if ((currentTurtorial == 3 && v > 0.f) || (currentTurtorial == 7 && (v < 0.f || eng::Input::getButton("Jump"))))
        onButtonClick();
}
