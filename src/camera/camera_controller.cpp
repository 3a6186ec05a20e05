/*
 * Mode switches and routines write a target position, rotation and field of view, and LateUpdate
 * eases the camera towards them. In move mode LateUpdate also recomputes the target position from
 * the followed object, unless InExecutionMode leaves that to a routine. The shootout goes further:
 * `_tweening` stops LateUpdate altogether while the routine places the camera itself. Start must
 * run first, as it finds the camera and runner and records the fixed drawing position.
 */
#include "camera/camera_controller.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/norm.hpp>

#include "flow/level_settings.h"
#include "flow/position_ui_marker.h"
#include "flow/runner_link.h"
#include "enemies/hittable.h"
#include "platform/content/type_registry.h"
#include "platform/core/euler.h"
#include "platform/core/object.h"
#include "platform/core/scoped_state.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/graphics/camera_component.h"
#include "platform/input/input.h"
#include "platform/routine/waits.h"
#include "platform/time/time.h"

// Does not own the controller. Sub cameras leave it alone, so it refers to a main one or is null.
CameraController* CameraController::instance = nullptr;
namespace {
// The manager of the loaded scene: none between scenes and engines.
const pf::ScopedState instance_scope(pf::StateLifetime::Scene, [] { CameraController::instance = nullptr; });
}  // namespace

float CameraController::ProjectionScale(float aspect, float wideScreenAdjustment) {
    // 0.5625 is 9 / 16. An aspect of 0.45 gives 0.8; an aspect of 0.75 gives 1.33, which is over
    // 1, so the adjustment is returned instead.
    const float s = aspect / 0.5625f;
    return s <= 1 ? s : wideScreenAdjustment;
}

void CameraController::ApplyProjectionScale(pf::Camera& cam, float wideScreenAdjustment) {
    const float w = pf::Input::screen_width(), h = pf::Input::screen_height();
    // A height of zero falls back to 9:16, which gives a scale of 1 and avoids the division.
    const float aspect = h > 0 ? w / h : 0.5625f;
    // The main controller's adjustment applies to every camera on wide screens.
    if (aspect / 0.5625f > 1 && instance) wideScreenAdjustment = instance->wideScreenFOVAdjustment;
    const float s = ProjectionScale(aspect, wideScreenAdjustment);
    // Start again from the unscaled matrix: this runs on every easing frame, and scaling the last
    // result would compound, 0.8 becoming 0.64.
    cam.reset_projection_matrix();
    const glm::mat4 p = cam.projection_matrix();
    // Multiplying on the left scales clip x and y and leaves depth alone. A factor below 1 shrinks
    // the picture towards the centre, so more of the scene fits.
    cam.set_projection(glm::scale(glm::mat4(1), glm::vec3(s, s, 1)) * p);
}

void CameraController::Awake() {
    if (!isSubCamera) instance = this;
}

// Sets flags only. They take effect when a drawing view is next worked out, so the call does not
// move the camera by itself.
void CameraController::ApplyLevelSettings(const LevelSettings& s) {
    if (isSubCamera) return;
    WideLevel = s.MoveCameraOnXAxis;
    FixedDrawPosition = s.FixedDrawPosition;
}

// Searches the world only while the cached reference yields no runner, then caches the result.
// Returns null when there is none, so callers have to check.
RunnerLink* CameraController::FindPlayer() {
    if (RunnerLink* p = as_runner(_player.get())) return p;
    RunnerLink* found = object().world().find_object_of_type<RunnerLink>();
    _player.reset(found ? &found->RunnerBehaviour() : nullptr);
    return found;
}

