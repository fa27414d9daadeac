/*
 * Merges the meshes below a root object into fewer, larger ones to save draw calls. A first pass
 * sorts eligible renderers into groups by material, layer and grid cell and appends their
 * geometry; the sources are then disabled, and one new child per group draws the result.
 */
#include "engine/render/StaticBatcher.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Billboard.h"
#include "engine/render/MeshRenderer.h"

#include <cmath>
#include <map>
#include <tuple>

namespace eng::StaticBatcher {

namespace {
struct Key {
    Material* material;
    int layer;
    int cx, cz;
    bool operator<(const Key& o) const {
        return std::tie(material, layer, cx, cz) < std::tie(o.material, o.layer, o.cx, o.cz);
    }
};
struct Group {
    MaterialPtr material;
    MeshPtr mesh;
    int layer = 0;
};
} // namespace

Result combine(Object& root, float cellSize) {
    Result result;
    Mat4 toRoot = root.transform().worldToLocalMatrix();
    std::map<Key, Group> groups;
    std::vector<MeshRenderer*> merged;
    for (MeshRenderer* r : root.getComponentsInChildren<MeshRenderer>()) {
        if (!r->enabled()) continue;
        Object& o = r->object();
        if (o.getComponent<Billboard>()) continue;  // turns every frame
        auto* filter = o.getComponent<MeshFilter>();
        // Objects without geometry are passed over, as are renderers with several materials below,
        // since a group draws with exactly one.
        if (!filter || !filter->mesh || filter->mesh->indices.empty()) continue;
        if (r->sharedMaterials().size() != 1 || !r->sharedMaterial()) continue;
        const MaterialPtr& mat = r->sharedMaterial();
        if (mat->shader == ShaderKind::Sky) continue;
        // Vertices are stored relative to the root, so the new children need no transform of their
        // own and still follow the root.
        Mat4 m = toRoot * o.transform().localToWorldMatrix();
        Vec3 centre = Vec3(o.transform().localToWorldMatrix() * Vec4(filter->mesh->bounds().center(), 1.f));
        int cx = 0, cz = 0;
        if (cellSize > 0.f) {
            // floor keeps cells equal across zero: with size 160, x = -10 falls in cell -1, where
            // a plain cast would give 0. A size of zero or less puts everything in one cell.
            cx = static_cast<int>(std::floor(centre.x / cellSize));
            cz = static_cast<int>(std::floor(centre.z / cellSize));
        }
        Group& g = groups[Key{mat.get(), o.layer(), cx, cz}];
        if (!g.mesh) {
            g.mesh = std::make_shared<Mesh>();
            g.material = mat;
            g.layer = o.layer();
        }
        g.mesh->append(*filter->mesh, m);
        merged.push_back(r);
    }
    // Sources stay in the scene but stop drawing, otherwise everything would appear twice.
    for (MeshRenderer* r : merged) r->setEnabled(false);
    int n = 0;
    for (auto& [key, g] : groups) {
        Object* piece = root.engine().createObject(root.name() + "_batch" + std::to_string(n++), &root);
        piece->setLayer(g.layer);
        g.mesh->name = piece->name();
        piece->addComponent<MeshFilter>()->mesh = g.mesh;
        piece->addComponent<MeshRenderer>()->setSharedMaterial(g.material);
    }
    result.renderersMerged = static_cast<int>(merged.size());
    result.batches = n;
    return result;
}

} // namespace eng::StaticBatcher
