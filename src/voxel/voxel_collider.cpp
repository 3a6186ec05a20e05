/*
 * Turns the first contact of a moving object into damage on a voxel object, then removes the
 * moving object. The target is looked up among the parents of the object hit first, then among its
 * children.
 */
#include "voxel/voxel_collider.h"

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "voxel/voxel_object.h"

void VoxelCollider::OnCollisionEnter(const pf::Collision& contact) {
    // Several contacts can arrive before the removal takes effect; only the first may deal damage.
    if (object().destroy_pending()) return;
    pf::Object* other = contact.gameObject;
    if (other && (!onlyDetectRb || contact.rigidbody)) {
        VoxelObject* target = other->get_component_in_parent<VoxelObject>();
        if (!target) target = other->get_component_in_children<VoxelObject>();
        if (target) target->OnVoxelCollision(contact, collisionScale);
    }
    // Outside the condition above: a contact that damages nothing also uses the object up.
    object().world().destroy(&object());
}

namespace {
const pf::ComponentRegistrar<VoxelCollider> voxel_collider_type(
    "VoxelCollider", [](pf::TypeBuilder<VoxelCollider>& t) {
        t.field("collisionScale", &VoxelCollider::collisionScale)
            .field("onlyDetectRb", &VoxelCollider::onlyDetectRb)
            .field("explosion", &VoxelCollider::explosion);
    });
}  // namespace
