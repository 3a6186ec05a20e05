// The main camera of the path-drawing levels: a drawing view framing the runner's surroundings,
// a moving view following the runner with a lead, execution framing, the shootout hand-over,
// shot recoil and a projection scale for narrow and wide screens. Modes only set a target; one
// late per-frame step eases the camera towards it. Metres, degrees, rates per second of game
// time. Behaviour on a root object with a Camera; `instance` is the main one; main thread only.
#pragma once

#include <glm/glm.hpp>

#include "camera/camera_offsets.h"
#include "flow/level_camera.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"

namespace pf {
class Camera;
class Transform;
}  // namespace pf

class PositionUIMarker;
class RunnerLink;

class CameraController : public pf::Behaviour, public LevelCamera {
public:
    CameraOffsets _offsets;
    float playerForwardOffset = 2;
    glm::vec3 executionCloseOffset{0, 3, -3};
    glm::vec3 executionFarOffset{0, 6, -6};
    glm::vec3 executionRotation{40, 0, 0};
    float executionMiddlePoint = 0.5f;
    float positionTweenSpeed = 4;
    float rotationTweenSpeed = 4;
    float FOVTweenSpeed = 4;
    float wideScreenFOVAdjustment = 0.9f;
    bool isSubCamera = false;
    float offScreenTweenTreshold = 0.5f;
    glm::vec3 offScreenOffset{0, 0, -2};

    bool InFPS = false;
    bool InMoveMode = false;
    bool InExecutionMode = false;
    bool PlayerStumbling = false;
    bool WideLevel = false;
    bool FixedDrawPosition = false;
    bool MoveModeDisabled = false;
    bool BossExecutionPlaying = false;
    bool TimelinePlaying = false;

    static CameraController* instance;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void ToggleMoveCamera(bool isMoving, bool returnToInitialPos) override;
    void SetRecoil() override;
    void ToggleZoom(bool zoomIn) override;
    void StartExecutionCamera(pf::Transform* player, pf::Transform* enemy) override;
    void SetBossExecutionPlaying(bool playing) override { BossExecutionPlaying = playing; }
    pf::Routine HandleExecutionCamera(pf::Ref<pf::Object> player, pf::Ref<pf::Object> enemy);
    void StartSpecialExecutionCamera(pf::Transform* player, pf::Transform* middlePoint);
    pf::Routine HandleSpecialExecutionCamera(pf::Ref<pf::Object> player,
                                             pf::Ref<pf::Object> middlePoint);
    pf::Behaviour& CameraBehaviour() override { return *this; }
    void ApplyLevelSettings(const LevelSettings& settings) override;
    void StartShootoutTween(glm::vec3 finalPos, float delay, glm::vec3 offset,
                            glm::vec3 finalOffset, glm::vec3 rotation, glm::vec3 endRotation,
                            float tweenSpeed) override;
    void TrackRagdoll(pf::Transform* newTarget);
    void DisableMoveMode();
    void MinigameStarted(glm::vec3 offset, glm::vec3 rot);
    void SetDrawPointPos();

    // The recoil pitch in degrees (the runner's shots set it).
    float RecoilAngle() const { return _recoilAngle; }
    void set_recoil_angle(float degrees) { _recoilAngle = degrees; }
    // What the moving view follows (the runner, or a ragdoll limb after its death).
    void set_target(pf::Object* target);
    pf::Object* target() const { return _target.get(); }
    glm::vec3 TargetPos() const { return _targetPos; }
    glm::vec3 TargetRot() const { return _targetRot; }
    float TargetFOV() const { return _targetFOV; }
    glm::vec3 FixedDrawPos() const { return _fixedDrawPos; }
    bool Tweening() const { return _tweening; }
    // The offset the execution views frame from (close while zoomed in).
    glm::vec3 ExecutionOffset() const { return _executionOffset; }

    // The projection scale for an aspect ratio (width / height): a / 0.5625 up to 9:16, the
    // wide-screen adjustment beyond. Pure, for tests.
    static float ProjectionScale(float aspect, float wideScreenAdjustment);
    // Applies the projection scale to a camera (the main controller's adjustment when wide).
    static void ApplyProjectionScale(pf::Camera& cam, float wideScreenAdjustment);

private:
    pf::Routine ShootoutTween(glm::vec3 finalPos, float delay, glm::vec3 offset,
                              glm::vec3 finalOffset, glm::vec3 rotation, glm::vec3 endRotation,
                              float tweenSpeed);
    pf::Routine DisableMoveModeRoutine();
    RunnerLink* FindPlayer();

    pf::Ref<pf::Camera> _cam;
    pf::Ref<pf::Object> _target;
    glm::vec3 _targetPos{0};
    glm::vec3 _targetRot{0};
    float _targetFOV = 60;
    glm::vec3 _fixedDrawPos{0};
    glm::vec3 _executionOffset{0};
    float _recoilAngle = 0;
    bool _tweening = false;
    pf::Ref<pf::Component> _player;  // the runner
    bool _inMinigame = false;
    glm::vec3 _minigameOffset{0};
    bool _offScreenOffsetApplied = false;
    pf::Ref<PositionUIMarker> _playerMarker;
};