void CameraController::Start() {
    if (RunnerLink* p = FindPlayer()) {
        pf::Object& runner = p->RunnerBehaviour().object();
        _playerMarker.reset(runner.get_component<PositionUIMarker>());
        // A target given before Start is kept; the runner is only the default.
        if (!_target.get()) _target.reset(&runner);
    }
    _executionOffset = executionFarOffset;
    _cam.reset(get_component<pf::Camera>());
    if (auto* cam = _cam.get()) {
        cam->fieldOfView = _offsets.drawingFOV;
        ApplyProjectionScale(*cam, wideScreenFOVAdjustment);
    }
    _targetFOV = _offsets.movingFOV;
    pf::Transform& t = transform();
    if (isSubCamera) {
        t.set_local_position(executionFarOffset);
        t.set_local_euler_angles(executionRotation);
        _targetPos = _fixedDrawPos = executionFarOffset;
        _targetRot = executionRotation;
    } else {
        instance = this;
        t.set_local_position(_offsets.drawingPosition);
        t.set_local_euler_angles(_offsets.drawingRotation);
        // `_fixedDrawPos` is written only in Start. ToggleMoveCamera goes back to it on fixed
        // levels and when asked to return to the initial position.
        _targetPos = _fixedDrawPos = _offsets.drawingPosition;
        _targetRot = _offsets.drawingRotation;
        // The level spawned before the camera started: take its settings now.
        if (auto* s = object().world().find_object_of_type<LevelSettings>())
            ApplyLevelSettings(*s);
    }
}

void CameraController::OnDestroy() {
    // Another main controller may have taken over `instance`, so clear it only when it is still
    // this one.
    if (instance == this) instance = nullptr;
}

void CameraController::set_target(pf::Object* target) {
    _target.reset(target);
}

void CameraController::ToggleMoveCamera(bool isMoving, bool returnToInitialPos) {
    // Asking for the current mode does nothing at all, even with `returnToInitialPos` set.
    if (isMoving == InMoveMode) return;
    // A playing timeline blocks the switch unless the runner is stumbling. This has to be tested
    // before PlayerStumbling is cleared below.
    if (TimelinePlaying && !PlayerStumbling) return;
    _inMinigame = false;
    _offScreenOffsetApplied = false;
    PlayerStumbling = false;
    InMoveMode = isMoving;
    // With MoveModeDisabled, InMoveMode still turns true but the view stays the drawing one;
    // LateUpdate tests the same flag before following.
    if (!isMoving || MoveModeDisabled) {
        if (FixedDrawPosition)
            _targetPos = _fixedDrawPos;
        else
            SetDrawPointPos();
        _targetRot = _offsets.drawingRotation;
        _targetFOV = _offsets.drawingFOV;
    } else if (pf::Object* target = _target.get()) {
        const pf::Transform& tt = target->transform();
        _targetPos = tt.position() + tt.forward() * playerForwardOffset + _offsets.movingOffset;
        _targetRot = _offsets.movingRotation;
        _targetFOV = _offsets.movingFOV;
    }
    // Comes last to override the position chosen above; rotation and field of view keep the values
    // of the new mode.
    if (returnToInitialPos) _targetPos = _fixedDrawPos;
}

// Picks the point to frame in rising priority: the origin, the target's position, then the
// runner's own framed point.
void CameraController::SetDrawPointPos() {
    glm::vec3 framed(0);
    RunnerLink* p = FindPlayer();
    if (pf::Object* target = _target.get()) framed = target->transform().position();
    if (p) {
        auto* hit = p->RunnerBehaviour().object().get_component<Hittable>();
        const glm::vec3 point = p->FramedPoint();
        // A point within 0.00001 of the origin (squared, 1e-10) counts as not given. Then, or when
        // the runner is dead, the target's position stays in use.
        if (!(hit && hit->IsDead) && glm::length2(point) >= 1e-10f) framed = point;
    }
    _targetPos = framed + _offsets.drawingPosition;
    // Levels that are not wide keep a constant x: with a drawing x of 0, a runner at x = 3 still
    // gives 0.
    if (!WideLevel) _targetPos.x = _offsets.drawingPosition.x;
}

