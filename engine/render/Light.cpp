/*
 * Lists lights from awake() to onDestroy() and holds the one shared RenderSettings. Light::main()
 * takes the first enabled light in awake order, so disabling it promotes the next.
 */
#include "engine/render/Light.h"

#include <algorithm>

namespace eng {

namespace {
std::vector<Light*>& registry() {
    static std::vector<Light*> v;
    return v;
}
} // namespace

const std::vector<Light*>& Light::all() { return registry(); }
void Light::awake() { registry().push_back(this); }
void Light::onDestroy() { std::erase(registry(), this); }
Light* Light::main() {
    for (Light* l : registry())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

RenderSettings& RenderSettings::current() {
    static RenderSettings s;
    return s;
}

} // namespace eng
