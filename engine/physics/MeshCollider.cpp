/*
 * Builds a static Bullet mesh from a vertex list and an index list. The setters store the lists
 * unchecked, and makeShape checks the indices, so the two may be set in either order.
 */
#include "engine/physics/MeshCollider.h"

#include <string>

#include "engine/core/Notice.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BulletMath.h"

namespace engine {

ENGINE_REGISTER(MeshCollider, "MeshCollider") {
    t.base<Collider>();
    t.property("vertices", &MeshCollider::setVertices).property("triangles", &MeshCollider::setTriangles);
}

void MeshCollider::setVertices(const std::vector<Vec3>& v) { vertices_ = v; markShapeChanged(); }
void MeshCollider::setTriangles(const std::vector<int>& indices) { triangles_ = indices; markShapeChanged(); }

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(const Vec3& scale, Vec3& offset) const {
    // The vertices are already scaled in the object's frame, so the shape needs no offset.
    offset = Vec3(0.0f);
    const int count = static_cast<int>(vertices_.size());
    int skipped = 0;
    auto shapeMesh = std::make_unique<btTriangleMesh>(true, false);
    // Only whole triples are read: of 7 indices, the loop takes 0 to 5 and leaves the last.
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        const int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) { ++skipped; continue; }
        shapeMesh->addTriangle(toBt(vertices_[a] * scale), toBt(vertices_[b] * scale), toBt(vertices_[c] * scale), true);
    }
    if (skipped > 0)
        printNotice("MeshCollider on \"" + object().name() + "\": " + std::to_string(skipped) +
                    " triangles name vertices that do not exist and were left out");
    if (triangles_.size() % 3 != 0)
        printNotice("MeshCollider on \"" + object().name() + "\": the triangle list is not a multiple of 3; the rest was left out");
    // With no usable triangle there is no shape, and callers must expect null.
    if (shapeMesh->getNumTriangles() == 0) return nullptr;
    // The shape points into the triangle store, so it owns it.
    struct MeshShape : btBvhTriangleMeshShape {
        std::unique_ptr<btTriangleMesh> store;
        // The base class is built before the store member, so m.get() is still valid when it is
        // read.
        explicit MeshShape(std::unique_ptr<btTriangleMesh> m) : btBvhTriangleMeshShape(m.get(), true, true), store(std::move(m)) {}
    };
    return std::make_unique<MeshShape>(std::move(shapeMesh));
}

} // namespace engine
