// The cinematic last bullet of a shootout: it flies slowly along its up axis towards the last
// enemy with a camera (its first child) riding behind and falling back, kills on arrival and
// then pulls the camera back for cameraTweenDuration. Metres, metres per second, seconds (the
// pull-back counted in physics steps). Behaviour on the bullet template's root; main thread
// only. The bullet stays in the scene where its pull-back ends.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"

namespace pf {
class MeshRenderer;
class Rigidbody;
}  // namespace pf

class FinalBullet : public pf::Behaviour {
public:
    // Authored.
    bool applyLightning = false;  // electrocutes instead of shooting
    float force = 20;             // ragdoll push given to the killed enemy
    float initialSpeed = 10;
    float speedIncrease = 20;  // metres per second squared
    float cameraRecedeSpeed = 0.6f;
    float timeScaleUntilHit = 0.3f;
    float distanceOffset = 0.3f;  // beyond the target point before the hit counts
    float cameraTweenSpeed = 3;
    float cameraTweenDuration = 0.8f;

    // Launches the bullet at `hitPoint` (world); `obj` is what the shot hit: an enemy's body
    // (a collider at or under its ShootoutEnemy) or its head (an EnemyHead).
    void Init(pf::Object* obj, glm::vec3 hitPoint);
    void Update() override;
    void FixedUpdate() override;

    // Read by tests and the autoplay.
    bool Flying() const { return _launched && !_enemyHit; }
    bool EnemyHit() const { return _enemyHit; }
    bool Done() const { return _done; }
    float Speed() const { return _speed; }

private:
    pf::Routine Hit();
    void Move(glm::vec3 velocity);

    pf::Ref<pf::Rigidbody> _rb;
    pf::Ref<pf::MeshRenderer> _mr;
    pf::Ref<pf::Object> _obj;
    bool _launched = false;
    bool _enemyHit = false;
    bool _done = false;
    bool _tweening = false;
    float _speed = 0;
    glm::vec3 _startPos{0};
    float _targetDistance = 0;
};
