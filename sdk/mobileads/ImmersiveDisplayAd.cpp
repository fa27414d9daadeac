/*
 * Holds one served ad and the scene object that shows it, either a UI picture or a textured quad
 * in the world. AttachTo builds the object inactive, then Show and Hide switch it. The engine can
 * destroy the object before the ad goes, so methods reach it through GameObject, which tests that
 * it still lives, and skip the scene work when it does not. PerformClick and RecordImpression
 * raise the events. Calls that go through check can throw, when the ad was destroyed or the
 * network refuses.
 */
#include "sdk/mobileads/ImmersiveDisplayAd.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UISprite.h"
#include "sdk/mobileads/AdComponents.h"
#include "sdk/mobileads/ViewabilityInspector.h"

#include <fmt/format.h>

namespace mobileads {

ImmersiveDisplayAd::ImmersiveDisplayAd(std::shared_ptr<AdNetwork> network, AdLoadRequestInfo request,
                                       std::shared_ptr<const AdCreative> creative, AdValue paidValue,
                                       AdEventHandlers handlers)
    : _network(std::move(network)), _request(std::move(request)), _creative(std::move(creative)),
      _paidValue(std::move(paidValue)), _handlers(std::move(handlers)) {
    // Keeps _creative non-null, as the methods below dereference it without a test.
    if (!_creative) _creative = std::make_shared<AdCreative>();
}

ImmersiveDisplayAd::~ImmersiveDisplayAd() {
    // The object cannot call back into a dead ad.
    if (eng::Object* o = GameObject())
        if (auto* link = o->getComponent<AdObjectLink>()) link->ad.reset();
}

// Destroy is let through on a destroyed ad, so a second call to it does not throw on that account.
void ImmersiveDisplayAd::check(AdOperation op) const {
    if (_destroyed && op != AdOperation::Destroy)
        throw MobileAdsException(fmt::format("ad of unit {} was destroyed ({})", _request.adUnitId, operationName(op)));
    if (_network) _network->checkOperation(_request.adUnitId, op);
}

eng::Object* ImmersiveDisplayAd::GameObject() const {
    if (!_object) return nullptr;
    eng::Engine* e = eng::Engine::current();
    // _object may dangle, so the engine is asked about the pointer first, and isDestroyed is read
    // only once the object is known to be alive.
    return e && e->isAlive(_object) && !_object->isDestroyed() ? _object : nullptr;
}

// Leaves _destroyed alone, so AttachTo can build a new object afterwards.
void ImmersiveDisplayAd::objectLost() {
    _object = nullptr;
    _showing = false;
}

void ImmersiveDisplayAd::buildObject(eng::Object* parent) {
    eng::Engine* e = eng::Engine::current();
    const bool canvas = _request.format == ImmersiveAdFormat::DisplayCanvas;
    _object = e->createObject(fmt::format("{}_{}", OBJECT_PREFIX, canvas ? "CANVAS" : "3D"), parent);
    _object->setActive(false);  // drawn only once shown
    auto* link = _object->addComponent<AdObjectLink>();
    link->ad = weak_from_this();

    // The floor keeps the canvas height finite. At 16:9 a canvas ad is CANVAS_WIDTH wide and
    // 0.5625 of that tall, while a world ad is WORLD_HEIGHT tall and 1.78 times as wide.
    const float aspect = std::max(_creative->aspect.ratio(), 0.01f);
    const eng::Vec2 size = canvas ? eng::Vec2(CANVAS_WIDTH, CANVAS_WIDTH / aspect) : eng::Vec2(WORLD_HEIGHT * aspect, WORLD_HEIGHT);

    if (canvas) {
        // Drawn by the UI over whatever its host covers; the widget is also its click area.
        auto* picture = _object->addComponent<eng::UITexture>();
        picture->setMainTexture(_creative->texture);
        picture->setSize(size);
        picture->depth = CANVAS_DEPTH;
        picture->raycastTarget = true;
        _object->addComponent<CanvasAdClickTarget>();
        _object->addComponent<AdRect>()->sizeDelta = size;
        _object->addComponent<AdClickCollider>()->size = size;
        _object->addComponent<ViewabilityInspector>()->canvas = true;
        return;
    }

    auto mesh = std::make_shared<eng::Mesh>();
    mesh->name = "ImmersiveAdQuad";
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    mesh->vertices = {{-hx, -hy, 0}, {hx, -hy, 0}, {hx, hy, 0}, {-hx, hy, 0}};
    mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    // The triangles wind so that the side towards -Z is the front, in line with the normals. The
    // material is single-sided, so reversing this order would hide the picture from the viewer.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    mesh->recalculateBounds();
    _object->addComponent<eng::MeshFilter>()->mesh = mesh;
    _material = std::make_shared<eng::Material>(eng::ShaderKind::Unlit);
    _material->name = "ImmersiveAdCreative";
    _material->setMainTexture(_creative->texture);
    _material->doubleSided = false;
    _object->addComponent<eng::MeshRenderer>()->setSharedMaterial(_material);

    // Clicks on a 3D ad arrive through a physics ray cast against its box; a trigger, so the
    // billboard never pushes anything. The click area mirrors it for ray tests without physics.
    auto* box = _object->addComponent<eng::BoxCollider>();
    box->setIsTrigger(true);
    box->setSize({size.x, size.y, 0.02f});
    auto* collider = _object->addComponent<AdClickCollider>();
    collider->size = size;
    _object->addComponent<ViewabilityInspector>();
}

void ImmersiveDisplayAd::AttachTo(eng::Object* parent) {
    check(AdOperation::Attach);
    if (!parent) throw MobileAdsException("AttachTo: parent is null");
    // A second call moves the existing object instead of building another, so a material set on it
    // is kept.
    if (eng::Object* o = GameObject()) {
        o->transform().setParent(&parent->transform(), false);
        return;
    }
    buildObject(parent);
}

float ImmersiveDisplayAd::GetAspectRatio() {
    check(AdOperation::GetAspectRatio);
    return _creative->aspect.ratio();
}

// Call AttachTo first: without an object this only sets _showing, and an object built later stays
// inactive until Show is called again.
void ImmersiveDisplayAd::Show() {
    check(AdOperation::Show);
    _showing = true;
    if (eng::Object* o = GameObject()) o->setActive(true);
}

// Makes no check, so it does not throw for a destroyed ad or ask the network.
void ImmersiveDisplayAd::Hide() {
    _showing = false;
    if (eng::Object* o = GameObject()) o->setActive(false);
}

void ImmersiveDisplayAd::Destroy() {
    check(AdOperation::Destroy);
    if (_destroyed) return;
    _destroyed = true;
    _showing = false;
    if (eng::Object* o = GameObject()) {
        // Cut before the engine destroys the object, so its teardown cannot reach the ad through
        // the link.
        if (auto* link = o->getComponent<AdObjectLink>()) link->ad.reset();
        eng::Engine::current()->destroy(o);
    }
    _object = nullptr;
}

void ImmersiveDisplayAd::SetLocalPosition(eng::Vec3 p) {
    check(AdOperation::SetLayout);
    if (eng::Object* o = GameObject()) o->transform().setLocalPosition(p);
}

void ImmersiveDisplayAd::SetLocalRotation(eng::Quat q) {
    check(AdOperation::SetLayout);
    if (eng::Object* o = GameObject()) o->transform().setLocalRotation(q);
}

void ImmersiveDisplayAd::SetLocalScale(float s) {
    check(AdOperation::SetLayout);
    if (eng::Object* o = GameObject()) o->transform().setLocalScale(eng::Vec3(s));
}

// Returns false without a material or a live object, and for a canvas ad, which is built without a
// MeshRenderer.
bool ImmersiveDisplayAd::SetMaterial(const eng::MaterialPtr& material) {
    check(AdOperation::SetMaterial);
    eng::Object* o = GameObject();
    if (!material || !o) return false;
    auto* renderer = o->getComponent<eng::MeshRenderer>();
    if (!renderer) return false;
    // The game's material decides the look (shader, tint); the creative stays what is drawn.
    auto own = std::make_shared<eng::Material>(*material);
    // Set on the copy, so other users of the game's material keep their own texture.
    own->setMainTexture(_creative->texture);
    renderer->setSharedMaterial(own);
    _material = own;
    return true;
}

void ImmersiveDisplayAd::SetChildLocalZOffset(float offset) {
    check(AdOperation::SetChildLocalZOffset);
    if (eng::Object* o = GameObject()) {
        // The offset replaces z and does not add up: 0.1 gives z = -0.1 however often it is set,
        // and x and y stay.
        eng::Vec3 p = o->transform().localPosition();
        p.z = -offset;  // towards the viewer of the quad's front face (−Z)
        o->transform().setLocalPosition(p);
    }
}

namespace {
// Only canvas ads are built with an AdRect, so on a 3D ad the setters below do nothing beyond the
// check.
AdRect* rectOf(eng::Object* o) { return o ? o->getComponent<AdRect>() : nullptr; }
} // namespace

void ImmersiveDisplayAd::SetAnchorMin(eng::Vec2 v) {
    check(AdOperation::SetLayout);
    if (AdRect* r = rectOf(GameObject())) {
        r->anchorMin = v;
        r->apply();
    }
}
void ImmersiveDisplayAd::SetAnchorMax(eng::Vec2 v) {
    check(AdOperation::SetLayout);
    if (AdRect* r = rectOf(GameObject())) {
        r->anchorMax = v;
        r->apply();
    }
}
void ImmersiveDisplayAd::SetPivot(eng::Vec2 v) {
    check(AdOperation::SetLayout);
    if (AdRect* r = rectOf(GameObject())) {
        r->pivot = v;
        r->apply();
    }
}
void ImmersiveDisplayAd::SetAnchoredPosition(eng::Vec3 v) {
    check(AdOperation::SetLayout);
    if (AdRect* r = rectOf(GameObject())) {
        r->anchoredPosition = v;
        r->apply();
    }
}

bool ImmersiveDisplayAd::IsClickable() const {
    eng::Object* o = GameObject();
    // activeInHierarchy also covers a parent that was switched off while the ad itself still
    // counts as showing.
    if (_destroyed || !_showing || !o || !o->activeInHierarchy()) return false;
    auto* c = o->getComponent<AdClickCollider>();
    if (!c || !c->enabled()) return false;
    // Every collider of the ad must be on: the click guards switch them all together.
    for (auto* col : o->getComponents<eng::Collider>())
        if (!col->enabled()) return false;
    return true;
}

bool ImmersiveDisplayAd::PerformClick() {
    if (!IsClickable()) return false;
    // A refusal here costs only this click: it is logged and not counted, and neither the link nor
    // the handler follows.
    try {
        check(AdOperation::Click);
    } catch (const std::exception& e) {
        eng::Log::warning(std::string("[MobileAds] click failed: ") + e.what());
        return false;
    }
    ++_clicks;
    // Only a real click leads anywhere: the link is opened here and nowhere else.
    if (_network) _network->openLink(*_creative);
    // Comes last because the handler may destroy the ad; the network and creative have been used
    // by then.
    FireClickEvent();
    return true;
}

void ImmersiveDisplayAd::RecordImpression() {
    if (_impressionRecorded || _destroyed) return;
    // Set before the events fire, so a handler that calls back in here cannot record the
    // impression twice.
    _impressionRecorded = true;
    FireImpressionEvent();
    // An ad priced at 0 still counts its impression but raises no paid event.
    if (_paidValue.valueMicros > 0) FirePaidEvent(_paidValue);
}

// Handlers may destroy the ad or rebind it; call copies and keep the ad alive meanwhile.
void ImmersiveDisplayAd::FireImpressionEvent() {
    // The ad must be owned by a shared_ptr, or shared_from_this throws std::bad_weak_ptr.
    auto keep = shared_from_this();
    if (auto h = _handlers.onImpression) h();
}
void ImmersiveDisplayAd::FireClickEvent() {
    auto keep = shared_from_this();
    if (auto h = _handlers.onClicked) h();
}
void ImmersiveDisplayAd::FirePaidEvent(const AdValue& value) {
    auto keep = shared_from_this();
    if (auto h = _handlers.onPaid) h(value);
}

} // namespace mobileads
