/*
 * Keeps one list of woken renderers for the whole program, and tracks whether a renderer's first
 * material is shared or its own copy.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

namespace eng {

namespace {
std::vector<MeshRenderer*>& registry() {
    static std::vector<MeshRenderer*> v;
    return v;
}
} // namespace

const std::vector<MeshRenderer*>& MeshRenderer::all() { return registry(); }
void MeshRenderer::awake() { registry().push_back(this); }
void MeshRenderer::onDestroy() { std::erase(registry(), this); }

void MeshRenderer::setSharedMaterial(MaterialPtr m) {
    if (_materials.empty()) _materials.push_back(std::move(m));
    else _materials.front() = std::move(m);
    _ownsFirst = false;
}
void MeshRenderer::setSharedMaterials(std::vector<MaterialPtr> m) {
    _materials = std::move(m);
    _ownsFirst = false;
}
// Copies once per assignment: both setters clear _ownsFirst, so the next call copies the newly set
// material again. An empty list or a null first entry gets a default material instead.
MaterialPtr MeshRenderer::material() {
    if (_materials.empty()) _materials.push_back(std::make_shared<Material>());
    else if (!_ownsFirst && _materials.front()) _materials.front() = std::make_shared<Material>(*_materials.front());
    else if (!_materials.front()) _materials.front() = std::make_shared<Material>();
    _ownsFirst = true;
    return _materials.front();
}

} // namespace eng
