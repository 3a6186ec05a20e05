// Ray casts, sphere overlaps and shape casts. The broadphase tree finds candidate objects; each of
// their colliders is then tested on its own, so hits name the exact collider and its layer.
#include <algorithm>
#include <cmath>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/physics/world.h"
#include "platform/physics/world_impl.h"

namespace pf::physics {

namespace {

// Answers ray, sphere-overlap and swept-shape queries against the Bullet world. A query rejects
// unusable input, then asks the broadphase for objects whose bounds it meets; casts are first cut
// to the occupied part of the world. The objects are turned into collider records, filtered by
// sees(), and tested one at a time by an exact formula, Bullet's ray test or its convex cast. Hits
// are ordered by distance and then collider id, and overlaps by id, so the answer does not depend
// on how the broadphase tree is laid out. Candidate lists are thread-local buffers, so a callback
// must not start the same query again.
constexpr float kFarthest = 1.0e5f;  // rays longer than this are cut (float precision)

// Collects the objects whose bounds a (fattened) segment meets.
struct SweepCandidates : btBroadphaseRayCallback {
    // Borrowed from the caller, which must keep the vector alive for the whole tree walk.
    std::vector<const btCollisionObject*>* out;
    SweepCandidates(const btVector3& from, const btVector3& to,
                    std::vector<const btCollisionObject*>* o)
        : out(o) {
        // The tree walk reads the inverse direction, the signs and the maximum length from the
        // base class, so they must be filled in before rayTest runs. A zero-length segment gets an
        // arbitrary x direction, since dividing by its length would give NaN.
        btVector3 dir = to - from;
        float len = dir.length();
        dir = len > 0 ? dir / len : btVector3(1, 0, 0);
        for (int i = 0; i < 3; ++i) {
            // An axis the segment does not move along gets a huge inverse instead of a division by
            // zero. For a direction of (0, 0, -1) the inverses are large, large and -1, and only
            // the z sign is set.
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = len;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        // Bullet keeps the collision object in the proxy's client pointer, which is why this cast
        // holds. Nothing is tested here; the exact tests run once the walk is over.
        out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Gathers the objects whose broadphase bounds meet a box. These are candidates only, since bounds
// can overlap while the shapes inside them are apart.
struct BoxCandidates : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*>* out;
    explicit BoxCandidates(std::vector<const btCollisionObject*>* o) : out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Records whether two shapes touch (any point at or below zero separation).
struct TouchResult : btManifoldResult {
    bool touched = false;
    TouchResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
        : btManifoldResult(a, b) {}
    // Replaces the base version, which would store the point in a contact manifold; touches()
    // supplies none. The depth is a signed distance, so 0.01 is a gap and is ignored, while 0 or
    // -0.01 counts as touching.
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        if (depth <= 0) touched = true;
    }
};

// Sphere against the simple shapes, exactly: 1 touching, 0 apart, -1 when the shape needs the
// general test.
int sphere_touches_exactly(const btTransform& placed, const Shape& shape, glm::vec3 center,
                           float radius) {
    // Working in the shape's own frame makes a turned box axis-aligned. invXform inverts the
    // rotation by transposing it, so the pose must carry no scale.
    btVector3 local = placed.invXform(to_bt(center));
    if (auto* b = std::get_if<BoxShape>(&shape)) {
        btVector3 h = to_bt(b->half_extents);
        btVector3 nearest(std::clamp(local.x(), -h.x(), h.x()),
                          std::clamp(local.y(), -h.y(), h.y()),
                          std::clamp(local.z(), -h.z(), h.z()));
        // Squared lengths avoid a root. With half extents of 1, a centre at (1.5, 0, 0) has its
        // nearest point at (1, 0, 0), and 0.25 <= 0.25 makes a sphere of radius 0.5 touch. A
        // centre inside the box is its own nearest point, so it touches even at radius 0.
        return (local - nearest).length2() <= radius * radius;
    }
    if (auto* s = std::get_if<SphereShape>(&shape)) {
        float reach = s->radius + radius;
        return local.length2() <= reach * reach;
    }
    if (auto* c = std::get_if<CapsuleShape>(&shape)) {
        int axis = int(c->axis);
        // The capsule's height includes its round ends, so this is half the straight part between
        // the end centres. Height 2 and radius 0.5 give 0.5; a height below the diameter gives 0
        // and leaves a sphere, matching what build_shape makes.
        float half = std::max(0.0f, 0.5f * c->height - c->radius);
        btVector3 nearest(0, 0, 0);
        nearest[axis] = std::clamp(local[axis], -half, half);
        float reach = c->radius + radius;
        return (local - nearest).length2() <= reach * reach;
    }
    return -1;
}

// Shortens a ray to where it leaves the bounds of everything in the world (plus a metre), so that
// very long rays keep their precision. Returns a negative length when the ray misses those bounds.
// `pad` widens the bounds (by a swept shape's size).
float clip_to_world(const btBroadphaseInterface& bp, glm::vec3 o, glm::vec3 d, float len,
                    float pad = 0) {
    btVector3 mn, mx;
    bp.getBroadphaseAabb(mn, mx);
    // t0 and t1 bound the part of the ray inside all the slabs seen so far. For world bounds of
    // -10 to 10 in x, a ray from x = -50 along +x enters at 39 and leaves at 61, so 61 is
    // returned. The start is not moved, so distances still count from the original origin.
    float t0 = 0, t1 = len;
    for (int k = 0; k < 3; ++k) {
        float lo = mn[k] - 1.0f - pad, hi = mx[k] + 1.0f + pad;
        // A ray parallel to a slab never crosses its planes, so it either lies between them all
        // the way or misses. Dividing here would give infinities or NaN.
        if (std::abs(d[k]) < 1e-12f) {
            if (o[k] < lo || o[k] > hi) return -1;
            continue;
        }
        float a = (lo - o[k]) / d[k], b = (hi - o[k]) / d[k];
        t0 = std::max(t0, std::min(a, b));
        t1 = std::min(t1, std::max(a, b));
    }
    return t0 <= t1 ? t1 : -1;
}

// Colliders at the same distance are ordered by id, which gives repeated queries a stable order.
// raycast and raycast_all share this rule so that they agree on the first hit.
bool hit_order(const RaycastHit& x, const RaycastHit& y) {
    if (x.distance != y.distance) return x.distance < y.distance;
    return x.collider < y.collider;
}

// Where a ray first meets a collider's bounds (its shape's box in the world, widened by
// kBoundsSlack), as a distance along the unit direction; negative when it misses them within
// len. A hit on the shape is never nearer than this: Bullet's ray test reports a point within a
// millimetre of the shape, which lies inside those bounds.
constexpr float kBoundsSlack = 0.05f;

float entry_into_bounds(const btCollisionShape& shape, const btTransform& placed, glm::vec3 o,
                        glm::vec3 d, float len) {
    btVector3 mn, mx;
    shape.getAabb(placed, mn, mx);
    // Starting t0 at zero means a ray that begins inside the bounds enters at 0, not at a negative
    // distance that would read as a miss. For bounds from x = 5 to 6, a ray from the origin along
    // +x enters at 4.95 because of the slack.
    float t0 = 0, t1 = len;
    for (int k = 0; k < 3; ++k) {
        const float lo = mn[k] - kBoundsSlack, hi = mx[k] + kBoundsSlack;
        if (std::abs(d[k]) < 1e-12f) {
            if (o[k] < lo || o[k] > hi) return -1;
            continue;
        }
        const float a = (lo - o[k]) / d[k], b = (hi - o[k]) / d[k];
        t0 = std::max(t0, std::min(a, b));
        t1 = std::min(t1, std::max(a, b));
    }
    // The slack covers the rounding here: a ray that grazes the bounds is kept.
    return t0 <= t1 ? t0 : -1;
}

// The direction need not be unit length, only long enough to normalise, which callers do after
// this check. An infinite max_distance is accepted because the casts cut it to kFarthest; NaN and
// negative distances are refused.
bool usable_ray(glm::vec3 origin, glm::vec3 dir, float max_distance) {
    return std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z) &&
           std::isfinite(dir.x) && std::isfinite(dir.y) && std::isfinite(dir.z) &&
           glm::dot(dir, dir) > 1e-12f && max_distance >= 0 && !std::isnan(max_distance);
}

}  // namespace

// The filter that every query applies to a candidate before testing its shape. A layer passes when
// its bit is set in the mask: layer 3 needs a mask containing 8. Triggers must also be asked for,
// either by the query itself or through the world's global setting.
bool World::Impl::sees(const ColliderRec& c, uint32_t mask, QueryTriggers triggers) const {
    if (!c.alive || !c.desc.enabled) return false;
    if (!((mask >> c.desc.layer) & 1u)) return false;
    if (c.desc.trigger) {
        bool hit = triggers == QueryTriggers::Collide ||
                   (triggers == QueryTriggers::UseGlobal && queries_hit_triggers);
        if (!hit) return false;
    }
    return true;
}

template <class Fn>
void World::Impl::for_each_object_collider(const btCollisionObject* obj, Fn&& fn) const {
    // The tag decides what the user index means: a collider slot for a trigger object, a body slot
    // for a body. Objects with neither tag are passed over.
    if (obj->getUserIndex2() == kTriggerObject) {
        fn(*colliders[obj->getUserIndex()]);
    } else if (obj->getUserIndex2() == kBodyObject) {
        // A body's triggers are skipped because they have objects of their own; reporting them
        // here as well would yield them twice. Disabled colliders do reach fn, so callers must
        // apply sees() themselves.
        for (uint32_t slot : bodies[obj->getUserIndex()]->colliders) {
            const ColliderRec& c = *colliders[slot];
            // Solid colliders, including meshes left out of a dynamic body's contacts.
            if (!c.desc.trigger) fn(c);
        }
    }
}

template <class Fn>
void World::Impl::for_each_candidate_swept(const btVector3& from, const btVector3& to,
                                           const btVector3& box_min, const btVector3& box_max,
                                           Fn&& fn) const {
    thread_local std::vector<const btCollisionObject*> objects;  // reused between queries
    // The buffer keeps its capacity between calls but must be emptied, or objects from an earlier
    // query, possibly destroyed since, would be visited.
    objects.clear();
    SweepCandidates cb(from, to, &objects);
    broadphase->rayTest(from, to, cb, box_min, box_max);
    // The walk has finished by now, so fn runs outside Bullet's tree traversal.
    for (const btCollisionObject* obj : objects) for_each_object_collider(obj, fn);
}

template <class Fn>
void World::Impl::for_each_candidate_in_box(const btVector3& min, const btVector3& max,
                                            Fn&& fn) const {
    thread_local std::vector<const btCollisionObject*> objects;
    objects.clear();
    BoxCandidates cb(&objects);
    broadphase->aabbTest(min, max, cb);
    for (const btCollisionObject* obj : objects) for_each_object_collider(obj, fn);
}

// Runs Bullet's narrow phase once for this pair, outside the simulation step. The wrappers name
// the collider's own shape and pose instead of the owner's compound, so a neighbouring collider on
// the same body cannot cause a match.
bool World::Impl::touches(const btCollisionShape& shape, const btTransform& at,
                          const ColliderRec& c) const {
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    probe.setWorldTransform(at);
    const btCollisionObject* owner =
        c.trigger_in_world ? c.trigger_object.get()
                           : static_cast<const btCollisionObject*>(bodies[c.body]->rb.get());
    btCollisionObjectWrapper wa(nullptr, &shape, &probe, at, -1, -1);
    const btTransform placed = collider_transform(c);  // wrappers keep references
    btCollisionObjectWrapper wb(nullptr, c.shape.get(), owner, placed, -1, -1);
    // No manifold is passed, as only the yes or no in TouchResult is wanted. Bullet may have no
    // algorithm for a pair of shape types, and that counts as not touching.
    btCollisionAlgorithm* algo =
        dispatcher->findAlgorithm(&wa, &wb, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    if (!algo) return false;
    TouchResult result(&wa, &wb);
    algo->processCollision(&wa, &wb, world->getDispatchInfo(), &result);
    // The algorithm was built in memory belonging to the dispatcher, so it is destroyed by hand
    // and the block handed back. A plain delete would be wrong here.
    algo->~btCollisionAlgorithm();
    dispatcher->freeCollisionAlgorithm(algo);
    return result.touched;
}

bool World::Impl::ray_hits(const ColliderRec& c, const btTransform& placed, const btTransform& tf,
                           const btTransform& tt, float len, RaycastHit& h) const {
    btCollisionWorld::ClosestRayResultCallback result(tf.getOrigin(), tt.getOrigin());
    // Makes Bullet use its GJK cast for convex shapes in place of its default subsimplex one.
    result.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    const btCollisionObject* owner =
        c.desc.trigger ? c.trigger_object.get()
                       : static_cast<const btCollisionObject*>(bodies[c.body]->rb.get());
    btCollisionWorld::rayTestSingle(tf, tt, const_cast<btCollisionObject*>(owner), c.shape.get(),
                                    placed, result);
    // h is written only on a hit, so a miss leaves the caller's record as it was.
    if (!result.hasHit()) return false;
    h.point = to_glm(result.m_hitPointWorld);
    h.normal = to_glm(result.m_hitNormalWorld.normalized());
    // Bullet reports a fraction of the segment from tf to tt, so len must be exactly their
    // distance apart: fraction 0.25 over 40 metres is 10 metres.
    h.distance = result.m_closestHitFraction * len;
    h.collider = c.id();
    h.body = bodies[c.body]->id();
    return true;
}

std::vector<RaycastHit> World::raycast_all(glm::vec3 origin, glm::vec3 direction,
                                           float max_distance, uint32_t mask,
                                           QueryTriggers triggers) const {
    std::vector<RaycastHit> hits;
    if (!usable_ray(origin, direction, max_distance)) return hits;
    const Impl& im = *impl_;
    glm::vec3 dir = direction / glm::length(direction);
    // Bullet sees only the shortened segment. Its length also feeds the fraction-to-metres
    // conversion, so both ends and len must come from this one value.
    float len = clip_to_world(*im.broadphase, origin, dir, std::min(max_distance, kFarthest));
    if (len < 0) return hits;
    btTransform tf(btQuaternion::getIdentity(), to_bt(origin));
    btTransform tt(btQuaternion::getIdentity(), to_bt(origin + dir * len));
    auto test = [&](const ColliderRec& c) {
        if (!im.sees(c, mask, triggers)) return;
        const btTransform placed = im.collider_transform(c);
        // The exact test (GJK, about a microsecond) only where the ray meets the bounds.
        if (entry_into_bounds(*c.shape, placed, origin, dir, len) < 0) return;
        RaycastHit h;
        // A collider gives at most one hit, its nearest, even where the ray crosses it several
        // times.
        if (im.ray_hits(c, placed, tf, tt, len, h)) hits.push_back(h);
    };
    const btVector3 point(0, 0, 0);  // the swept box of a ray
    im.for_each_candidate_swept(tf.getOrigin(), tt.getOrigin(), point, point, test);
    std::sort(hits.begin(), hits.end(), hit_order);
    return hits;
}

std::optional<RaycastHit> World::raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                         uint32_t mask, QueryTriggers triggers) const {
    if (!usable_ray(origin, direction, max_distance)) return std::nullopt;
    const Impl& im = *impl_;
    glm::vec3 dir = direction / glm::length(direction);
    float len = clip_to_world(*im.broadphase, origin, dir, std::min(max_distance, kFarthest));
    if (len < 0) return std::nullopt;
    btTransform tf(btQuaternion::getIdentity(), to_bt(origin));
    btTransform tt(btQuaternion::getIdentity(), to_bt(origin + dir * len));
    // The colliders whose bounds the ray meets, nearest bounds first; the exact tests stop once
    // the bounds begin beyond the nearest hit, which then is the first of raycast_all's list.
    struct Near {
        // A lower bound on the distance of a hit on this collider, which is what lets the loop
        // below stop early.
        float entry;
        const ColliderRec* collider;
        btTransform placed;
    };
    thread_local std::vector<Near> nears;  // reused between queries
    nears.clear();
    auto gather = [&](const ColliderRec& c) {
        if (!im.sees(c, mask, triggers)) return;
        const btTransform placed = im.collider_transform(c);
        const float entry = entry_into_bounds(*c.shape, placed, origin, dir, len);
        if (entry >= 0) nears.push_back({entry, &c, placed});
    };
    const btVector3 point(0, 0, 0);
    im.for_each_candidate_swept(tf.getOrigin(), tt.getOrigin(), point, point, gather);
    std::sort(nears.begin(), nears.end(),
              [](const Near& a, const Near& b) { return a.entry < b.entry; });
    std::optional<RaycastHit> best;
    for (const Near& n : nears) {
        // Strictly greater, so a collider whose bounds begin exactly at the best distance is still
        // tested and can win the tie by id. With entries 2.0, 4.9 and 7.0 and a first hit at 5.1,
        // the second is tested and the third ends the loop.
        if (best && n.entry > best->distance) break;
        RaycastHit h;
        if (im.ray_hits(*n.collider, n.placed, tf, tt, len, h) && (!best || hit_order(h, *best)))
            best = h;
    }
    return best;
}

std::vector<ColliderId> World::overlap_sphere(glm::vec3 center, float radius, uint32_t mask,
                                              QueryTriggers triggers) const {
    std::vector<ColliderId> out;
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z) ||
        !(radius >= 0) || !std::isfinite(radius))
        return out;
    const Impl& im = *impl_;
    // Bullet's general test gets a tiny sphere when the radius is 0, while the exact formulas use
    // the radius as given.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btTransform at(btQuaternion::getIdentity(), to_bt(center));
    btVector3 r(radius, radius, radius);
    im.for_each_candidate_in_box(to_bt(center) - r, to_bt(center) + r, [&](const ColliderRec& c) {
        if (!im.sees(c, mask, triggers)) return;
        int exact = sphere_touches_exactly(im.collider_transform(c), c.desc.shape, center, radius);
        // The narrow phase runs only for shapes without a formula, marked by -1; an exact 0 is
        // final.
        if (exact == 1 || (exact < 0 && im.touches(sphere, at, c))) out.push_back(c.id());
    });
    std::sort(out.begin(), out.end());
    return out;
}

