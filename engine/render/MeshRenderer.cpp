#include "engine/render/MeshRenderer.h"

namespace eng {

void MeshRenderer::setSharedMaterial(MaterialPtr m) {
    if (_materials.empty()) _materials.push_back(std::move(m));
    else _materials.front() = std::move(m);
    _ownsFirst = false;
}
void MeshRenderer::setSharedMaterials(std::vector<MaterialPtr> m) {
    _materials = std::move(m);
    _ownsFirst = false;
}
MaterialPtr MeshRenderer::material() {
    if (_materials.empty()) _materials.push_back(std::make_shared<Material>());
    else if (!_ownsFirst && _materials.front()) _materials.front() = std::make_shared<Material>(*_materials.front());
    else if (!_materials.front()) _materials.front() = std::make_shared<Material>();
    _ownsFirst = true;
    return _materials.front();
}

} // namespace eng
