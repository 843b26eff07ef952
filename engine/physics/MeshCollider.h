#pragma once
// A static triangle mesh in the object's own frame: ground, ramps, roads. It never moves with a
// rigid body (a mesh collider under a rigid body stays where it was placed) and is never a
// trigger. Content gives "vertices": [[x, y, z], ...] and "triangles": [i0, i1, i2, ...].
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    void setVertices(const std::vector<Vec3>& v);
    void setTriangles(const std::vector<int>& indices);

    std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale, Vec3& offset) const override;

private:
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
};

} // namespace engine