int World::Impl::shape_cast(const btConvexShape& shape, const btTransform& from, glm::vec3 dir,
                            float dist, RaycastHit* hits, int capacity, uint32_t mask,
                            QueryTriggers triggers) const {
    if (!hits || capacity <= 0) return 0;
    glm::vec3 d = dir / glm::length(dir);
    btVector3 extent_min, extent_max;
    shape.getAabb(btTransform::getIdentity(), extent_min, extent_max);
    // The length of the half-extent vector covers the shape however `from` turns it, so the
    // padding can be generous but not too small for a shape centred on its origin.
    float reach = extent_max.length();  // the shape's size widens what the sweep can meet
    float len =
        clip_to_world(*broadphase, to_glm(from.getOrigin()), d, std::min(dist, kFarthest), reach);
    if (len < 0) return 0;
    // Both ends share one basis: the shape slides without turning.
    btTransform to(from.getBasis(), from.getOrigin() + to_bt(d * len));
    btVector3 mn, mx;
    // The box is taken around the origin but with the cast's rotation, because the broadphase adds
    // it to points along the path.
    shape.getAabb(btTransform(from.getBasis()), mn, mx);
    std::vector<RaycastHit> found;
    for_each_candidate_swept(from.getOrigin(), to.getOrigin(), mn, mx, [&](const ColliderRec& c) {
        if (!sees(c, mask, triggers)) return;
        RaycastHit h;
        h.collider = c.id();
        h.body = bodies[c.body]->id();
        // Tested before the sweep so that an initial overlap gives one well-defined hit. The
        // reported point is the shape's starting centre, not a contact point.
        if (touches(shape, from, c)) {
            // Already touching at the start: a hit at distance 0 facing back along the sweep.
            h.distance = 0;
            h.point = to_glm(from.getOrigin());
            h.normal = -d;
            found.push_back(h);
            return;
        }
        // With no distance to travel the cast is purely an overlap test.
        if (len <= 0) return;
        btCollisionWorld::ClosestConvexResultCallback result(from.getOrigin(), to.getOrigin());
        const btCollisionObject* owner =
            c.desc.trigger ? c.trigger_object.get()
                           : static_cast<const btCollisionObject*>(bodies[c.body]->rb.get());
        btCollisionWorld::objectQuerySingle(&shape, from, to, const_cast<btCollisionObject*>(owner),
                                            c.shape.get(), collider_transform(c), result, 0);
        if (!result.hasHit()) return;
        h.distance = result.m_closestHitFraction * len;
        h.point = to_glm(result.m_hitPointWorld);
        h.normal = to_glm(result.m_hitNormalWorld.normalized());
        found.push_back(h);
    });
    // Sorting before the cut keeps the nearest hits when there are more than the caller has room
    // for. Array entries past the returned count are left untouched.
    std::sort(found.begin(), found.end(), hit_order);
    int n = std::min<int>(capacity, int(found.size()));
    std::copy_n(found.begin(), n, hits);
    return n;
}

