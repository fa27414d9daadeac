#pragma once
// Draws its object's mesh with its materials (one material per mesh, or one per sub-mesh later).
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <vector>

namespace eng {

class MeshFilter : public Component {
public:
    MeshPtr mesh;
};

class MeshRenderer : public Component {
public:
    MaterialPtr sharedMaterial() const { return _materials.empty() ? nullptr : _materials.front(); }
    void setSharedMaterial(MaterialPtr m);
    // This renderer's own copy of its first material, made on first use.
    MaterialPtr material();
    const std::vector<MaterialPtr>& sharedMaterials() const { return _materials; }
    void setSharedMaterials(std::vector<MaterialPtr> m);

    bool castShadows = false;
    bool receiveShadows = true;

    // Every renderer that has woken and not been destroyed, for the renderer to walk.
    static const std::vector<MeshRenderer*>& all();
    void awake() override;
    void onDestroy() override;

private:
    std::vector<MaterialPtr> _materials;
    bool _ownsFirst = false;
};

} // namespace eng
