/*
 * Builds a Bullet shape from a mesh: a convex hull when one is asked for or forced by a dynamic
 * body, else a triangle mesh with a tree over it. For the latter, buildShape() fills the member
 * arrays with scaled vertices and checked indices, then builds the tree and shape over them. The
 * shape points into these members, so they must outlive it and keep their storage.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/MappedTriangleMeshShape.h"
#include "engine/physics/TriangleTree.h"
#include "engine/render/MeshRenderer.h"

#include <btBulletCollisionCommon.h>

namespace eng {

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

// A mesh set beforehand is kept; the MeshFilter is only asked when there is none.
void MeshCollider::awake() {
    if (!_mesh)
        if (auto* f = object().getComponent<MeshFilter>()) _mesh = f->mesh;
    Collider::awake();
}

void MeshCollider::setMesh(MeshPtr mesh) {
    _mesh = std::move(mesh);
    shapeChanged();
}

void MeshCollider::setConvex(bool convex) {
    if (convex == _convex) return;
    _convex = convex;
    shapeChanged();
}

// The forced flag is separate from _convex, so leaving the dynamic body brings the triangle mesh
// back without touching the user's choice. Testing the old flag keeps repeated calls from warning
// again. The flag takes effect at the next buildShape().
void MeshCollider::setAttachedToDynamicBody(bool dynamic) {
    if (dynamic && !_convex && !_forcedConvex)
        Log::warningf("MeshCollider '{}': a moving body cannot carry a concave mesh; using its convex hull",
                      object().name());
    _forcedConvex = dynamic && !_convex;
}

std::unique_ptr<btCollisionShape> MeshCollider::buildShape(Vec3 scale) {
    // The Bullet shape below may point into these arrays: let go of it first.
    _tree.reset();
    _triangles.reset();
    _vertices.clear();
    _indices.clear();
    if (!_mesh || _mesh->vertices.empty()) {
        if (!_mesh) Log::warningf("MeshCollider '{}' has no mesh", object().name());
        return nullptr;
    }
    const Mesh& m = *_mesh;
    if (_convex || _forcedConvex) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounding box update, which is then done once after the last
        // point.
        for (const Vec3& v : m.vertices) hull->addPoint(btVector3(v.x * scale.x, v.y * scale.y, v.z * scale.z), false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        return hull;
    }
    size_t nv = m.vertices.size();
    _vertices.reserve(nv * 3);
    for (const Vec3& v : m.vertices) {
        _vertices.push_back(v.x * scale.x);
        _vertices.push_back(v.y * scale.y);
        _vertices.push_back(v.z * scale.z);
    }
    size_t skipped = 0;
    // An incomplete last triple is ignored: 7 indices give two triangles.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        std::uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        if (a >= nv || b >= nv || c >= nv) {
            ++skipped;
            continue;
        }
        _indices.push_back(int(a));
        _indices.push_back(int(b));
        _indices.push_back(int(c));
    }
    if (skipped)
        Log::warningf("MeshCollider '{}': skipped {} triangles with vertex indices out of range", object().name(),
                      skipped);
    if (_indices.empty()) {
        Log::warningf("MeshCollider '{}': mesh '{}' has no triangles", object().name(), m.name);
        return nullptr;
    }
    // Bullet stores these data pointers rather than copying, so the arrays must be complete by
    // now: a later push_back could move them. Strides are in bytes.
    _triangles = std::make_unique<btTriangleIndexVertexArray>(
        int(_indices.size() / 3), _indices.data(), int(3 * sizeof(int)), int(nv), _vertices.data(),
        int(3 * sizeof(float)));
    // Handing Bullet the shape's box spares it six passes over the triangles to find it.
    btVector3 lo, hi;
    physics::TriangleTree::localBox(_vertices, _indices, lo, hi);
    _triangles->setPremadeAabb(lo, hi);
    _tree = std::make_unique<physics::TriangleTree>();
    _tree->build(_vertices, _indices, lo, hi);
    return std::make_unique<physics::MappedTriangleMeshShape>(_triangles.get(), _vertices, _indices, _tree.get());
}

// Uses the scaled bounding box, not the mesh's true volume. Each side is at least 0.001, so a flat
// 10 by 0 by 10 mesh still gives 0.1 instead of zero.
float MeshCollider::volume(Vec3 scale) const {
    if (!_mesh || _mesh->vertices.empty()) return 0.f;
    Bounds b;
    b.min = b.max = _mesh->vertices.front();
    for (const Vec3& v : _mesh->vertices) b.encapsulate(v);
    Vec3 s = b.size() * scale;
    return std::max(s.x, 1e-3f) * std::max(s.y, 1e-3f) * std::max(s.z, 1e-3f);
}

} // namespace eng
