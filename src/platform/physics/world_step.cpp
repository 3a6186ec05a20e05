// The fixed step and the trigger/contact events it produces.
#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/physics/world.h"
#include "platform/physics/world_impl.h"

namespace pf::physics {

namespace {

// Solid contacts count from this separation down (a resting body hovers within it); trigger
// volumes count only real overlap.
constexpr float kContactSlop = 0.01f;
constexpr float kTriggerSlop = 0.0f;

// The phase leads the key, so events of one phase stand together; the ids after it make the order
// independent of the order in which Bullet lists its manifolds.
bool event_order(const Event& x, const Event& y) {
    return std::tie(x.phase, x.kind, x.body_a, x.collider_a, x.body_b, x.collider_b) <
           std::tie(y.phase, y.kind, y.body_a, y.collider_a, y.body_b, y.collider_b);
}

}  // namespace

// Advances the world by dt and leaves the step's events in im.events. The old events go first, so
// a refused step reports none.
void World::step(float dt) {
    Impl& im = *impl_;
    im.events.clear();
    // The negated comparison also refuses NaN; infinity passes it and needs the second test.
    if (!(dt > 0) || !std::isfinite(dt)) {
        pf::log_warning("physics: step refused, dt must be positive and finite");
        return;
    }
    if (im.layers.revision() != im.layers_revision) {
        // The collision matrix changed: every body's pairs are filtered again.
        im.layers_revision = im.layers.revision();
        for (auto& b : im.bodies) {
            if (b->alive) im.rebuild(*b);
        }
    }
    for (auto& bp : im.bodies) {
        BodyRec& b = *bp;
        if (!b.alive) continue;
        btRigidBody& rb = *b.rb;
        // Taken before Bullet moves anything, so it is the pose at the start of the step.
        b.previous = rb.getWorldTransform();
        switch (b.motion()) {
            case Motion::Dynamic:
                if (rb.isActive()) {
                    // Dividing damps without reversing the motion: drag 2 at dt 0.02 divides by
                    // 1.04, so 5 m/s becomes about 4.81.
                    btVector3 v = rb.getLinearVelocity() / (1.0f + b.desc.drag * dt);
                    btVector3 w = rb.getAngularVelocity() / (1.0f + b.desc.angular_drag * dt);
                    float len = w.length();
                    if (len > b.desc.max_angular_velocity && len > 0)
                        w *= b.desc.max_angular_velocity / len;
                    rb.setLinearVelocity(v);
                    rb.setAngularVelocity(w);
                }
                // Read after the damping but before the solver; sleeping bodies get a value here
                // too.
                b.pre_step_velocity = rb.getLinearVelocity();
                break;
            case Motion::Kinematic:
                // For a kinematic body the velocity comes from displacement: 0.1 m between the two
                // transforms at dt 0.02 gives 5 m/s.
                b.previous = rb.getInterpolationWorldTransform();
                b.pre_step_velocity =
                    (rb.getWorldTransform().getOrigin() - b.previous.getOrigin()) / dt;
                break;
            case Motion::Static:
                b.pre_step_velocity = btVector3(0, 0, 0);
                break;
        }
    }

    // One step of exactly dt: no accumulator inside Bullet.
    im.world->stepSimulation(dt, 0, dt);
    im.last_dt = dt;
    ++im.steps;

    // Has to follow the simulation, which moved the dynamic bodies, and precede gather_events,
    // which reads the resulting manifolds.
    for (auto& bp : im.bodies) {
        if (bp->alive && bp->motion() == Motion::Dynamic) im.sync_triggers(*bp);
    }
    im.gather_events();
}

// Collects the pairs touching now, then compares them with open_pairs from the step before: new
// pairs enter, known ones stay, vanished ones exit.
void World::Impl::gather_events() {
    std::map<PairKey, Event> now;
    btDispatcher& d = *dispatcher;
    for (int m = 0; m < d.getNumManifolds(); ++m) {
        const btPersistentManifold* man = d.getManifoldByIndexInternal(m);
        const btCollisionObject* o0 = man->getBody0();
        const btCollisionObject* o1 = man->getBody1();
        bool trigger_pair =
            o0->getUserIndex2() == kTriggerObject || o1->getUserIndex2() == kTriggerObject;
        float slop = trigger_pair ? kTriggerSlop : kContactSlop;
        for (int i = 0; i < man->getNumContacts(); ++i) {
            const btManifoldPoint& pt = man->getContactPoint(i);
            // Distance is negative in overlap: a gap of 0.005 counts for a solid contact but not
            // for a trigger.
            if (pt.getDistance() > slop) continue;
            // Only tagged points carry collider indices, so this test must come before the lookups
            // below.
            if (pt.m_partId0 != kTaggedPoint || pt.m_partId1 != kTaggedPoint) continue;
            const ColliderRec* c0 = colliders[pt.m_index0].get();
            const ColliderRec* c1 = colliders[pt.m_index1].get();
            if (!c0->alive || !c1->alive || !c0->desc.enabled || !c1->desc.enabled) continue;
            if (c0->body == c1->body) continue;
            // Normalise: a trigger first for trigger pairs, else the lower collider id first.
            bool swap;
            if (trigger_pair && c0->desc.trigger != c1->desc.trigger)
                swap = c1->desc.trigger;
            else
                swap = c1->id() < c0->id();
            const ColliderRec* a = swap ? c1 : c0;
            const ColliderRec* b = swap ? c0 : c1;
            EventKind kind = trigger_pair ? EventKind::Trigger : EventKind::Contact;
            // The kind is part of the key, and several manifolds or points of one collider pair
            // share one event.
            PairKey key{int(kind), a->id().value(), b->id().value()};
            auto [it, fresh] = now.try_emplace(key);
            Event& e = it->second;
            if (fresh) {
                e.kind = kind;
                e.body_a = bodies[a->body]->id();
                e.body_b = bodies[b->body]->id();
                e.collider_a = a->id();
                e.collider_b = b->id();
                // Uses the velocities from before the solver, since its response has already
                // changed the current ones.
                if (kind == EventKind::Contact) {
                    e.relative_velocity = to_glm(bodies[a->body]->pre_step_velocity -
                                                 bodies[b->body]->pre_step_velocity);
                }
            }
            if (kind == EventKind::Contact) {
                // Bullet's normal points from object 1 to object 0; ours from b to a.
                ContactPoint cp;
                // Either way the point lies on b's surface: with a swap b is Bullet's object 0, so
                // the point on A is taken and the normal reversed.
                cp.point = to_glm(swap ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB());
                cp.normal = to_glm(swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
                cp.separation = pt.getDistance();
                e.points.push_back(cp);
                e.impulse += pt.getAppliedImpulse();
            }
        }
    }

    events.clear();
    for (auto& [key, e] : now) {
        auto old = open_pairs.find(key);
        e.phase = old == open_pairs.end() ? EventPhase::Enter : EventPhase::Stay;
        // Pushes a copy with its points, so the clearing further down does not touch the reported
        // event.
        events.push_back(e);
    }
    for (auto& [key, e] : open_pairs) {
        if (now.count(key)) continue;
        // Built from the stored ids alone, so it works even when the collider has died since.
        Event exit = e;
        exit.phase = EventPhase::Exit;
        exit.points.clear();
        exit.impulse = 0;
        exit.relative_velocity = glm::vec3(0.0f);
        events.push_back(exit);
    }
    std::sort(events.begin(), events.end(), event_order);
    for (auto& [key, e] : now) e.points.clear();  // open pairs only need their ids
    // Becomes the baseline that the next step compares with.
    open_pairs = std::move(now);
}

}  // namespace pf::physics
