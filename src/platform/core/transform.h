// Position, rotation and scale of an object relative to its parent; the object hierarchy.
// Metres and degrees (Euler z→x→y); owned by its Object; main thread only.
#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace pf {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : owner_(owner) {}
    Object& object() const { return owner_; }

    // Local values (relative to the parent).
    const glm::vec3& local_position() const { return local_position_; }
    const glm::quat& local_rotation() const { return local_rotation_; }
    const glm::vec3& local_scale() const { return local_scale_; }
    void set_local_position(const glm::vec3& p) {
        local_position_ = p;
        moved();
    }
    void set_local_rotation(const glm::quat& r) {
        local_rotation_ = glm::normalize(r);
        moved();
    }
    void set_local_scale(const glm::vec3& s) {
        local_scale_ = s;
        moved();
    }
    glm::vec3 local_euler_angles() const;
    void set_local_euler_angles(const glm::vec3& degrees);

    // World values.
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossy_scale() const;
    glm::vec3 euler_angles() const;
    void set_position(const glm::vec3& p);
    void set_rotation(const glm::quat& r);
    void set_euler_angles(const glm::vec3& degrees);
    void set_position_and_rotation(const glm::vec3& p, const glm::quat& r);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    void set_forward(const glm::vec3& f);

    glm::mat4 local_to_world() const;
    glm::mat4 world_to_local() const;
    glm::vec3 transform_point(const glm::vec3& p) const;
    glm::vec3 inverse_transform_point(const glm::vec3& p) const;
    glm::vec3 transform_direction(const glm::vec3& d) const;  // rotation only
    glm::vec3 inverse_transform_direction(const glm::vec3& d) const;

    void translate(const glm::vec3& delta, bool world_space = false);
    void rotate(const glm::vec3& euler_degrees, bool world_space = false);
    void look_at(const glm::vec3& target, const glm::vec3& up = {0, 1, 0});

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Keeps the world pose unless world_position_stays is false. Refuses cycles.
    bool set_parent(Transform* parent, bool world_position_stays = true);
    int child_count() const { return int(children_.size()); }
    Transform* child(int index) const;
    // A child by name, or a path of names separated by '/' ("Safe Area/In-Game Screen").
    Transform* find(std::string_view path) const;
    const std::vector<Transform*>& children() const { return children_; }
    int sibling_index() const;
    void set_sibling_index(int index);
    bool is_child_of(const Transform* other) const;  // true for itself too
    Transform* root();
    std::string path() const;  // names from the root, '/'-separated

private:
    friend class World;
    // World values are kept until a local value or the parent chain changes, so asking for
    // them costs the same at any depth.
    struct WorldCache {
        glm::mat4 local_to_world{1};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 lossy_scale{1};
    };
    // The world values of this transform and everything under it are out of date. A stale
    // transform's whole subtree is stale, so marking stops at the first stale one.
    void moved();
    // The world values, each computed from the parent's with the same arithmetic as a walk
    // from the root, so results do not depend on what was asked before.
    const WorldCache& world_values() const;
    void refresh_world() const;  // from the parent's world values, which are up to date

    Object& owner_;
    glm::vec3 local_position_{0};
    glm::quat local_rotation_{1, 0, 0, 0};
    glm::vec3 local_scale_{1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable WorldCache world_;
    mutable bool world_stale_ = true;
};

}  // namespace pf
