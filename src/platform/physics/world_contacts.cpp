// How Bullet's pairs and contact points are told apart by collider: the broadphase pair filter,
// the compound child filter, contact tagging, and forgetting the open pairs of a collider.
#include <memory>

#include "platform/physics/world.h"
#include "platform/physics/world_impl.h"

namespace pf::physics {

namespace {

ColliderRec* collider_of_shape(const btCollisionShape* s) {
    return s ? static_cast<ColliderRec*>(s->getUserPointer()) : nullptr;
}

// Walks from a (possibly nested: compound child, mesh triangle) wrapper up to our collider shape.
ColliderRec* collider_of_wrapper(const btCollisionObjectWrapper* w) {
    for (; w; w = w->m_parent) {
        if (ColliderRec* c = collider_of_shape(w->getCollisionShape())) return c;
    }
    return nullptr;
}

}  // namespace

// Child shapes of two compounds meet only when both colliders are on and their layers collide.
bool child_pair_allowed(const btCollisionShape* a, const btCollisionShape* b) {
    ColliderRec* ca = collider_of_shape(a);
    ColliderRec* cb = collider_of_shape(b);
    if (!ca || !cb) return true;
    if (!ca->desc.enabled || !cb->desc.enabled) return false;
    return ca->world->layers.collides(ca->desc.layer, cb->desc.layer);
}

// Tags every new contact point with the colliders it joins and sets the combined surface.
bool contact_added(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                   const btCollisionObjectWrapper* w1, int, int) {
    ColliderRec* c0 = collider_of_wrapper(w0);
    ColliderRec* c1 = collider_of_wrapper(w1);
    if (c0 && c1) {
        cp.m_partId0 = kTaggedPoint;
        cp.m_partId1 = kTaggedPoint;
        cp.m_index0 = int(c0->slot);
        cp.m_index1 = int(c1->slot);
        cp.m_combinedFriction = 0.5f * (c0->desc.friction + c1->desc.friction);
        cp.m_combinedRestitution = 0.5f * (c0->desc.bounciness + c1->desc.bounciness);
    }
    return true;
}

namespace {

struct Owner {
    const BodyRec* body = nullptr;
    const ColliderRec* trigger = nullptr;  // set for trigger objects
};

// Decides which pairs of objects the broadphase keeps: no pairs within one body, solid pairs need a
// dynamic body, trigger pairs need a moving (dynamic or kinematic) side, and layers must collide.
// Kinematic and static bodies are therefore seen by triggers whatever Bullet's filter groups say.
struct PairFilter : btOverlapFilterCallback {
    World::Impl* impl;
    explicit PairFilter(World::Impl* i) : impl(i) {}

    Owner owner(const btBroadphaseProxy* p) const {
        auto* obj = static_cast<const btCollisionObject*>(p->m_clientObject);
        Owner o;
        if (obj->getUserIndex2() == kBodyObject) {
            o.body = impl->bodies[obj->getUserIndex()].get();
        } else if (obj->getUserIndex2() == kTriggerObject) {
            o.trigger = impl->colliders[obj->getUserIndex()].get();
            o.body = impl->bodies[o.trigger->body].get();
        }
        return o;
    }

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        Owner a = owner(p0);
        Owner b = owner(p1);
        if (!a.body || !b.body || a.body == b.body) return false;
        Motion ma = a.body->motion();
        Motion mb = b.body->motion();
        if (a.trigger || b.trigger) {
            if (ma == Motion::Static && mb == Motion::Static) return false;
        } else if (ma != Motion::Dynamic && mb != Motion::Dynamic) {
            return false;
        }
        const LayerTable& layers = impl->layers;
        uint32_t bits_a = a.trigger ? 1u << a.trigger->desc.layer : a.body->layer_bits;
        uint32_t collide_b =
            b.trigger ? layers.collision_mask(b.trigger->desc.layer) : b.body->collide_bits;
        return (bits_a & collide_b) != 0;  // the matrix is symmetric, so one way suffices
    }
};

}  // namespace

std::unique_ptr<btOverlapFilterCallback> make_pair_filter(World::Impl* impl) {
    return std::make_unique<PairFilter>(impl);
}

void World::Impl::forget_pairs(ColliderId id) {
    for (auto it = open_pairs.begin(); it != open_pairs.end();) {
        if (it->second.collider_a == id || it->second.collider_b == id)
            it = open_pairs.erase(it);
        else
            ++it;
    }
}

}  // namespace pf::physics