int World::sphere_cast(glm::vec3 origin, float radius, glm::vec3 direction, float max_distance,
                       RaycastHit* hits, int capacity, uint32_t mask,
                       QueryTriggers triggers) const {
    // Written as !(radius > 0) so that NaN is refused too. Unlike overlap_sphere, a zero radius
    // finds nothing.
    if (!usable_ray(origin, direction, max_distance) || !(radius > 0) || !std::isfinite(radius))
        return 0;
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), to_bt(origin));
    return impl_->shape_cast(sphere, from, direction, max_distance, hits, capacity, mask, triggers);
}

int World::capsule_cast(glm::vec3 p1, glm::vec3 p2, float radius, glm::vec3 direction,
                        float max_distance, RaycastHit* hits, int capacity, uint32_t mask,
                        QueryTriggers triggers) const {
    if (!usable_ray(p1, direction, max_distance) || !(radius > 0) || !std::isfinite(radius) ||
        !std::isfinite(p2.x) || !std::isfinite(p2.y) || !std::isfinite(p2.z))
        return 0;
    // p1 and p2 are the centres of the round ends, so the capsule reaches one radius beyond each.
    // Their distance is the straight part, which is what Bullet takes as the height.
    glm::vec3 axis = p2 - p1;
    float length = glm::length(axis);
    if (length < 1e-6f)
        return sphere_cast(p1, radius, direction, max_distance, hits, capacity, mask, triggers);
    // Bullet's capsule lies along its local y; turn y onto the segment.
    glm::vec3 u = axis / length;
    // The quaternion (1 + cos, y cross u), once normalised, is the shortest turn from y to u. For
    // u = (1, 0, 0) it is (1, 0, 0, -1), a quarter turn about -z. Near u = -y it shrinks to zero
    // length and cannot be normalised, hence the fixed half turn.
    glm::quat turn = u.y < -0.9999f ? glm::quat(0, 1, 0, 0)  // half turn about x
                                    : glm::normalize(glm::quat(1 + u.y, u.z, 0, -u.x));
    btCapsuleShape capsule(radius, length);
    // Bullet centres the capsule on its origin, so the pose sits at the middle of the segment.
    btTransform from(to_bt(turn), to_bt((p1 + p2) * 0.5f));
    return impl_->shape_cast(capsule, from, direction, max_distance, hits, capacity, mask,
                             triggers);
}

}  // namespace pf::physics
