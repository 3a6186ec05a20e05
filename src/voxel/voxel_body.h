// Physics for voxel meshes and pieces: bodies made with their settings already in place, mesh
// colliders made with their mesh, and impulses that wait for a hidden piece to be shown.
// Components and helpers; main thread only. Masses in kilograms, impulses in newton-seconds.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "voxel/voxel_mesh.h"

namespace voxel {

struct BodySettings {
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    int constraints = 0;
    int interpolation = 1;
    int collisionMode = 0;
};

// A Rigidbody whose settings are set before it enters the physics world.
class VoxelRigidbody : public pf::Rigidbody {
public:
    VoxelRigidbody() = default;
    explicit VoxelRigidbody(const BodySettings& s);
};

// A MeshCollider that is created with its mesh (an empty collider is never put into the world).
class VoxelMeshCollider : public pf::MeshCollider {
public:
    VoxelMeshCollider(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices,
                      bool isConvex);
};

// The object's body, made with `s` if it has none (an existing one takes mass, drag and
// constraints).
pf::Rigidbody* AddBody(pf::Object& o, const BodySettings& s);
// Applies `impulse` to the object's body now, or as soon as the object is shown and its body
// exists.
void AddImpulse(pf::Object& o, const glm::vec3& impulse);
// Installs `mesh` on the object's mesh collider, making one the first time (convex as asked).
// An empty mesh switches the collider off. Returns the collider (or null).
pf::MeshCollider* SetColliderMesh(pf::Object& o, const VoxelMesh* mesh, bool convex);

}  // namespace voxel
