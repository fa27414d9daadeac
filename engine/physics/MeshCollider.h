#pragma once
// A triangle mesh. Static mesh colliders (a whole track) use a bounding-volume tree over their
// triangles, built once when the collider enters the world or its mesh is replaced. With
// `convex`, or when it belongs to a dynamic body, the collider is the convex hull of the vertices.
// The mesh is copied: editing it later changes nothing until setMesh() is called again.
// Without a mesh of its own the collider takes its object's MeshFilter mesh when it wakes.
#include "engine/physics/Collider.h"

#include <vector>

class btTriangleIndexVertexArray;

namespace eng::physics { class TriangleTree; }

namespace eng {

class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;

    const MeshPtr& mesh() const { return _mesh; }
    void setMesh(MeshPtr mesh);
    bool convex() const { return _convex; }
    void setConvex(bool convex);

    void awake() override;

protected:
    std::unique_ptr<btCollisionShape> buildShape(Vec3 scale) override;
    float volume(Vec3 scale) const override;
    void setAttachedToDynamicBody(bool dynamic) override;

private:
    MeshPtr _mesh;
    bool _convex = false;
    bool _forcedConvex = false;
    std::vector<float> _vertices;        // scaled copy the triangle shape points into
    std::vector<int> _indices;
    std::unique_ptr<btTriangleIndexVertexArray> _triangles;
    std::unique_ptr<physics::TriangleTree> _tree;  // the triangle shape walks it
};

} // namespace eng
