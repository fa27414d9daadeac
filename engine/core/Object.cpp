#include "engine/core/Object.h"

#include "engine/core/Engine.h"

namespace eng {

Object::Object(Engine& engine, std::string name, unsigned long long id)
    : _engine(engine), _id(id), _name(std::move(name)), _transform(*this) {}

Object::~Object() = default;

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent())
        if (!o->_activeSelf) return false;
    return true;
}

Object* Object::parent() const {
    Transform* p = _transform.parent();
    return p ? &p->object() : nullptr;
}

void Object::setActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    Engine::HookScope hooks(_engine);
    refreshActivity();
}

void Object::setLayer(int layer) { _layer = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }
void Object::setLayerRecursively(int layer) {
    setLayer(layer);
    for (Transform* c : _transform.children()) c->object().setLayerRecursively(layer);
}

void Object::dontDestroyOnLoad() { _transform.root().object()._survives = true; }
bool Object::survivesSceneLoad() const {
    return const_cast<Object*>(this)->_transform.root().object()._survives;
}

void Object::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->_object = this;
    _components.push_back(std::move(c));
    _engine.registerComponent(raw);
    if (!activeInHierarchy() || _destroyed) return;
    Engine::HookScope hooks(_engine);
    raw->_awoken = true;
    raw->awake();
    if (raw->_enabled && !raw->_destroyed && !_destroyed && activeInHierarchy() && !raw->_enableDelivered) {
        raw->_enableDelivered = true;
        raw->onEnable();
        _engine.queueStart(raw);
    }
}

void Object::onParentChanged() { refreshActivity(); }

void Object::refreshActivity() {
    bool now = activeInHierarchy();
    if (now != _lastActive) {
        _lastActive = now;
        // Index loop: a hook may add components to this object.
        for (size_t i = 0; i < _components.size(); ++i) {
            Component* c = _components[i].get();
            if (c->_destroyDelivered) continue;
            if (now) {
                if (!c->_awoken) {
                    c->_awoken = true;
                    c->awake();
                }
                if (c->_enabled && !c->_enableDelivered && activeInHierarchy()) {
                    c->_enableDelivered = true;
                    c->onEnable();
                    if (!c->_started) _engine.queueStart(c);
                }
            } else if (c->_enableDelivered) {
                c->_enableDelivered = false;
                c->onDisable();
            }
        }
        if (!now) _engine.stopRoutinesOf(this);
    }
    for (size_t i = 0; i < _transform.children().size(); ++i)
        _transform.children()[i]->object().refreshActivity();
}

bool Object::sendMessage(const std::string& method, const std::string& argument) {
    bool handled = false;
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (!c->_destroyDelivered && c->onMessage(method, argument)) handled = true;
    }
    return handled;
}

Object* Object::find(std::string_view path) const {
    Transform* t = _transform.find(path);
    return t ? &t->object() : nullptr;
}

} // namespace eng
