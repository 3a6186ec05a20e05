#include "platform/ik/two_bone_ik.h"

#include <algorithm>
#include <cmath>

#include "platform/content/type_registry.h"
#include "platform/log/log.h"

namespace pf {

namespace {

constexpr float kTiny = 1e-6f;

const ComponentRegistrar<TwoBoneIK> ik_type("TwoBoneIK", [](TypeBuilder<TwoBoneIK>& t) {
    t.field("root", &TwoBoneIK::root)
        .field("mid", &TwoBoneIK::mid)
        .field("tip", &TwoBoneIK::tip)
        .field("target", &TwoBoneIK::target)
        .field("pole", &TwoBoneIK::pole)
        .field("weight", &TwoBoneIK::weight)
        .field("alignTip", &TwoBoneIK::align_tip);
});

// Any unit vector perpendicular to `v` (unit).
glm::vec3 any_perpendicular(const glm::vec3& v) {
    const glm::vec3 axis = std::abs(v.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    return glm::normalize(glm::cross(v, axis));
}

// The part of `v` perpendicular to unit `axis`, normalised; zero when there is none.
glm::vec3 perpendicular_part(const glm::vec3& v, const glm::vec3& axis) {
    const glm::vec3 p = v - axis * glm::dot(v, axis);
    const float len = glm::length(p);
    return len > kTiny ? p / len : glm::vec3(0.0f);
}

// Sets a bone's world rotation by weight: its local rotation moves the fraction w of the way.
void turn_bone(Transform& bone, const glm::quat& world_delta, float w) {
    const glm::quat before = bone.local_rotation();
    bone.set_rotation(glm::normalize(world_delta * bone.rotation()));
    if (w < 1.0f) {
        glm::quat solved = bone.local_rotation();
        if (glm::dot(before, solved) < 0) solved = -solved;
        bone.set_local_rotation(glm::normalize(glm::slerp(before, solved, w)));
    }
}

}  // namespace

glm::quat rotation_between(const glm::vec3& from, const glm::vec3& to) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf < kTiny || lt < kTiny) return glm::quat(1, 0, 0, 0);
    const glm::vec3 a = from / lf, b = to / lt;
    const float c = glm::dot(a, b);
    if (c < -1.0f + 1e-6f) return glm::angleAxis(glm::pi<float>(), any_perpendicular(a));
    const glm::vec3 axis = glm::cross(a, b);
    // Half-way quaternion: (1 + cos, sin·axis), normalised.
    return glm::normalize(glm::quat(1.0f + c, axis.x, axis.y, axis.z));
}

bool TwoBoneIK::solve(const glm::vec3& target_position, const glm::vec3* pole_position, float w) {
    Object *r = root.get(), *m = mid.get(), *t = tip.get();
    if (!r || !m || !t) return false;
    w = std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f;
    if (w <= 0.0f) return true;
    Transform &rt = r->transform(), &mt = m->transform(), &tt = t->transform();
    const glm::vec3 a = rt.position(), b = mt.position(), c = tt.position();
    const float l1 = glm::length(b - a), l2 = glm::length(c - b);
    const glm::vec3 to_target = target_position - a;
    const float dist = glm::length(to_target);
    if (l1 < kTiny || l2 < kTiny || !std::isfinite(dist)) return false;

    // Direction to the target (the current tip direction when the target sits on the shoulder).
    glm::vec3 dir = dist > kTiny ? to_target / dist : glm::normalize(c - a + glm::vec3(kTiny));
    // Reach: clamped between fully folded and fully stretched.
    const float reach = std::clamp(dist, std::abs(l1 - l2) + kTiny, l1 + l2);
    // The bend direction: towards the pole, else the current elbow, else any.
    glm::vec3 bend(0.0f);
    if (pole_position) bend = perpendicular_part(*pole_position - a, dir);
    if (bend == glm::vec3(0.0f)) bend = perpendicular_part(b - a, dir);
    if (bend == glm::vec3(0.0f)) bend = any_perpendicular(dir);
    // Law of cosines for the angle at the shoulder.
    const float cos_a =
        std::clamp((l1 * l1 + reach * reach - l2 * l2) / (2 * l1 * reach), -1.0f, 1.0f);
    const float sin_a = std::sqrt(std::max(0.0f, 1 - cos_a * cos_a));
    const glm::vec3 elbow = a + l1 * (cos_a * dir + sin_a * bend);
    const glm::vec3 hand = a + reach * dir;

    turn_bone(rt, rotation_between(b - a, elbow - a), w);
    const glm::vec3 b1 = mt.position(), c1 = tt.position();
    turn_bone(mt, rotation_between(c1 - b1, hand - b1), w);
    if (align_tip)
        if (Object* g = target.get()) {
            const glm::quat delta =
                glm::normalize(g->transform().rotation() * glm::inverse(tt.rotation()));
            turn_bone(tt, delta, w);
        }
    return true;
}

void TwoBoneIK::solve_pose() {
    Object* goal = target.get();
    if (!goal) return;
    Object* p = pole.get();
    const glm::vec3 pole_position = p ? p->transform().position() : glm::vec3(0.0f);
    if (!solve(goal->transform().position(), p ? &pole_position : nullptr, weight) && !warned_) {
        warned_ = true;
        log_warning("TwoBoneIK on \"" + object().name() +
                    "\": needs root, mid and tip bones of non-zero length");
    }
}

}  // namespace pf
