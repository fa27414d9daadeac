#include "engine/core/Object.h"

#include "engine/core/Engine.h"

#include <memory>

namespace eng {

Object::Object(Engine& engine, std::string name, unsigned long long id)
    : _engine(engine), _id(id), _name(std::move(name)), _transform(*this) {}

Object::~Object() = default;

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

void Object::onParentChanged() {
    Engine::HookScope hooks(_engine);
    refreshActivity();
}

void Object::refreshActivity() {
    // Pooled objects are switched on and off all the time, so the lists are kept for reuse: one
    // per nesting level, as a hook may change activity again while its own list is walked.
    static thread_local std::vector<std::unique_ptr<std::vector<Object*>>> lists;
    static thread_local size_t depth = 0;
    if (lists.size() <= depth) lists.push_back(std::make_unique<std::vector<Object*>>());
    std::vector<Object*>& changed = *lists[depth];
    changed.clear();
    ++depth;
    collectActivityChanges(changed);
    // Every flag in the subtree is current before the first hook runs, so a parent's onEnable
    // already sees its children active.
    for (size_t i = 0; i < changed.size(); ++i)
        if (_engine.isAlive(changed[i])) changed[i]->deliverActivity();
    --depth;
}

void Object::collectActivityChanges(std::vector<Object*>& changed) {
    Object* p = parent();
    bool now = _activeSelf && (!p || p->_activeInHierarchy);
    if (now == _activeInHierarchy && !changed.empty()) return;  // below the root: nothing changes further down
    if (now != _activeInHierarchy) {
        _activeInHierarchy = now;
        _engine.hookStatesChanged();
        changed.push_back(this);
    }
    for (size_t i = 0; i < _transform.children().size(); ++i)
        _transform.children()[i]->object().collectActivityChanges(changed);
}

void Object::deliverActivity() {
    // Compares each component's delivered state with what it should be, so nested activity
    // changes made by a hook leave everything consistent.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (c->_destroyDelivered) continue;
        if (_activeInHierarchy) {
            if (!c->_awoken) {
                c->_awoken = true;
                c->awake();
            }
            if (c->_enabled && !c->_enableDelivered && _activeInHierarchy) {
                c->_enableDelivered = true;
                c->onEnable();
                if (!c->_started) _engine.queueStart(c);
            }
        } else if (c->_enableDelivered) {
            c->_enableDelivered = false;
            c->onDisable();
        }
    }
    if (!_activeInHierarchy) _engine.stopRoutinesOf(this);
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
