// Shapes that collide or sense: box, sphere, capsule and (convex) mesh. A collider joins the
// body of the nearest Rigidbody at or above its object, or gets a static body of its own.
// Component; main thread only; sizes in metres in the object's local frame.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/physics/ids.h"
#include "platform/physics/shapes.h"

namespace pf {

class Rigidbody;
class PhysicsSystem;

class Collider : public Behaviour {
public:
    bool isTrigger = false;
    glm::vec3 center{0};
    float friction = 0.6f;
    float bounciness = 0;

    void set_trigger(bool t);
    Rigidbody* attached_rigidbody() const;
    physics::ColliderId id() const { return collider_; }
    // Nearest point of the collider's bounds centre, world space.
    glm::vec3 world_center() const;
    // Re-creates the shape after a change of size fields.
    void refresh();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    virtual physics::Shape shape() const = 0;

private:
    friend class PhysicsSystem;
    friend class Rigidbody;
    void attach();
    void detach();
    physics::ColliderId collider_;
    physics::BodyId own_body_;  // a static body when no Rigidbody carries this collider
    Rigidbody* body_owner_ = nullptr;
    glm::vec3 last_scale_{1};
};

class BoxCollider : public Collider {
public:
    glm::vec3 size{1};
protected:
    physics::Shape shape() const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
protected:
    physics::Shape shape() const override;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;  // 0 x, 1 y, 2 z
protected:
    physics::Shape shape() const override;
};

class MeshCollider : public Collider {
public:
    bool convex = false;
    std::vector<glm::vec3> vertices;  // local space
    std::vector<uint32_t> indices;
    void set_mesh(std::vector<glm::vec3> v, std::vector<uint32_t> i);
protected:
    physics::Shape shape() const override;
};

}  // namespace pf