void CameraController::LateUpdate() {
    // The shootout routine is setting the position directly; easing here would pull against it.
    if (_tweening) return;
    pf::Transform& t = transform();
    const float dt = pf::Time::delta_time();
    RunnerLink* player = FindPlayer();

    // In execution mode the routines own `_targetPos`, so the follow view must not overwrite it.
    if (InMoveMode && !MoveModeDisabled && !InExecutionMode)
        if (pf::Object* target = _target.get()) {
            const pf::Transform& tt = target->transform();
            if (_inMinigame) {
                glm::vec3 p = tt.position();
                if (PlayerStumbling && player)
                    if (pf::Object* bone = player->StumbleFocus()) p = bone->transform().position();
                // One unit ahead of the target, or of the stumble bone when there is one, plus the
                // minigame's offset.
                _targetPos = p + tt.forward() + _minigameOffset;
            } else {
                // A stumbling runner is framed without the forward lead.
                const float lead = PlayerStumbling ? 0.0f : playerForwardOffset;
                _targetPos = tt.position() + tt.forward() * lead + _offsets.movingOffset;
            }
        }

    // Outside move mode the whole block, rotation and field of view included, rests once the
    // position is within 0.025 of its target.
    if (InMoveMode || glm::distance(t.local_position(), _targetPos) > 0.025f) {
        // Each frame closes a share of the remaining gap: at speed 4 and 1/60 s that is about
        // 6.7%. The clamp makes a frame of 0.25 s or more land on the target instead of
        // overshooting.
        const float k = glm::clamp(dt * positionTweenSpeed, 0.0f, 1.0f);
        t.set_local_position(t.local_position() + (_targetPos - t.local_position()) * k);
        // Recoil is subtracted from the goal's pitch only, leaving `_targetRot` untouched, so the
        // view comes back as the angle decays.
        const glm::quat goal =
            pf::euler_to_quat(glm::vec3(_targetRot.x - _recoilAngle, _targetRot.y, _targetRot.z));
        glm::quat from = t.local_rotation();
        if (glm::dot(from, goal) < 0) from = -from;  // blend along the short way
        const float r = glm::clamp(dt * rotationTweenSpeed, 0.0f, 1.0f);
        // Blending component by component shortens the quaternion, so it is normalised to remain a
        // pure rotation.
        t.set_local_rotation(glm::normalize(
            glm::quat(from.w + (goal.w - from.w) * r, from.x + (goal.x - from.x) * r,
                      from.y + (goal.y - from.y) * r, from.z + (goal.z - from.z) * r)));
        if (auto* cam = _cam.get()) {
            const float f = glm::clamp(dt * FOVTweenSpeed, 0.0f, 1.0f);
            cam->fieldOfView += (_targetFOV - cam->fieldOfView) * f;
            // The projection set earlier was built with the old field of view, so it is rebuilt
            // after each change.
            ApplyProjectionScale(*cam, wideScreenFOVAdjustment);
        }
    }

    // Decays by 200 degrees per unscaled second, so slow motion does not prolong a kick: 10
    // degrees take about 0.05 s.
    if (_recoilAngle > 0) _recoilAngle -= 200 * pf::Time::unscaled_delta_time();

    // Applied at most once per stay in the drawing view, and only when the camera is already near
    // its target, so that the marker is judged from a nearly settled view. ToggleMoveCamera clears
    // the flag on a mode change.
    if (!_offScreenOffsetApplied && !InMoveMode)
        if (auto* marker = _playerMarker.get())
            if (marker->IsOffScreen &&
                glm::distance(t.local_position(), _targetPos) < offScreenTweenTreshold) {
                _offScreenOffsetApplied = true;
                _targetPos += offScreenOffset;
            }
}

void CameraController::SetRecoil() {
    // Replaces the angle instead of adding to it, so rapid shots do not pile up.
    if (RunnerLink* p = FindPlayer()) _recoilAngle = p->GunCameraShake();
}

void CameraController::ToggleZoom(bool zoomIn) {
    // The execution routines read this offset every frame, so zooming in mid-execution works and
    // LateUpdate eases the change.
    _executionOffset = zoomIn ? executionCloseOffset : executionFarOffset;
}

