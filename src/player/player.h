// The hero of the path-drawing levels: draws a path with the pointer while time runs slowly,
// runs it, fires bursts at enemies in reach, glides back to where the path began, stumbles over
// obstacles and dies into a ragdoll. Metres, seconds, degrees; distances on screen in inches.
// Behaviour; one per path-drawing level; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "enemies/hittable.h"
#include "flow/runner_link.h"
#include "platform/content/scene_loader.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"

namespace pf {
class Animator;
class Collider;
class LineRenderer;
class ParticleSystem;
class Rigidbody;
class Transform;
}  // namespace pf

class Enemy;
class Hostage;

class Player : public Hittable, public RunnerLink {
public:
    // Authored on the hero template (defaults as constructed).
    float timeScaleDuringDraw = 0.2f;
    float distanceForNextRay = 0.1f;        // inches of pointer travel between waypoints
    float waypointDistanceTreshold = 0.7f;  // metres
    float movementSpeed = 3.5f;             // metres per second; 0 or less: never runs
    float burstMovementSpeed = 1.5f;
    pf::TemplateRef lineRendererPrefab;
    uint32_t lineCheckLM = 1;  // ground layers hit by waypoint rays
    pf::TemplateRef ragdollPrefab;
    float delayAfterStumbling = 1.0f;
    float tweenBackSpeed = 2.0f;  // per second; the glide back lasts 1/tweenBackSpeed
    pf::Ref<pf::ParticleSystem> collectFX;
    pf::TemplateRef minigameUIPrefab;
    pf::Ref<pf::Object> textBubble;
    pf::Ref<pf::Object> sunglasses;
    pf::Ref<pf::Object> RootBone;  // the hip bone object
    bool useComboMechanics = false;
    pf::Ref<pf::ParticleSystem> gunMuzzleFlash;
    pf::TemplateRef bulletPrefab;
    float gunFireRate = 8;  // shots per second
    int32_t bulletsPerShot = 1;
    float bulletScatter = 2;  // degrees
    float bulletSpeed = 30;
    float gunCameraShakeAmount = 3;  // degrees
    float timeScaleDuringBurst = 0.5f;
    int32_t bulletsPerBurst = 3;
    float burstEndDelay = 0.3f;
    uint32_t enemyLM = 0;
    float attackRadius = 4;
    float delayAfterExecution = 0.5f;

    // Read and written by other subsystems.
    bool IsExecuting = false;
    bool LockReturn = false;
    bool ForcePairedCamera = false;
    bool ForceSlowMotion = false;
    bool IsMoving = false;
    bool IsDisguised = false;
    glm::vec3 CameraTargetPos{0};
    bool IsBusy = false;

    // Engine callbacks.
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(pf::Collider& other) override;
    void OnCollisionEnter(const pf::Collision& collision) override;

    // Operations of other subsystems.
    void StopMoving(bool changeCamera, bool savePosition, bool fromDrawPoint);
    void Execute(Enemy* enemy);
    void StartSpecialExecution(pf::Transform* parent);
    void PlayShootoutAnimation(std::string animationName) override;
    void ToggleShootout(bool enabled) override;
    void ShootoutAnimationComplete() override;
    void StartFreeze();
    void EndFreeze(bool success);
    void PlayCollectFX();
    void DeathZoneTriggered();
    void ToggleLock(bool locked, bool changeCamera) override;
    void ChangeToDisguise() override;
    void ShowTextBubble() override;
    void EndLevel(bool changeCamera) override;
    void PlayDoorKickSFX();
    void PlayLiftGateSFX();
    void StartSlide();
    void BreakGlass();
    void AnimComplete() {}
    void StartBurst(Enemy* enemy);
    void Die(glm::vec3 dir) override;

    // The runner as the earlier folders see it.
    pf::Behaviour& RunnerBehaviour() override { return *this; }
    bool UsesComboMechanics() const override { return useComboMechanics; }
    void PrepareForFinalCombo() override;
    pf::Object* StumbleFocus() const override { return RootBone.get(); }
    glm::vec3 FramedPoint() const override { return CameraTargetPos; }
    float GunCameraShake() const override { return gunCameraShakeAmount; }
    void SetFramedPoint(glm::vec3 point) override { CameraTargetPos = point; }
    bool Busy() const override { return IsBusy; }
    void SetBusy(bool busy) override { IsBusy = busy; }

    // Read by tests, the autoplay and state dumps.
    const std::vector<glm::vec3>& WayPoints() const { return _wayPoints; }
    int CurrentWayPoint() const { return _currentWayPoint; }
    int WayIndex() const { return _wayIndex; }
    bool Finished() const { return _finished; }
    bool BurstInEffect() const { return _burstInEffect; }
    bool IsShooting() const { return _isShooting; }
    bool ExecutedOnce() const { return _executedOnce; }
    float YBeforeExecution() const { return _yBeforeExecution; }
    glm::vec3 StartPos() const { return _startPos; }
    float Speed() const { return _speed; }
    pf::LineRenderer* PathLine() const { return _lr.get(); }
    pf::LineRenderer* StartLine() const { return _startLr.get(); }

private:
    pf::Routine BurstRoutine(pf::Ref<Enemy> enemy);
    pf::Routine ReturnToPreviousPosition();
    pf::Routine StumbleAndReset();
    pf::Routine HandleExecution(pf::Ref<Enemy> enemy);
    // The staging of an ordinary execution once the enemy faces the runner (player_executions.cpp).
    void StageExecution(Enemy& enemy);
    // The execution is not staged: the enemy is shot at instead.
    void ExecutionFallback(Enemy& enemy);
    // The template an execution of `enemy` plays: its own, or a starting one when it is locked.
    const pf::Template* ChooseExecution(const Enemy& enemy) const;
    pf::Routine KinematicNextFrame();
    void LookTowards(glm::vec3 dir);
    void Shoot(glm::vec3 targetPos);
    void TickDrawing();
    void TickRunning();
    void SetLinesShown(bool shown);
    void AddHostage(Hostage* hostage);
    void SetAnimFloat(const char* name, float value);
    void PlayAnim(const char* state, int layer = 0, bool fromStart = false);
    void ToggleMoveCamera(bool isMoving, bool returnToInitialPos);
    bool TouchesObstacle(glm::vec3 at) const;
    void WatchRunProgress();
    glm::vec3 GruntPoint() const;

    int _currentWayPoint = 0;
    int _wayIndex = 1;
    std::vector<glm::vec3> _wayPoints;
    pf::Ref<pf::Animator> _anim;
    pf::Ref<pf::Rigidbody> _rb;
    pf::Ref<pf::Collider> _col;
    pf::Ref<pf::LineRenderer> _lr;
    pf::Ref<pf::LineRenderer> _startLr;
    glm::vec3 _movementDir{0};
    float _speed = 0;
    bool _isShooting = false;
    bool _burstInEffect = false;
    bool _finished = false;
    glm::vec3 _startPos{0};
    glm::quat _startRot{1, 0, 0, 0};
    bool _executedOnce = false;
    std::vector<pf::Ref<Hostage>> _hostages;
    float _yBeforeExecution = -999;
    glm::vec2 _previousPos{0};
    float _dpi = 160;
    bool _linesShown = false;
    // From a stumble until its glide back ends: no stop may save the contact as the start.
    bool _stumbling = false;
    // A run that has not moved kRunProgress metres for kRunStallSeconds glides back.
    glm::vec3 _progressAnchor{0};
    float _stallTime = 0;
};
