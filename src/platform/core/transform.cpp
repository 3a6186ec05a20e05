/*
 * Stores local position, rotation and scale, and works out world values only when asked. Setters
 * change a local value and call moved(), which marks the subtree stale; getters that need the
 * cache go through world_values(), which refreshes stale ancestors before this transform. World
 * setters convert their input into the parent's space and then store it as a local value.
 * Reparenting also keeps the World's root list and the object's activation in step.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/euler.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace pf {

glm::vec3 Transform::local_euler_angles() const { return quat_to_euler(local_rotation_); }
void Transform::set_local_euler_angles(const glm::vec3& d) {
    local_rotation_ = euler_to_quat(d);
    moved();
}

void Transform::moved() {
    // Stopping here relies on nothing under a stale transform being fresh. Refreshing a child
    // before its ancestors would break that, and later moves would leave the child with old
    // values.
    if (world_stale_) return;
    world_stale_ = true;
    if (children_.empty()) return;
    std::vector<Transform*> stack(children_.begin(), children_.end());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (t->world_stale_) continue;
        t->world_stale_ = true;
        stack.insert(stack.end(), t->children_.begin(), t->children_.end());
    }
}

void Transform::refresh_world() const {
    // The factors act on a point from right to left: scale, then rotation, then translation.
    const glm::mat4 m = glm::translate(glm::mat4(1), local_position_) * glm::mat4_cast(local_rotation_) *
                        glm::scale(glm::mat4(1), local_scale_);
    if (parent_) {
        const WorldCache& p = parent_->world_;
        world_.local_to_world = p.local_to_world * m;
        world_.rotation = glm::normalize(p.rotation * local_rotation_);
        // A per-axis product, so it does not capture the shear that a rotated child gets under an
        // unevenly scaled parent; only the matrix does.
        world_.lossy_scale = p.lossy_scale * local_scale_;
    } else {
        world_.local_to_world = m;
        world_.rotation = local_rotation_;
        world_.lossy_scale = local_scale_;
    }
    world_stale_ = false;
}

const Transform::WorldCache& Transform::world_values() const {
    if (!world_stale_) return world_;
    if (parent_ && parent_->world_stale_) {
        // Stale ancestors first, top down, without recursion (chains may be thousands deep).
        std::vector<const Transform*> chain;
        // The walk ends at the first fresh ancestor, since nothing above it can be stale. It
        // collects nearest first, so the loop below runs in reverse to have each parent ready
        // before its child.
        for (const Transform* t = parent_; t && t->world_stale_; t = t->parent_) chain.push_back(t);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->refresh_world();
    }
    refresh_world();
    return world_;
}

glm::mat4 Transform::local_to_world() const { return world_values().local_to_world; }

glm::mat4 Transform::world_to_local() const { return glm::inverse(local_to_world()); }

glm::vec3 Transform::position() const {
    // Needs only the parent's matrix, so reading a position does not refresh this transform's own
    // cache.
    return parent_ ? glm::vec3(parent_->local_to_world() * glm::vec4(local_position_, 1))
                   : local_position_;
}

glm::quat Transform::rotation() const { return world_values().rotation; }

glm::vec3 Transform::lossy_scale() const { return world_values().lossy_scale; }

glm::vec3 Transform::euler_angles() const { return quat_to_euler(rotation()); }

void Transform::set_position(const glm::vec3& p) {
    // Under an unrotated, unscaled parent at (10, 0, 0), a world target of (12, 0, 0) is stored as
    // (2, 0, 0).
    local_position_ = parent_ ? glm::vec3(parent_->world_to_local() * glm::vec4(p, 1)) : p;
    moved();
}

void Transform::set_rotation(const glm::quat& r) {
    // Solves parent * local = r for the local rotation; normalizing keeps rounding errors from
    // building up.
    local_rotation_ =
        glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * r : r);
    moved();
}

void Transform::set_euler_angles(const glm::vec3& d) { set_rotation(euler_to_quat(d)); }

void Transform::set_position_and_rotation(const glm::vec3& p, const glm::quat& r) {
    set_position(p);
    set_rotation(r);
}

void Transform::set_forward(const glm::vec3& f) { set_rotation(look_rotation(f)); }

glm::vec3 Transform::transform_point(const glm::vec3& p) const {
    return glm::vec3(local_to_world() * glm::vec4(p, 1));
}
glm::vec3 Transform::inverse_transform_point(const glm::vec3& p) const {
    return glm::vec3(world_to_local() * glm::vec4(p, 1));
}
glm::vec3 Transform::transform_direction(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::inverse_transform_direction(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}

void Transform::translate(const glm::vec3& delta, bool world_space) {
    // A local delta is rotated but not scaled, so its length is in world units whatever the
    // object's scale.
    set_position(position() + (world_space ? delta : rotation() * delta));
}

void Transform::rotate(const glm::vec3& e, bool world_space) {
    const glm::quat q = euler_to_quat(e);
    // Multiplying on the left turns about the world's axes; on the right, about the object's own.
    if (world_space)
        set_rotation(q * rotation());
    else
        set_local_rotation(local_rotation_ * q);
}

void Transform::look_at(const glm::vec3& target, const glm::vec3& up) {
    const glm::vec3 d = target - position();
    // A target almost at this position gives no usable direction, so the rotation is left alone.
    if (glm::length(d) > 1e-6f) set_rotation(look_rotation(d, up));
}

bool Transform::set_parent(Transform* parent, bool stays) {
    if (parent == parent_) return true;
    // is_child_of() also holds for the transform itself, so this refuses self-parenting as well as
    // a descendant. It runs before anything changes, so a refusal leaves the hierarchy intact.
    if (parent && parent->is_child_of(this)) return false;
    // The world pose must be read while the old parent is still linked; after the switch these
    // calls would answer for the new chain.
    const glm::vec3 p = position();
    const glm::quat r = rotation();
    const glm::vec3 s = lossy_scale();
    if (parent_) std::erase(parent_->children_, this);
    else owner_.world().unlink_root(&owner_);
    const bool was_active = owner_.active_in_hierarchy();
    parent_ = parent;
    // Needed even when the pose is not kept, because the same local values now give another world
    // pose. It also ensures that no fresh transform ends up under a stale parent.
    moved();
    if (parent_) parent_->children_.push_back(this);
    else owner_.world().link_root(&owner_);
    if (stays) {
        set_position(p);
        set_rotation(r);
        const glm::vec3 ps = parent_ ? parent_->lossy_scale() : glm::vec3(1);
        // Divides out the new parent's scale and keeps its sign: a world scale of 6 under a parent
        // scale of -2 gives 6 / 2 * -1 = -3. The small floor prevents division by zero; on an axis
        // where the parent's scale is 0, the sign is 0 too and so is the result.
        local_scale_ = s / glm::max(glm::abs(ps), glm::vec3(1e-9f)) * glm::sign(ps);
        moved();
    }
    // Runs after the new link is in place, since activity in the hierarchy depends on the parent.
    owner_.world().refresh_activity(&owner_);
    owner_.world().hierarchy_activity_changed(&owner_, was_active);
    return true;
}

Transform* Transform::child(int index) const {
    return index >= 0 && index < int(children_.size()) ? children_[size_t(index)] : nullptr;
}

// Matches one name per pass among direct children, and an empty path returns this transform. The
// first child with the name is taken without backtracking, so with two children named "A", "A/B"
// searches only the first.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->owner_.name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(at);
}

int Transform::sibling_index() const {
    const auto& list = parent_ ? parent_->children_ : owner_.world().root_transforms();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

void Transform::set_sibling_index(int index) {
    // Roots have no parent list to reorder, so the call does nothing for them.
    if (!parent_) return;
    auto& list = parent_->children_;
    std::erase(list, this);
    // Clamped after the removal, so the index counts the remaining siblings: among four children,
    // 3 or more means last and a negative index means first.
    index = std::clamp(index, 0, int(list.size()));
    list.insert(list.begin() + index, this);
}

bool Transform::is_child_of(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

std::string Transform::path() const {
    std::string p = owner_.name();
    // Climbs from the nearest ancestor and puts each name in front, so the root's name ends up
    // first.
    for (const Transform* t = parent_; t; t = t->parent_) p = t->owner_.name() + "/" + p;
    return p;
}

}  // namespace pf