void CameraController::StartExecutionCamera(pf::Transform* player, pf::Transform* enemy) {
    if (!player || !enemy) return;
    // Pass references, not raw pointers: the routine outlives this call and looks both objects up
    // again each frame.
    start_routine(HandleExecutionCamera(pf::Ref<pf::Object>(&player->object()),
                                        pf::Ref<pf::Object>(&enemy->object())));
}

pf::Routine CameraController::HandleExecutionCamera(pf::Ref<pf::Object> player,
                                                    pf::Ref<pf::Object> enemy) {
    _targetRot = executionRotation;
    while (true) {
        pf::Object* e = enemy.get();
        pf::Object* p = player.get();
        // Ends when either object is gone or move mode is left; a boss execution carries on
        // outside move mode.
        if (!e || !p || (!BossExecutionPlaying && !InMoveMode)) break;
        InExecutionMode = true;
        const glm::vec3 a = p->transform().position(), b = e->transform().position();
        // With the player at z = 0, the enemy at z = 4 and a middle point of 0.5, the framed point
        // is z = 2; the default far offset (0, 6, -6) then gives (0, 6, -4).
        _targetPos =
            _executionOffset + (a + (b - a) * glm::clamp(executionMiddlePoint, 0.0f, 1.0f));
        co_await pf::NextFrame{};
    }
    // Lets LateUpdate compute the follow position again.
    InExecutionMode = false;
}

void CameraController::StartSpecialExecutionCamera(pf::Transform* player,
                                                   pf::Transform* middlePoint) {
    if (!player || !middlePoint) return;
    start_routine(HandleSpecialExecutionCamera(pf::Ref<pf::Object>(&player->object()),
                                               pf::Ref<pf::Object>(&middlePoint->object())));
}

pf::Routine CameraController::HandleSpecialExecutionCamera(pf::Ref<pf::Object> player,
                                                           pf::Ref<pf::Object> middlePoint) {
    _targetRot = executionRotation;
    while (true) {
        pf::Object* m = middlePoint.get();
        // Unlike the normal execution, this one ends with move mode even while
        // BossExecutionPlaying is set.
        if (!InMoveMode || !player.get() || !m) break;
        InExecutionMode = true;
        _targetPos = _executionOffset + m->transform().position();
        co_await pf::NextFrame{};
    }
    InExecutionMode = false;
}

void CameraController::StartShootoutTween(glm::vec3 finalPos, float delay, glm::vec3 offset,
                                          glm::vec3 finalOffset, glm::vec3 rotation,
                                          glm::vec3 endRotation, float tweenSpeed) {
    start_routine(
        ShootoutTween(finalPos, delay, offset, finalOffset, rotation, endRotation, tweenSpeed));
}

pf::Routine CameraController::ShootoutTween(glm::vec3 finalPos, float delay, glm::vec3 offset,
                                            glm::vec3 finalOffset, glm::vec3 rotation,
                                            glm::vec3 endRotation, float tweenSpeed) {
    // Keeps the follow view from overwriting `_targetPos` during the delay, while LateUpdate still
    // eases towards it.
    InExecutionMode = true;
    float t = 0;
    while (t < delay) {
        t += pf::Time::delta_time();
        if (pf::Object* target = _target.get())
            _targetPos = target->transform().position() + offset;
        _targetRot = rotation;
        co_await pf::NextFrame{};
    }
    _tweening = true;
    // Read after the delay, so the tween begins wherever easing has brought the camera, without a
    // jump.
    const glm::vec3 start = transform().local_position();
    const glm::vec3 end = finalPos + finalOffset;
    t = 0;
    while (true) {
        if (t >= 1) break;
        // `t` is the fraction travelled and `tweenSpeed` a rate: 0.5 takes two seconds. It must be
        // positive for the loop to end.
        t += pf::Time::delta_time() * tweenSpeed;
        transform().set_local_position(start + (end - start) * glm::clamp(t, 0.0f, 1.0f));
        _targetRot = endRotation;
        co_await pf::NextFrame{};
    }
    // Sets the exact end position, free of rounding from the blend, before the runner is notified.
    transform().set_local_position(end);
    if (pf::Object* target = _target.get())
        if (auto* p = target->get_component<RunnerLink>()) p->ShootoutAnimationComplete();
}

