// Checking shape descriptions and making the Bullet shapes and inertia for them.
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics/world.h"
#include "platform/physics/world_impl.h"

namespace pf::physics {

namespace {

// Bullet needs a little margin; small shapes get a smaller one so they keep their size.
float margin_for(float smallest) {
    // A fifth of the smallest size, held between 0.001 and 0.04: half extent 0.5 gives 0.04, 0.05
    // gives 0.01, and 0.002 gives 0.001.
    return std::min(0.04f, std::max(0.001f, 0.2f * smallest));
}

}  // namespace

// Returns the first problem found. build_shape repeats none of these checks, so a description must
// pass here before it is built.
std::string shape_error(const Shape& shape) {
    if (auto* b = std::get_if<BoxShape>(&shape)) {
        // Finiteness is tested on its own because comparisons with NaN are false and would let it
        // through the <= 0 tests.
        if (!finite(b->half_extents) || b->half_extents.x <= 0 || b->half_extents.y <= 0 ||
            b->half_extents.z <= 0)
            return "box half extents must be positive";
    } else if (auto* s = std::get_if<SphereShape>(&shape)) {
        if (!std::isfinite(s->radius) || s->radius <= 0) return "sphere radius must be positive";
    } else if (auto* c = std::get_if<CapsuleShape>(&shape)) {
        if (!std::isfinite(c->radius) || c->radius <= 0) return "capsule radius must be positive";
        // Zero height is allowed, as is any height below the diameter; build_shape then makes a
        // capsule with no straight part.
        if (!std::isfinite(c->height) || c->height < 0)
            return "capsule height must not be negative";
        // The axis is later used as a vector index by the sphere overlap test, so a value cast
        // from a bad number must stop here.
        if (int(c->axis) < 0 || int(c->axis) > 2) return "capsule axis must be X, Y or Z";
    } else if (auto* m = std::get_if<MeshShape>(&shape)) {
        if (m->indices.empty() || m->indices.size() % 3 != 0)
            return "mesh needs three indices per triangle and at least one triangle";
        // Bullet reads vertices through these indices without checking them. An empty vertex list
        // fails here too, on the first index.
        for (uint32_t i : m->indices) {
            if (i >= m->vertices.size()) return "mesh index " + std::to_string(i) + " out of range";
        }
        for (glm::vec3 v : m->vertices) {
            if (!finite(v)) return "mesh vertex is not finite";
        }
    } else if (auto* h = std::get_if<ConvexMeshShape>(&shape)) {
        if (h->vertices.empty()) return "convex mesh needs at least one vertex";
        for (glm::vec3 v : h->vertices) {
            if (!finite(v)) return "convex mesh vertex is not finite";
        }
    }
    return {};
}

// Makes the Bullet shape for a validated description.
void build_shape(ColliderRec& c) {
    // Triangle data from an earlier build is dropped first, so a collider changed from a mesh to
    // another shape keeps none of it.
    c.mesh_arrays.reset();
    c.mesh_vertices.clear();
    c.mesh_indices.clear();
    const Shape& shape = c.desc.shape;
    if (auto* b = std::get_if<BoxShape>(&shape)) {
        auto box = std::make_unique<btBoxShape>(to_bt(b->half_extents));
        // Bullet's box takes the margin out of its inner dimensions, so the outer size stays at
        // the half extents given.
        box->setMargin(
            margin_for(std::min({b->half_extents.x, b->half_extents.y, b->half_extents.z})));
        c.shape = std::move(box);
    } else if (auto* s = std::get_if<SphereShape>(&shape)) {
        c.shape = std::make_unique<btSphereShape>(s->radius);
    } else if (auto* cap = std::get_if<CapsuleShape>(&shape)) {
        // Bullet's capsule height excludes the round ends. Height 2 with radius 0.5 leaves 1;
        // height 0.8 would give -0.2 and is held at 0, a sphere.
        float cylinder = std::max(0.0f, cap->height - 2.0f * cap->radius);
        if (cap->axis == Axis::X)
            c.shape = std::make_unique<btCapsuleShapeX>(cap->radius, cylinder);
        else if (cap->axis == Axis::Z)
            c.shape = std::make_unique<btCapsuleShapeZ>(cap->radius, cylinder);
        else
            c.shape = std::make_unique<btCapsuleShape>(cap->radius, cylinder);
    } else if (auto* m = std::get_if<MeshShape>(&shape)) {
        for (glm::vec3 v : m->vertices) {
            c.mesh_vertices.insert(c.mesh_vertices.end(), {v.x, v.y, v.z});
        }
        c.mesh_indices.assign(m->indices.begin(), m->indices.end());
        // Bullet keeps raw pointers into both vectors, so they must be completely filled before
        // this and not resized while the shape is in use. The counts are triangles and vertices,
        // the strides bytes.
        c.mesh_arrays = std::make_unique<btTriangleIndexVertexArray>(
            int(c.mesh_indices.size() / 3), c.mesh_indices.data(), int(3 * sizeof(int)),
            int(m->vertices.size()), c.mesh_vertices.data(), int(3 * sizeof(btScalar)));
        c.shape = std::make_unique<btBvhTriangleMeshShape>(c.mesh_arrays.get(), true);
    } else if (auto* h = std::get_if<ConvexMeshShape>(&shape)) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update, which is then done once after the last point
        // instead of for each one.
        for (glm::vec3 v : h->vertices) hull->addPoint(to_bt(v), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        c.shape = std::move(hull);
    }
    // Links the shape back to its record, so the record must not move while the shape exists.
    c.shape->setUserPointer(&c);
}

// True for triangle meshes only; a convex mesh is a solid hull and does not count.
bool is_mesh(const ColliderRec& c) {
    return std::holds_alternative<MeshShape>(c.desc.shape);
}

// Diagonal inertia of the compound's children, each at its offset (mass shared by bounds volume).
btVector3 compound_inertia(const btCompoundShape& compound, float mass) {
    int n = compound.getNumChildShapes();
    // With no children there is nothing to measure, so a small non-zero inertia proportional to
    // mass is used: mass 2 gives 0.2 per axis. Bullet would treat zero as unable to rotate.
    if (n == 0) return btVector3(0.1f, 0.1f, 0.1f) * mass;
    std::vector<float> volume(n);
    float total = 0;
    for (int i = 0; i < n; ++i) {
        btVector3 mn, mx;
        compound.getChildShape(i)->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 e = mx - mn;
        // The floor gives flat children a share and keeps the total above zero for the division
        // below.
        volume[i] = std::max(1e-9f, e.x() * e.y() * e.z());
        total += volume[i];
    }
    btVector3 inertia(0, 0, 0);
    for (int i = 0; i < n; ++i) {
        // With mass 10 and volumes 1 and 3, the children get 2.5 and 7.5.
        float m = mass * volume[i] / total;
        btVector3 local;
        compound.getChildShape(i)->calculateLocalInertia(m, local);
        const btTransform& t = compound.getChildTransform(i);
        btMatrix3x3 r = t.getBasis();
        // Turns the child's inertia into the compound's axes as R * I * R^T. A quarter turn about
        // z swaps the x and y entries. Only the diagonal is used below.
        btMatrix3x3 rotated = r.scaled(local) * r.transpose();
        btVector3 d = t.getOrigin();
        // The parallel axis rule adds mass times squared distance from each axis. A child of mass
        // 2 at (3, 0, 0) adds 0 about x and 18 about y and z. Offsets count from the compound's
        // origin.
        inertia += btVector3(rotated[0][0] + m * (d.y() * d.y() + d.z() * d.z()),
                             rotated[1][1] + m * (d.x() * d.x() + d.z() * d.z()),
                             rotated[2][2] + m * (d.x() * d.x() + d.y() * d.y()));
    }
    return inertia;
}

}  // namespace pf::physics
