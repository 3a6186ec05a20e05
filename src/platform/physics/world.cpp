// The world itself: Bullet's set-up and tear-down, the world's settings, and the checks and
// messages its other files share (bodies, colliders, shapes, contacts, step, queries).
#include "platform/physics/world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <cmath>
#include <string>

#include "platform/log/log.h"
#include "platform/physics/world_impl.h"

namespace pf::physics {

bool finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// Also refuses a quaternion of near-zero length, which can't be normalised: (0, 0, 0, 0) has
// finite components but a squared length of 0, below 1e-12. Unit length is not required.
bool finite(glm::quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
           glm::dot(q, q) > 1e-12f;
}

// Only logs; the caller must still refuse the input itself.
void log_bad(const char* what, const std::string& detail) {
    pf::log_error(std::string("physics: ") + what + ": " + detail);
}

// --- Impl ---------------------------------------------------------------------------------

World::Impl::Impl() {
    // Bullet keeps raw pointers to these parts and owns none of them, so each is built before
    // whatever takes it and must outlive the world.
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                      solver.get(), config.get());
    world->setGravity(to_bt(gravity));
    filter = make_pair_filter(this);
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    // Shared by every world; both read only our shapes' records.
    gCompoundCompoundChildShapePairCallback = &child_pair_allowed;
    gContactAddedCallback = &contact_added;
}

// Runs while the members still exist, so Bullet lets go of each trigger object and rigid body
// before either side is freed.
World::Impl::~Impl() {
    for (auto& c : colliders) {
        if (c && c->trigger_in_world) world->removeCollisionObject(c->trigger_object.get());
    }
    for (auto& b : bodies) {
        if (b && b->in_world) world->removeRigidBody(b->rb.get());
    }
}

// --- World: settings ----------------------------------------------------------------------

World::World() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and world.h only declares
// it.
World::~World() = default;

void World::set_gravity(glm::vec3 g) {
    if (!finite(g)) return;
    impl_->gravity = g;
    impl_->world->setGravity(to_bt(g));
    // Bullet's own setGravity passes over sleeping bodies, so every live body is updated here.
    for (auto& b : impl_->bodies) {
        if (b->alive) {
            impl_->apply_gravity(*b);
            // A sleeping body isn't integrated: if gravity flipped from -9.81 to 9.81, a resting
            // crate would stay on the floor until something woke it.
            if (b->motion() == Motion::Dynamic) b->rb->activate(true);
        }
    }
}
glm::vec3 World::gravity() const {
    return impl_->gravity;
}
LayerTable& World::layers() {
    return impl_->layers;
}
const LayerTable& World::layers() const {
    return impl_->layers;
}
void World::set_queries_hit_triggers(bool hit) {
    impl_->queries_hit_triggers = hit;
}
bool World::queries_hit_triggers() const {
    return impl_->queries_hit_triggers;
}
// The reference shows the next step's events once step() runs; copy the list to keep it longer.
const std::vector<Event>& World::events() const {
    return impl_->events;
}
uint64_t World::step_count() const {
    return impl_->steps;
}

}  // namespace pf::physics
