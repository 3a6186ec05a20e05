// Colliders: their records and the World calls that add, change and remove them.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics/world.h"
#include "platform/physics/world_impl.h"

namespace pf::physics {

// Keeps collider records in reusable slots and ties each live one to a body by slot number. The
// add, change and remove calls check their input, edit desc and then have the owning body's
// rebuild() put the shape in its compound or in a trigger object. Compounds hold raw shape
// pointers, so a shape is taken out of them before it is freed or replaced. destroy_body()
// destroys its colliders as well, so a live collider has a live body.
btTransform ColliderRec::local() const {
    return btTransform(to_bt(glm::normalize(desc.rotation)), to_bt(desc.center));
}

ColliderRec* World::Impl::collider(ColliderId id) {
    if (id.generation == 0 || id.index >= colliders.size()) return nullptr;
    ColliderRec* c = colliders[id.index].get();
    return c->alive && c->generation == id.generation ? c : nullptr;
}
const ColliderRec* World::Impl::collider(ColliderId id) const {
    return const_cast<World::Impl*>(this)->collider(id);
}

btTransform World::Impl::collider_transform(const ColliderRec& c) const {
    // The local pose applies first, then the body's: a centre of (0, 1, 0) on an unrotated body at
    // (10, 0, 0) lands at (10, 1, 0).
    return body_transform(*bodies[c.body]) * c.local();
}

// The caller must already have taken the shape out of the body's compound, because it is freed
// here. The caller also handles the body's own list of slots.
void World::Impl::destroy_collider_record(ColliderRec& c) {
    if (c.trigger_in_world) {
        world->removeCollisionObject(c.trigger_object.get());
        c.trigger_in_world = false;
    }
    // Must come before the generation changes, since open pairs are matched by the id that is
    // still current.
    forget_pairs(c.id());
    c.alive = false;
    c.generation = c.generation + 1 == 0 ? 1 : c.generation + 1;
    // Freed from user to used: the object before its compound, the compound before the shape, and
    // the shape before the mesh data.
    c.trigger_object.reset();
    c.trigger_compound.reset();
    c.shape.reset();
    c.mesh_arrays.reset();
    c.mesh_vertices = {};
    c.mesh_indices = {};
    c.desc = ColliderDesc{};
    free_colliders.push_back(c.slot);
    --live_colliders;
}

// --- World: colliders ---------------------------------------------------------------------

ColliderId World::add_collider(BodyId body, const ColliderDesc& desc) {
    Impl& im = *impl_;
    BodyRec* b = im.body(body);
    if (!b) {
        log_bad("collider not made", "its body does not exist");
        return {};
    }
    // The first problem found is the one reported. Nothing has been allocated yet, so a refusal
    // leaves the world unchanged.
    std::string error = shape_error(desc.shape);
    if (error.empty() && !LayerTable::valid(desc.layer))
        error = "layer " + std::to_string(desc.layer) + " is not 0..31";
    if (error.empty() && (!finite(desc.center) || !finite(desc.rotation)))
        error = "its local pose is not finite";
    if (!error.empty()) {
        log_bad("collider not made", error);
        return {};
    }
    uint32_t slot;
    if (!im.free_colliders.empty()) {
        slot = im.free_colliders.back();
        im.free_colliders.pop_back();
    } else {
        slot = uint32_t(im.colliders.size());
        im.colliders.push_back(std::make_unique<ColliderRec>());
        im.colliders.back()->slot = slot;
    }
    ColliderRec& c = *im.colliders[slot];
    // child_pair_allowed() sees only shapes and reaches the layer table through this pointer.
    c.world = &im;
    c.alive = true;
    c.body = b->slot;
    c.desc = desc;
    c.in_compound = false;
    // Reset because a reused slot may hold the flag of an earlier collider.
    c.warned_dynamic_mesh = false;
    c.trigger_in_world = false;
    // The shape must exist before rebuild(), which adds it to a compound.
    build_shape(c);
    b->colliders.push_back(slot);
    ++im.live_colliders;
    im.rebuild(*b);
    return c.id();
}

void World::remove_collider(ColliderId id) {
    ColliderRec* c = impl_->collider(id);
    if (!c) return;
    BodyRec& b = *impl_->bodies[c->body];
    // The world and the compound let go of the shape before the record frees it. The slot also
    // leaves the body's list first, so the final rebuild() does not visit a dead collider.
    impl_->remove_from_world(b);
    while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(0);
    std::erase(b.colliders, c->slot);
    impl_->destroy_collider_record(*c);
    impl_->rebuild(b);
}

bool World::alive(ColliderId id) const {
    return impl_->collider(id) != nullptr;
}
size_t World::collider_count() const {
    return impl_->live_colliders;
}

BodyId World::body_of(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    return c ? impl_->bodies[c->body]->id() : BodyId{};
}

bool World::enabled(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    return c && c->desc.enabled;
}
void World::set_enabled(ColliderId id, bool on) {
    ColliderRec* c = impl_->collider(id);
    if (!c || c->desc.enabled == on) return;
    c->desc.enabled = on;
    // A disabled collider stays in the body's list but is skipped by rebuild(), so a dynamic
    // body's inertia changes as well.
    impl_->rebuild(*impl_->bodies[c->body]);
}
bool World::trigger(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    return c && c->desc.trigger;
}
void World::set_trigger(ColliderId id, bool on) {
    ColliderRec* c = impl_->collider(id);
    if (!c || c->desc.trigger == on) return;
    c->desc.trigger = on;
    impl_->forget_pairs(id);  // a contact does not turn into a trigger pair or back
    impl_->rebuild(*impl_->bodies[c->body]);
}
int World::layer(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    return c ? c->desc.layer : -1;
}
void World::set_layer(ColliderId id, int layer) {
    ColliderRec* c = impl_->collider(id);
    if (!c || c->desc.layer == layer) return;
    if (!LayerTable::valid(layer)) {
        log_bad("layer ignored", std::to_string(layer) + " is not 0..31");
        return;
    }
    c->desc.layer = layer;
    // The body's layer bits are unions over its colliders, so they are worked out again rather
    // than patched.
    impl_->rebuild(*impl_->bodies[c->body]);
}
void World::set_local_pose(ColliderId id, glm::vec3 center, glm::quat rotation) {
    ColliderRec* c = impl_->collider(id);
    if (!c || !finite(center) || !finite(rotation)) return;
    c->desc.center = center;
    c->desc.rotation = rotation;
    impl_->rebuild(*impl_->bodies[c->body]);
}
bool World::set_shape(ColliderId id, const Shape& shape) {
    ColliderRec* c = impl_->collider(id);
    if (!c) return false;
    // Checked before anything is touched, so a refused shape leaves the old one in use.
    std::string error = shape_error(shape);
    if (!error.empty()) {
        log_bad("shape not changed", error);
        return false;
    }
    BodyRec& b = *impl_->bodies[c->body];
    impl_->remove_from_world(b);  // nothing may point at the old shape while it goes
    // rebuild() refills this compound only for an enabled trigger. One that is switched off would
    // otherwise keep a pointer to the freed shape.
    if (c->trigger_compound) {
        while (c->trigger_compound->getNumChildShapes() > 0)
            c->trigger_compound->removeChildShapeByIndex(0);
    }
    while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(0);
    c->desc.shape = shape;
    // The new shape may be another mesh, which deserves its own warning.
    c->warned_dynamic_mesh = false;
    build_shape(*c);
    impl_->rebuild(b);
    return true;
}
glm::vec3 World::world_center(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    return c ? to_glm(impl_->collider_transform(*c).getOrigin()) : glm::vec3(0.0f);
}
void World::set_surface(ColliderId id, float friction, float bounciness) {
    ColliderRec* c = impl_->collider(id);
    if (!c || !std::isfinite(friction) || !std::isfinite(bounciness)) return;
    // No rebuild is needed, because contact_added() reads these values when a contact point is
    // made and averages the two sides: frictions of 0.4 and 0.8 give 0.6. A bounciness of 1.5 is
    // stored as 1.
    c->desc.friction = std::max(0.0f, friction);
    c->desc.bounciness = std::clamp(bounciness, 0.0f, 1.0f);
}
void* World::user(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    return c ? c->desc.user : nullptr;
}
uint64_t World::user_id(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    return c ? c->desc.user_id : 0;
}
void World::set_user(ColliderId id, void* user, uint64_t user_id) {
    if (ColliderRec* c = impl_->collider(id)) {
        c->desc.user = user;
        c->desc.user_id = user_id;
    }
}

}  // namespace pf::physics
