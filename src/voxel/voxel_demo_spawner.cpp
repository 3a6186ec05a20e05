/*
 * Drops an instance of a template at regular intervals over a rectangular area. Awake makes sure a
 * physics system exists and primes the timer, Update counts game time and calls DropBomb, and
 * OnDestroy takes back a physics system that Awake created. DropBomb is also registered as an
 * operation and does not touch the timer.
 */
#include "voxel/voxel_demo_spawner.h"

#include "platform/content/type_registry.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/log/log.h"
#include "platform/physics/physics_system.h"
#include "platform/time/time.h"

VoxelDemoSpawner::VoxelDemoSpawner() = default;
// OnDestroy may already have run by now; it returns at once when ownPhysics_ is empty, so the
// second call does nothing.
VoxelDemoSpawner::~VoxelDemoSpawner() {
    OnDestroy();
}

void VoxelDemoSpawner::Awake() {
    // Put first in its scene, so the scene's colliders find the physics world when they start.
    if (!pf::PhysicsSystem::current()) {
        if (pf::Engine* engine = pf::Engine::current()) {
            ownPhysics_ = std::make_unique<pf::PhysicsSystem>();
            engine->add_system(ownPhysics_.get());
        }
    }
    // Starts the timer part-way: with interval 1 and firstDelay 0.5 it begins at 0.5, so the first
    // drop is due after half a second.
    timer_ = interval - firstDelay;
}

void VoxelDemoSpawner::Update() {
    timer_ += pf::Time::delta_time();
    if (interval <= 0.0f || timer_ < interval) return;
    // Subtracting instead of zeroing keeps the remainder, so the average rate holds. After a long
    // frame the overdue drops follow at one per frame.
    timer_ -= interval;
    DropBomb();
}

void VoxelDemoSpawner::DropBomb() {
    const pf::Template* t = bomb.get();
    if (!t) {
        pf::log_error("VoxelDemoSpawner has no bomb template");
        // An interval of zero makes Update return early, so the error is not logged again at every
        // tick.
        interval = 0.0f;
        return;
    }
    const glm::vec3 at(areaCentre.x + pf::Random::range(-0.5f, 0.5f) * areaSize.x, dropHeight,
                       areaCentre.z + pf::Random::range(-0.5f, 0.5f) * areaSize.z);
    pf::InstantiateOptions opt;
    opt.position = at;
    if (pf::instantiate(object().world(), *t, opt)) ++BombsDropped;
}

void VoxelDemoSpawner::OnDestroy() {
    if (!ownPhysics_) return;
    // The engine was given a raw pointer, so it has to let go of the system before the system is
    // deleted.
    if (pf::Engine* engine = pf::Engine::current()) engine->remove_system(ownPhysics_.get());
    ownPhysics_.reset();
}

namespace {
const pf::ComponentRegistrar<VoxelDemoSpawner> spawner_type(
    "VoxelDemoSpawner", [](pf::TypeBuilder<VoxelDemoSpawner>& t) {
        t.field("bomb", &VoxelDemoSpawner::bomb)
            .field("interval", &VoxelDemoSpawner::interval)
            .field("firstDelay", &VoxelDemoSpawner::firstDelay)
            .field("areaCentre", &VoxelDemoSpawner::areaCentre)
            .field("areaSize", &VoxelDemoSpawner::areaSize)
            .field("dropHeight", &VoxelDemoSpawner::dropHeight)
            .operation("DropBomb", &VoxelDemoSpawner::DropBomb);
    });
}  // namespace
