// What a rigid body is made with: pose in metres (our frame: left-handed, +y up, +z forward),
// mass in kilograms, drags per second, motion options. Plain values; no ownership.
#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace pf::physics {

// Freeze bits, the values content stores: position x 2, y 4, z 8, rotation x 16, y 32, z 64;
// 126 freezes everything. Axes are world axes.
namespace freeze {
constexpr uint32_t None = 0;
constexpr uint32_t PositionX = 2;
constexpr uint32_t PositionY = 4;
constexpr uint32_t PositionZ = 8;
constexpr uint32_t RotationX = 16;
constexpr uint32_t RotationY = 32;
constexpr uint32_t RotationZ = 64;
constexpr uint32_t Position = PositionX | PositionY | PositionZ;
constexpr uint32_t Rotation = RotationX | RotationY | RotationZ;
constexpr uint32_t All = Position | Rotation;
}  // namespace freeze

// Any continuous mode sweeps fast bodies (continuous collision detection) so they do not tunnel.
enum class CollisionDetection {
    Discrete = 0,
    Continuous = 1,
    ContinuousDynamic = 2,
    ContinuousSpeculative = 3
};

// How a body's pose between two physics steps is shown (see World::render_pose).
enum class Interpolation { None = 0, Interpolate = 1, Extrapolate = 2 };

// Force: newtons, over the next step. Acceleration: m/s², mass ignored, over the next step.
// Impulse: newton-seconds, at once. VelocityChange: m/s, at once, mass ignored.
enum class ForceMode { Force = 0, Acceleration = 5, Impulse = 1, VelocityChange = 2 };

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct BodyDesc {
    Pose pose;
    // 0 makes a static body (never moves by itself; move it with set_pose). A kinematic body keeps
    // its mass for when it is switched back to dynamic.
    float mass = 1.0f;
    float drag = 0.0f;           // linear drag per second: v *= 1 / (1 + drag * dt) each step
    float angular_drag = 0.05f;  // the same for the angular velocity
    bool use_gravity = true;
    bool kinematic = false;  // moved only by set_pose; pushes dynamic bodies; never sleeps
    uint32_t constraints = freeze::None;
    CollisionDetection collision_detection = CollisionDetection::Discrete;
    Interpolation interpolation = Interpolation::None;
    float max_angular_velocity = 7.0f;  // radians per second
    void* user = nullptr;
    uint64_t user_id = 0;
};

}  // namespace pf::physics
