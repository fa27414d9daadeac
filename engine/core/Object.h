#pragma once
// A scene object: a name, an active flag, a layer, a tag, a transform and its components.
// Objects are created and owned by the Engine; destruction is deferred to the end of the frame.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng {

class Engine;

class Object {
public:
    Object(Engine& engine, std::string name, unsigned long long id);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Engine& engine() const { return _engine; }
    unsigned long long id() const { return _id; }
    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }

    bool activeSelf() const { return _activeSelf; }
    // Cached: kept up to date whenever an object's or an ancestor's active flag or parent changes.
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void setActive(bool active);

    int layer() const { return _layer; }
    void setLayer(int layer);
    void setLayerRecursively(int layer);
    const std::string& tag() const { return _tag; }
    void setTag(std::string tag) { _tag = std::move(tag); }
    bool compareTag(const std::string& tag) const { return _tag == tag; }

    Object* parent() const;
    // Keeps this object (and its children) alive when another scene replaces the current one.
    void dontDestroyOnLoad();
    bool survivesSceneLoad() const;
    bool isDestroyed() const { return _destroyed; }

    template <class T, class... Args> T* addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T> T* getComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) out.push_back(t);
        return out;
    }
    // Depth-first, this object first. Inactive objects are skipped unless asked for.
    template <class T> T* getComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* child : _transform.children())
            if (T* t = child->object().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T> T* getComponentInParent() {
        for (Object* o = this; o; o = o->parent())
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    // Delivers a message by method name to every component; true when one handled it.
    bool sendMessage(const std::string& method, const std::string& argument = {});
    // Finds a descendant by path "a/b" (see Transform::find).
    Object* find(std::string_view path) const;

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : getComponents<T>()) out.push_back(t);
        for (Transform* child : _transform.children())
            child->object().collectInChildren<T>(out, includeInactive);
    }
    void attach(std::unique_ptr<Component> c);
    void onParentChanged();
    // Updates the cached activity of this subtree, then delivers awake/onEnable/onDisable to the
    // objects whose activity changed.
    void refreshActivity();
    void collectActivityChanges(std::vector<Object*>& changed);
    void deliverActivity();

    Engine& _engine;
    unsigned long long _id;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _survives = false;
    bool _destroyed = false;
    bool _activeInHierarchy = false;
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
};

} // namespace eng
