/*
 * Puts bodies, mesh colliders and impulses on platform objects. AddBody and SetColliderMesh update
 * a component the object already has; otherwise they add the derived class, whose constructor
 * fills the inherited fields so the component carries its data from construction. An impulse for
 * an inactive object is parked in a helper component until that object is enabled.
 */
#include "voxel/voxel_body.h"

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace voxel {

VoxelRigidbody::VoxelRigidbody(const BodySettings& s) {
    mass = s.mass;
    drag = s.drag;
    angularDrag = s.angularDrag;
    constraints = s.constraints;
    interpolation = s.interpolation;
    collisionDetectionMode = s.collisionMode;
}

VoxelMeshCollider::VoxelMeshCollider(std::vector<glm::vec3> v, std::vector<std::uint32_t> i,
                                     bool isConvex) {
    vertices = std::move(v);
    indices = std::move(i);
    convex = isConvex;
}

namespace {

// Gives its object's body an impulse once the body exists (the object was hidden), then goes.
class PendingImpulse : public pf::Behaviour {
public:
    glm::vec3 impulse{0.0f};
    void OnEnable() override {
        if (auto* rb = get_component<pf::Rigidbody>())
            rb->add_force(impulse, pf::physics::ForceMode::Impulse);
        // Removing itself keeps the impulse from being applied again when the object is later
        // hidden and shown once more.
        object().world().destroy(this);
    }
};

}  // namespace

pf::Rigidbody* AddBody(pf::Object& o, const BodySettings& s) {
    if (auto* rb = o.get_component<pf::Rigidbody>()) {
        rb->angularDrag = s.angularDrag;
        rb->interpolation = s.interpolation;
        rb->collisionDetectionMode = s.collisionMode;
        rb->set_mass(s.mass);
        rb->set_drag(s.drag);
        rb->set_constraints(s.constraints);
        return rb;
    }
    return o.add_component<VoxelRigidbody>(s);
}

// Each call on an inactive object adds its own PendingImpulse, so several calls made before it is
// shown all count. On an active object without a body the impulse is dropped.
void AddImpulse(pf::Object& o, const glm::vec3& impulse) {
    if (o.active_in_hierarchy()) {
        if (auto* rb = o.get_component<pf::Rigidbody>())
            rb->add_force(impulse, pf::physics::ForceMode::Impulse);
        return;
    }
    auto* p = o.add_component<PendingImpulse>();
    p->impulse += impulse;
}

pf::MeshCollider* SetColliderMesh(pf::Object& o, const VoxelMesh* mesh, bool convex) {
    auto* c = o.get_component<pf::MeshCollider>();
    const bool empty = !mesh || mesh->Empty();
    if (empty) {
        if (c) {
            // Switched off before the arrays are cleared, so an enabled collider is not left
            // holding an empty mesh.
            c->set_enabled(false);
            c->vertices.clear();
            c->indices.clear();
        }
        return c;
    }
    VoxelMesh full = FullArrays(*mesh);
    if (!c)
        return o.add_component<VoxelMeshCollider>(std::move(full.vertices),
                                                  std::move(full.triangles), convex);
    // All three fields are replaced before set_enabled or refresh runs, so neither call sees a
    // half-replaced mesh.
    c->convex = convex;
    c->vertices = std::move(full.vertices);
    c->indices = std::move(full.triangles);
    if (!c->enabled())
        c->set_enabled(true);
    else
        c->refresh();
    return c;
}

}  // namespace voxel
