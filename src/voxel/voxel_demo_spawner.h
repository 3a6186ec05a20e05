// The voxel demo scene's bomb dropper: every `interval` game seconds it instantiates the `bomb`
// template at a random point of the area (metres, centre ± half size in x and z) at
// `dropHeight`. Runs the scene's physics itself when the program has none. Behaviour; main thread.
#pragma once

#include <glm/vec3.hpp>
#include <memory>

#include "platform/content/scene_loader.h"
#include "platform/core/behaviour.h"

namespace pf {
class PhysicsSystem;
}

class VoxelDemoSpawner : public pf::Behaviour {
public:
    VoxelDemoSpawner();
    ~VoxelDemoSpawner() override;

    pf::TemplateRef bomb;
    float interval = 1.0f;
    float firstDelay = 0.5f;
    glm::vec3 areaCentre{0.0f};
    glm::vec3 areaSize{10.0f, 0.0f, 10.0f};
    float dropHeight = 20.0f;

    int BombsDropped = 0;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void DropBomb();

private:
    std::unique_ptr<pf::PhysicsSystem> ownPhysics_;
    float timer_ = 0.0f;
};