void CameraController::TrackRagdoll(pf::Transform* newTarget) {
    // Switch before replacing the target, so that the drawing view can still fall back on the old
    // target's position.
    ToggleMoveCamera(false, false);
    _target.reset(newTarget ? &newTarget->object() : nullptr);
}

void CameraController::DisableMoveMode() {
    start_routine(DisableMoveModeRoutine());
}

pf::Routine CameraController::DisableMoveModeRoutine() {
    // Lets a move in progress finish; once the flag is set, later switches to move mode keep the
    // drawing view.
    co_await pf::WaitUntil([this] { return !InMoveMode; });
    MoveModeDisabled = true;
}

// Call it after entering move mode, because a mode change clears `_inMinigame`. LateUpdate then
// refreshes only the position, so this rotation holds.
void CameraController::MinigameStarted(glm::vec3 offset, glm::vec3 rot) {
    _minigameOffset = offset;
    _targetRot = rot;
    _inMinigame = true;
}

namespace {
// Static objects in one file are initialised in order of definition, so this record is registered
// before the controller that has a field of its type.
const pf::RecordRegistrar<CameraOffsets> offsets_type(
    "CameraOffsets", [](pf::TypeBuilder<CameraOffsets>& t) {
        t.field("drawingPosition", &CameraOffsets::drawingPosition)
            .field("drawingRotation", &CameraOffsets::drawingRotation)
            .field("movingOffset", &CameraOffsets::movingOffset)
            .field("movingRotation", &CameraOffsets::movingRotation)
            .field("drawingFOV", &CameraOffsets::drawingFOV)
            .field("movingFOV", &CameraOffsets::movingFOV);
    });

// Mode flags such as InMoveMode are registered beside the tuning values; the private target and
// easing state is not.
const pf::ComponentRegistrar<CameraController> controller_type(
    "CameraController", [](pf::TypeBuilder<CameraController>& t) {
        t.field("_offsets", &CameraController::_offsets)
            .field("playerForwardOffset", &CameraController::playerForwardOffset)
            .field("executionCloseOffset", &CameraController::executionCloseOffset)
            .field("executionFarOffset", &CameraController::executionFarOffset)
            .field("executionRotation", &CameraController::executionRotation)
            .field("executionMiddlePoint", &CameraController::executionMiddlePoint)
            .field("positionTweenSpeed", &CameraController::positionTweenSpeed)
            .field("rotationTweenSpeed", &CameraController::rotationTweenSpeed)
            .field("FOVTweenSpeed", &CameraController::FOVTweenSpeed)
            .field("wideScreenFOVAdjustment", &CameraController::wideScreenFOVAdjustment)
            .field("isSubCamera", &CameraController::isSubCamera)
            .field("offScreenTweenTreshold", &CameraController::offScreenTweenTreshold)
            .field("offScreenOffset", &CameraController::offScreenOffset)
            .field("WideLevel", &CameraController::WideLevel)
            .field("FixedDrawPosition", &CameraController::FixedDrawPosition)
            .field("MoveModeDisabled", &CameraController::MoveModeDisabled)
            .field("BossExecutionPlaying", &CameraController::BossExecutionPlaying)
            .field("TimelinePlaying", &CameraController::TimelinePlaying)
            .field("PlayerStumbling", &CameraController::PlayerStumbling)
            .field("InMoveMode", &CameraController::InMoveMode)
            .field("InExecutionMode", &CameraController::InExecutionMode)
            .operation("SetRecoil", &CameraController::SetRecoil)
            .operation("ToggleZoom", &CameraController::ToggleZoom)
            .operation("DisableMoveMode", &CameraController::DisableMoveMode);
    });
}  // namespace
