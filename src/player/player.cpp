/*
 * Turns a line drawn by touch into a run along it and handles what the runner meets on the way.
 * Update has two modes: TickDrawing collects waypoints until the finger lifts, then TickRunning
 * follows them and, with an enemy in reach, hands over to BurstRoutine or HandleExecution.
 * StopMoving ends a run, clears the path and may save the spot to which ReturnToPreviousPosition
 * glides back. IsBusy keeps Update and collisions out while routines or scenes control the body;
 * _finished does so after the level's end. The ragdoll's set-up stands at the end.
 */
#include "player/player.h"

#include <cmath>

#include <glm/gtx/norm.hpp>

#include "camera/camera_controller.h"
#include "enemies/combo_enemy.h"
#include "enemies/enemy.h"
#include "enemies/hostage.h"
#include "enemies/ragdoll_part.h"
#include "enemies/shootout_enemy.h"
#include "flow/background_scene_loader.h"
#include "flow/game_manager.h"
#include "flow/level_settings.h"
#include "flow/position_ui_marker.h"
#include "flow/scene_lookup.h"
#include "framework/state_manager.h"
#include "level_objects/end_trigger.h"
#include "level_objects/obstacle.h"
#include "platform/animation/animator.h"
#include "platform/content/type_registry.h"
#include "platform/core/euler.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/fx/fracture_piece.h"
#include "platform/graphics/camera_component.h"
#include "platform/graphics/line_renderer_component.h"
#include "platform/graphics/particle_system.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/routine/waits.h"
#include "platform/time/time.h"
#include "player/bullet.h"
#include "player/player_ragdoll.h"
#include "player/skin_look.h"
#include "services/haptic_player.h"
#include "services/sfx_manager.h"

using Tarsel::State;
using Tarsel::StateManager;

namespace {

// The unit vector from a to b; zero when the points are closer than 0.00001.
glm::vec3 direction_to(glm::vec3 from, glm::vec3 to) {
    // Dividing by a length near 0 would give infinite or undefined numbers, which would spread
    // into positions; callers that need a real direction test for zero.
    const glm::vec3 d = to - from;
    const float len = glm::length(d);
    return len < 0.00001f ? glm::vec3(0) : d / len;
}

CameraController* camera() {
    return CameraController::instance;
}

// A run that moves less than this many metres in this many game seconds has stalled.
constexpr float kRunProgress = 0.2f;
// Together with the distance above, this ends a run slower than about 0.2 / 3 = 0.067 m/s.
constexpr float kRunStallSeconds = 3.0f;
// Room kept around the runner when judging whether a spot touches an obstacle, metres.
constexpr float kObstacleMargin = 0.05f;

}  // namespace

void Player::Awake() {
    _anim.reset(get_component<pf::Animator>());
    _rb.reset(get_component<pf::Rigidbody>());
    _col.reset(get_component<pf::Collider>());
    // Drawing measures finger travel in inches, so a device that reports no density is taken as
    // 160 dots per inch.
    _dpi = pf::Input::dpi() > 0 ? pf::Input::dpi() : 160;

    // Two copies of the line: the whole path, and the first segment only.
    if (lineRendererPrefab) {
        for (int i = 0; i < 2; ++i) {
            pf::Object* line = pf::instantiate(object().world(), *lineRendererPrefab.get());
            if (!line) continue;
            auto* lr = line->get_component<pf::LineRenderer>();
            // The renderer may sit on the template's root or on one of its children.
            if (!lr) lr = line->get_component_in_children<pf::LineRenderer>(true);
            (i == 0 ? _lr : _startLr).reset(lr);
        }
    } else {
        pf::log_warning("the runner \"" + object().name() +
                        "\" has no line template: the path is not shown");
    }
    SetLinesShown(false);

    // Point 0 of the drawn line is the runner himself, so the first waypoint becomes point 1.
    _wayIndex = 1;
    IsMoving = false;
    if (useComboMechanics) PlayAnim("Rifle Movement");
}

void Player::OnEnable() {
    pf::Transform& t = transform();
    // The value -999 stands for no saved height. A saved one is put back before the start pose is
    // taken below, so that later glides end at that height.
    if (_yBeforeExecution != -999) {
        glm::vec3 p = t.position();
        p.y = _yBeforeExecution;
        t.set_position(p);
    }
    _startPos = t.position();
    _startRot = t.rotation();
    if (useComboMechanics) PlayAnim("Rifle Movement");
    ToggleMoveCamera(false, false);
}

void Player::Update() {
    if (IsBusy || _finished) return;
    if (!IsMoving) {
        TickDrawing();
    } else {
        WatchRunProgress();
        // WatchRunProgress may just have ended the run, so both flags are read again before a step
        // is taken.
        if (IsMoving && !IsBusy) TickRunning();
    }
}

// Distance is measured from the last place where progress was made, not from the last frame, so
// short steps add up. At 4 m/s the anchor moves on about every 0.05 s and the stall clock stays
// near 0.
void Player::WatchRunProgress() {
    // Bursts end on their own; only plain running is watched.
    const glm::vec3 at = transform().position();
    if (_burstInEffect || glm::distance(at, _progressAnchor) >= kRunProgress) {
        _progressAnchor = at;
        _stallTime = 0;
        return;
    }
    _stallTime += pf::Time::delta_time();
    if (_stallTime < kRunStallSeconds) return;
    // Held in place (pressed against a wall, a zero speed): end the run as a finished path does.
    _stallTime = 0;
    start_routine(ReturnToPreviousPosition());
}

bool Player::TouchesObstacle(glm::vec3 at) const {
    float radius = 0.35f;
    if (auto* capsule = dynamic_cast<const pf::CapsuleCollider*>(_col.get()))
        radius = capsule->radius;
    for (pf::Collider* c :
         pf::Physics::overlap_sphere(at, radius + kObstacleMargin, pf::Physics::AllLayers,
                                     pf::physics::QueryTriggers::Ignore)) {
        if (!c || c == _col.get()) continue;
        pf::Object& o = c->object();
        if (o.get_component<Obstacle>() || o.get_component_in_parent<Obstacle>()) return true;
    }
    return false;
}

// One gesture has three parts, tested separately: the press starts the line, holding adds
// waypoints, lifting starts the run.
void Player::TickDrawing() {
    // A burst can outlast the run it began in; no new path is taken until it has wound down.
    if (_burstInEffect) return;
    const State s = StateManager::currentState;
    if (s != State::PreGame && s != State::Game) return;
    pf::Transform& t = transform();

    if (pf::Input::pointer_pressed()) {
        SetLinesShown(true);
        const glm::vec3 raised = t.position() + glm::vec3(0, 0.01f, 0);
        for (pf::LineRenderer* lr : {_lr.get(), _startLr.get()}) {
            if (!lr) continue;
            lr->set_position_count(1);
            lr->set_position(0, raised);
        }
        _previousPos = pf::Input::pointer_position();
        pf::Time::set_time_scale(timeScaleDuringDraw);
        if (auto* bubble = textBubble.get()) bubble->set_active(false);
    }

    // StopMoving hides the lines, so a finger still down from before draws nothing until it is
    // pressed anew.
    if (pf::Input::pointer_held() && _linesShown) {
        const glm::vec2 pointer = pf::Input::pointer_position();
        const float inches = glm::length(pointer - _previousPos) / _dpi;
        // Spacing is in inches: a step of 0.1 is 16 pixels at 160 dpi and 32 at 320. The reference
        // point moves on just when a waypoint is added, so slow movements add up and a ray that
        // missed is tried again next frame.
        if (inches >= distanceForNextRay) {
            if (pf::Camera* cam = pf::Camera::main()) {
                // The world point 100 units in front of the camera under the pointer, and a ray
                // from the camera's position towards it.
                const glm::vec3 far = cam->screen_to_world_point(glm::vec3(pointer, 100.0f));
                const glm::vec3 origin = cam->transform().position();
                const glm::vec3 dir = direction_to(origin, far);
                auto hit = pf::Physics::raycast(origin, dir, 100.0f, lineCheckLM,
                                                pf::physics::QueryTriggers::Ignore);
                if (hit && glm::length2(dir) > 0) {
                    // The height is the runner's own, not that of the surface hit, so the run
                    // stays level and the distance tests are not disturbed by bumps.
                    const glm::vec3 waypoint(hit->point.x, t.position().y, hit->point.z);
                    _wayPoints.push_back(waypoint);
                    const glm::vec3 raised = waypoint + glm::vec3(0, 0.01f, 0);
                    if (auto* lr = _lr.get()) {
                        // The line has one point more than there are waypoints. The first waypoint
                        // sets a count of 2 and fills point 1; the count must grow before the
                        // point is written.
                        lr->set_position_count(_wayIndex + 1);
                        lr->set_position(_wayIndex, raised);
                    }
                    // The second line ends at the first waypoint and is not extended after that.
                    if (_wayIndex == 1)
                        if (auto* start = _startLr.get()) {
                            start->set_position_count(2);
                            start->set_position(1, raised);
                        }
                    _previousPos = pointer;
                    ++_wayIndex;
                    if (HapticPlayer::instance) HapticPlayer::instance->PlayDrawHaptic();
                }
            }
        }
    }

    if (pf::Input::pointer_released()) {
        // Restored before the check for an empty path, so a mere tap does not leave the game in
        // drawing slow motion.
        pf::Time::set_time_scale(1);
        if (_wayPoints.empty()) return;
        // A lock set for an earlier run does not carry over to this one.
        LockReturn = false;
        IsMoving = true;
        _stumbling = false;
        // The stall watch starts afresh here, since time and place from the previous run would
        // count against this one.
        _progressAnchor = t.position();
        _stallTime = 0;
        _movementDir = direction_to(t.position(), _wayPoints[size_t(_currentWayPoint)]);
        ToggleMoveCamera(true, false);
        SetAnimFloat("Speed Z", 1);
        _speed = movementSpeed;
    }
}

void Player::TickRunning() {
    // The runner then stands still, and WatchRunProgress ends the run after its three seconds.
    if (movementSpeed <= 0) return;
    pf::Transform& t = transform();
    // The direction is changed at a waypoint and stays fixed in between, so the runner moves in
    // straight lines. The index is compared with the size first because a locked run goes on past
    // the last point.
    if (_currentWayPoint < int(_wayPoints.size()) &&
        glm::distance(t.position(), _wayPoints[size_t(_currentWayPoint)]) <
            waypointDistanceTreshold) {
        if (_currentWayPoint == int(_wayPoints.size()) - 1) {
            if (useComboMechanics && GameManager::instance)
                GameManager::instance->ResetComboCounter();
            if (!LockReturn) {
                start_routine(ReturnToPreviousPosition());
                return;
            }
            // Locked: keep running straight on in the last direction.
        } else {
            ++_currentWayPoint;
            _movementDir = direction_to(t.position(), _wayPoints[size_t(_currentWayPoint)]);
        }
    }

    // At a speed of 4 and a frame of 0.02 s this is a step of 0.08 m; slow motion shortens it
    // through the frame time.
    t.set_position(t.position() + _movementDir * _speed * pf::Time::delta_time());
    // During a burst LookTowards turns the body to the enemy, while the feet keep to the path.
    if (!_burstInEffect) {
        const glm::vec3 flat(_movementDir.x, 0, _movementDir.z);
        if (glm::length2(flat) > 1e-10f) t.set_forward(glm::normalize(flat));
    }
    // No second target is sought while rounds are being fired; the search opens again during the
    // burst's end delay.
    if (_isShooting) return;

    // Enemy search: the first enemy in reach that may be attacked.
    for (pf::Collider* c : pf::Physics::overlap_sphere(t.position(), attackRadius, enemyLM,
                                                       pf::physics::QueryTriggers::Ignore)) {
        if (!c || c->isTrigger) continue;
        pf::Object& o = c->object();
        Enemy* enemy = o.get_component<Enemy>();
        if (!enemy) enemy = o.get_component_in_parent<Enemy>();
        if (!enemy || enemy->IsDead || enemy->DisableExecution) continue;
        if (enemy->object().get_component<ShootoutEnemy>()) continue;
        const bool combo = enemy->object().get_component<ComboEnemy>() != nullptr;
        // An enemy without an execution scene is shot, and so is a combo enemy in combo mode;
        // others get the scene. The return below keeps it to one enemy per search.
        if (!enemy->ExecutionPrefab || (useComboMechanics && combo))
            StartBurst(enemy);
        else
            start_routine(HandleExecution(pf::Ref<Enemy>(enemy)));
        return;
    }
}

void Player::StartBurst(Enemy* enemy) {
    if (!enemy) return;
    start_routine(BurstRoutine(pf::Ref<Enemy>(enemy)));
}

// The enemy can vanish during a wait, so its reference is tested again after each one. The last
// known position stays in aim, which gives the remaining rounds a target.
pf::Routine Player::BurstRoutine(pf::Ref<Enemy> enemy) {
    glm::vec3 aim = enemy.get() ? enemy->transform().position() : transform().position();
    if (auto* e = enemy.get()) e->BurstStarted();
    // Two flags with different spans: _isShooting covers the rounds and blocks the enemy search,
    // while _burstInEffect lasts through the end delay and blocks drawing and the stall watch.
    _isShooting = true;
    _burstInEffect = true;
    _speed = burstMovementSpeed;
    pf::Time::set_time_scale(timeScaleDuringBurst);
    if (auto* a = _anim.get()) a->set_layer_weight(0, 1);
    if (auto* e = enemy.get())
        LookTowards(direction_to(transform().position(), e->transform().position()));
    co_await pf::WaitSeconds(0.1f);

    for (int shot = 0; shot < bulletsPerBurst; ++shot) {
        if (auto* e = enemy.get()) aim = e->transform().position();
        Shoot(aim);
        float elapsed = 0;
        // A rate of 4 waits 0.25 s between rounds; a rate of 0 gives no wait. The death or loss of
        // the enemy also cuts the wait short.
        const float interval = gunFireRate > 0 ? 1.0f / gunFireRate : 0.0f;
        while (enemy.get() && !enemy->IsDead && elapsed < interval) {
            co_await pf::NextFrame{};
            elapsed += pf::Time::delta_time();
            if (auto* e = enemy.get())
                LookTowards(direction_to(transform().position(), e->transform().position()));
        }
    }
    _isShooting = false;

    // A dead enemy counts as gone: its object is replaced by the ragdoll at the end of the frame.
    const bool targetGone = !enemy.get() || enemy->IsDead;
    if (targetGone) {
        // With a combo enemy still in the scene, the slow motion and the run go on towards the
        // next one. Otherwise the run stops here and its place is saved.
        if (!object().world().find_object_of_type<ComboEnemy>()) {
            pf::Time::set_time_scale(1);
            StopMoving(true, true, false);
        }
        _burstInEffect = false;
        co_return;
    }
    if (IsMoving) co_await pf::WaitSeconds(burstEndDelay);
    // During the delay above TickRunning may have begun another burst. Then _isShooting is true
    // again, and time scale and animation belong to that burst.
    if (!_isShooting) {
        pf::Time::set_time_scale(1);
        if (auto* a = _anim.get()) a->set_layer_weight(0, 0);
        SetAnimFloat("Speed X", 0);
        SetAnimFloat("Speed Z", 1);
        if (!IsMoving) StopMoving(true, true, false);
    }
    _burstInEffect = false;
}

// The facing is set first because the run direction is then expressed relative to it. Running
// straight at the enemy gives Speed Z 1 and Speed X 0; backing away gives Speed Z -1. A purely
// vertical direction leaves the facing as it is.
void Player::LookTowards(glm::vec3 dir) {
    pf::Transform& t = transform();
    const glm::vec3 flat(dir.x, 0, dir.z);
    if (glm::length2(flat) > 1e-10f) t.set_forward(glm::normalize(flat));
    if (IsMoving) {
        glm::vec3 local = t.inverse_transform_direction(_movementDir);
        const float len = glm::length(local);
        local = len < 0.00001f ? glm::vec3(0) : local / len;
        SetAnimFloat("Speed X", local.x);
        SetAnimFloat("Speed Z", local.z);
    }
}

void Player::Shoot(glm::vec3 targetPos) {
    if (auto* gm = GameManager::instance) {
        ++gm->ShotsFired;
        ++gm->ShotsHit;  // every runner shot counts as a hit
    }
    if (auto* cc = camera()) cc->set_recoil_angle(gunCameraShakeAmount);
    if (HapticPlayer::instance) HapticPlayer::instance->PlayShotHaptic();
    if (SFXManager::instance) SFXManager::instance->PlayShotSFX(WeaponType::SHOTGUN);
    // Without a muzzle flash the shot starts 1 m above the runner's root.
    glm::vec3 muzzle = transform().position() + glm::vec3(0, 1, 0);
    if (auto* flash = gunMuzzleFlash.get()) {
        flash->play();
        muzzle = flash->transform().position();
    }
    const glm::vec3 dir = direction_to(muzzle, targetPos);
    // Tested after the effects, so a runner without a bullet template still shakes the camera,
    // flashes and sounds.
    if (!bulletPrefab) return;
    for (int i = 0; i < bulletsPerShot; ++i) {
        pf::InstantiateOptions options;
        options.position = muzzle;
        pf::Object* bullet = pf::instantiate(object().world(), *bulletPrefab.get(), options);
        if (!bullet) continue;
        pf::Transform& bt = bullet->transform();
        // A zero direction has no rotation, so the bullet then keeps that of its template.
        if (glm::length2(dir) > 0) bt.set_rotation(pf::look_rotation(dir));
        glm::vec3 euler = bt.euler_angles();
        // Drawn anew for each bullet and axis: a scatter of 3 turns it by up to 3 either way in
        // pitch and in yaw.
        euler.x += pf::Random::range(-bulletScatter, bulletScatter);
        euler.y += pf::Random::range(-bulletScatter, bulletScatter);
        bt.set_euler_angles(euler);
        if (auto* b = bullet->get_component<Bullet>()) b->Speed = bulletSpeed;
    }
}

// The waypoint list and its two indexes are reset together, since they refer to one another.
// IsBusy, the time scale and _speed are left alone, so callers set those themselves.
void Player::StopMoving(bool changeCamera, bool savePosition, bool fromDrawPoint) {
    IsMoving = false;
    _wayPoints.clear();
    _currentWayPoint = 0;
    _wayIndex = 1;
    SetLinesShown(false);
    SetAnimFloat("Speed Z", 0);
    SetAnimFloat("Speed X", 0);
    // The start is where the runner glides back to: never a stumble's contact, nor any spot
    // that touches an obstacle (the glide back would end in a new stumble there, for ever).
    if (savePosition && !_stumbling && !TouchesObstacle(transform().position())) {
        _startPos = transform().position();
        _startRot = transform().rotation();
    }
    if (changeCamera) ToggleMoveCamera(false, false);
    // From now on ReturnToPreviousPosition no longer asks the camera to go back to its initial
    // position.
    if (fromDrawPoint) _executedOnce = true;
}

// Glides home with the collider off, so nothing on the way can block the runner or make him
// stumble. IsBusy keeps drawing and running out until he has arrived.
pf::Routine Player::ReturnToPreviousPosition() {
    IsBusy = true;
    if (auto* c = _col.get()) c->set_enabled(false);
    // The place must not be saved here, or the glide would end where it begins.
    StopMoving(false, false, false);
    const glm::vec3 p0 = transform().position();
    const glm::quat r0 = transform().rotation();
    float t = tweenBackSpeed > 0 ? 0.0f : 1.0f;  // no glide speed: straight back
    while (t < 1) {
        // The speed is in glides per second: 2 takes half a second. The last step can overshoot,
        // say from 0.95 to 1.05, hence the clamp.
        t += pf::Time::delta_time() * tweenBackSpeed;
        const float k = glm::clamp(t, 0.0f, 1.0f);
        transform().set_position(glm::mix(p0, _startPos, k));
        transform().set_rotation(glm::slerp(r0, _startRot, k));
        co_await pf::NextFrame{};
    }
    IsBusy = false;
    _stumbling = false;
    if (auto* c = _col.get()) c->set_enabled(true);
    // Sets the exact start pose, and is the whole move when there is no glide speed and the loop
    // was skipped.
    transform().set_position_and_rotation(_startPos, _startRot);
    ToggleMoveCamera(false, !useComboMechanics && !_executedOnce);
}

// Three quarters of the way from the runner to the camera: with the camera 8 m off, the point lies
// 6 m from him and 2 m from it. Without a main camera it is the runner's own position.
glm::vec3 Player::GruntPoint() const {
    const glm::vec3 me = const_cast<Player*>(this)->transform().position();
    pf::Camera* cam = pf::Camera::main();
    const glm::vec3 eye = cam ? cam->transform().position() : me;
    return me + (eye - me) * 0.75f;
}

pf::Routine Player::StumbleAndReset() {
    IsBusy = true;
    // Set before the stop and kept until the glide home ends, so another StopMoving in that time
    // cannot save the place of the collision as the start.
    _stumbling = true;
    if (SFXManager::instance) SFXManager::instance->PlayEnemyGruntSFX(GruntPoint());
    StopMoving(false, false, false);
    if (auto* cc = camera()) cc->PlayerStumbling = true;
    PlayAnim("Stumble Backwards", 0, true);
    // With the body kinematic and the collider off, physics does not move him away during the
    // animation.
    if (auto* rb = _rb.get()) rb->set_kinematic(true);
    if (auto* c = _col.get()) c->set_enabled(false);
    co_await pf::WaitSeconds(delayAfterStumbling);
    IsBusy = false;
    PlayAnim(useComboMechanics ? "Rifle Movement" : "Pistol Movement");
    SetAnimFloat("Speed Z", 0);
    // The collider stays off here; ReturnToPreviousPosition switches it on once he is home.
    if (auto* rb = _rb.get()) rb->set_kinematic(false);
    IsMoving = false;
    start_routine(ReturnToPreviousPosition());
}

void Player::OnCollisionEnter(const pf::Collision& collision) {
    // A stumble sets IsBusy, so further contacts during it do not start a second one.
    if (IsBusy || _finished || !collision.gameObject) return;
    pf::Object* o = collision.gameObject;
    if (o->get_component<Obstacle>() || o->get_component_in_parent<Obstacle>())
        start_routine(StumbleAndReset());
}

void Player::OnTriggerEnter(pf::Collider& other) {
    pf::Object& o = other.object();
    if (pf::Component* item = flow::component_of_type(o, flow::PlannedType::CollectibleItem)) {
        // The item is reached by operation name, so this code needs no header for its class.
        flow::call_if_present(item, "TweenToPlayer");
        return;
    }
    Hostage* hostage = o.get_component_in_parent<Hostage>();
    if (!hostage || hostage->Rescued) return;
    // Every later hostage follows the first one.
    pf::Transform* target = &transform();
    if (!_hostages.empty())
        if (Hostage* first = _hostages.front().get()) target = &first->transform();
    // The target is chosen before the hostage joins the list; the other way round, the first one
    // would be told to follow itself.
    hostage->Rescue(target);
    AddHostage(hostage);
}

void Player::AddHostage(Hostage* hostage) {
    bool known = false;
    for (auto& h : _hostages) known = known || h.get() == hostage;
    // A hostage already on the list is neither entered twice nor given the effect and sound again.
    if (!known) {
        _hostages.emplace_back(hostage);
        PlayCollectFX();
        if (SFXManager::instance) SFXManager::instance->PlayCollectSFX();
    }
    if (auto* gm = GameManager::instance) gm->HostageRescued();
}

void Player::PlayShootoutAnimation(std::string animationName) {
    IsBusy = true;
    if (auto* c = _col.get()) c->set_enabled(false);
    if (auto* a = _anim.get()) {
        // The clip itself moves the body from here on, which is why the collider is off and Update
        // is shut out by IsBusy.
        a->set_apply_root_motion(true);
        a->play(animationName);
    }
    if (auto* m = get_component<PositionUIMarker>()) m->set_enabled(false);
    ToggleShootout(true);
    start_routine(KinematicNextFrame());
}

pf::Routine Player::KinematicNextFrame() {
    co_await pf::NextFrame{};
    if (auto* rb = _rb.get()) rb->set_kinematic(true);
}

void Player::ToggleShootout(bool enabled) {
    // Entering a shootout leaves the camera as it is; leaving one puts it back in its still view.
    // Both save the place, subject to the checks in StopMoving.
    StopMoving(!enabled, true, false);
    IsBusy = enabled;
    SetAnimFloat("Speed Z", 0);
    if (auto* m = get_component<PositionUIMarker>()) m->set_enabled(!enabled);
}

void Player::PrepareForFinalCombo() {
    // Makes TickRunning go straight on past the last waypoint instead of gliding back. Drawing a
    // new path clears the lock.
    LockReturn = true;
    attackRadius = 1;
}

void Player::ShootoutAnimationComplete() {
    pf::World& w = object().world();
    // With a background loader the next scene takes over, so nothing is switched in this one.
    if (auto* loader = w.find_object_of_type<BackgroundSceneLoader>()) {
        loader->LoadNextScene = true;
        return;
    }
    if (auto* gm = GameManager::instance) gm->ChangeFPSPlayer(glm::vec2(0));
    if (auto* cc = camera()) cc->object().set_active(false);
    // Moved 1000 m down rather than switched off, so he is out of view while his object stays
    // active.
    transform().set_position(transform().position() - glm::vec3(0, 1000, 0));
}

void Player::StartFreeze() {
    // Game time stands still until EndFreeze, so steps, glides and bursts that count frame time
    // make no progress meanwhile.
    pf::Time::set_time_scale(0);
    if (!minigameUIPrefab) return;
    pf::InstantiateOptions options;
    if (pf::Object* canvas = object().world().find("Canvas")) options.parent = &canvas->transform();
    pf::instantiate(object().world(), *minigameUIPrefab.get(), options);
}

// Time must run again before the stumble starts, because its delay and glide depend on it.
void Player::EndFreeze(bool success) {
    pf::Time::set_time_scale(1);
    if (!success) start_routine(StumbleAndReset());
}

void Player::PlayCollectFX() {
    if (auto* fx = collectFX.get()) fx->play();
}

void Player::DeathZoneTriggered() {
    StopMoving(false, true, false);
    IsBusy = true;
}

void Player::ToggleLock(bool locked, bool changeCamera) {
    pf::Rigidbody* rb = _rb.get();
    // The body's kinematic flag tells whether the runner is locked, with IsBusy in its place when
    // there is no body. A call for the state already held returns early, so it does not stop a run
    // a second time.
    const bool kinematic = rb ? rb->isKinematic : IsBusy;
    if (kinematic == locked) return;
    if (rb) rb->set_kinematic(locked);
    if (locked) {
        IsBusy = true;
        StopMoving(changeCamera, true, false);
    } else {
        IsBusy = false;
        StopMoving(true, true, true);
    }
}

void Player::ChangeToDisguise() {
    PlayCollectFX();
    IsDisguised = true;
    // The enemy look comes from the level settings; the body's mesh is swapped by the skin
    // subsystem when it exists. Sunglasses follow the level's switch.
    if (auto* settings = object().world().find_object_of_type<LevelSettings>())
        if (auto* s = sunglasses.get()) s->set_active(settings->EnableEnemySunglasses);
}

void Player::ShowTextBubble() {
    if (auto* bubble = textBubble.get()) bubble->set_active(true);
}

void Player::EndLevel(bool) {
    // Set first: from here Update, collisions and Die turn away, so a runner past the finish can
    // neither stumble nor die.
    _finished = true;
    StopMoving(false, true, false);
    if (auto* rb = _rb.get()) rb->set_kinematic(true);
    if (auto* gm = GameManager::instance) gm->FinishLineReached();
}

void Player::PlayDoorKickSFX() {
    if (SFXManager::instance) SFXManager::instance->PlayDoorKickSFX();
    if (HapticPlayer::instance) HapticPlayer::instance->PlayDoorKickHaptic();
}

void Player::PlayLiftGateSFX() {
    if (SFXManager::instance) SFXManager::instance->PlayLiftGateSFX();
    if (HapticPlayer::instance) HapticPlayer::instance->PlayGarageDoorHaptic();
}

void Player::StartSlide() {
    if (HapticPlayer::instance) HapticPlayer::instance->PlaySlideHaptic();
}

// Only pieces below the exit that is found break; other glass in the level stays. Without an exit
// just the sound and the haptic play.
void Player::BreakGlass() {
    if (SFXManager::instance) SFXManager::instance->PlayGlassBreakSFX();
    if (HapticPlayer::instance) HapticPlayer::instance->PlayWindowBreakHaptic();
    // Fracture pieces under the level's exit.
    if (auto* exit = object().world().find_object_of_type<EndTrigger>(true))
        for (pf::fx::FracturePiece* piece :
             object().world().find_objects_of_type<pf::fx::FracturePiece>(true))
            if (piece->object().transform().is_child_of(&exit->transform())) piece->damage(2000);
}

void Player::Die(glm::vec3 dir) {
    // Keeps a second hit, or one after the finish, from making another ragdoll and failing the
    // level again.
    if (_finished || IsDead) return;
    Hittable::Die(dir);
    if (SFXManager::instance) {
        SFXManager::instance->PlayEnemyGruntSFX(GruntPoint());
        SFXManager::instance->PlayFinalShotHitSFX();
    }
    if (ragdollPrefab) {
        pf::InstantiateOptions options;
        options.position = transform().position();
        options.rotation = transform().rotation();
        if (pf::Object* ragdoll = pf::instantiate(object().world(), *ragdollPrefab.get(), options))
            if (auto* r = ragdoll->get_component<PlayerRagdoll>()) r->Init(dir);
    }
    // The line was created without a parent, so it would not disappear with the runner.
    if (auto* lr = _lr.get()) lr->object().set_active(false);
    if (auto* gm = GameManager::instance) gm->LevelFailed();
    // Comes last, after the ragdoll has taken his pose and the level has been told.
    object().set_active(false);
}

void Player::SetLinesShown(bool shown) {
    // The flag is kept even without line templates, because TickDrawing reads it as the sign that
    // a press began this drawing.
    _linesShown = shown;
    for (pf::LineRenderer* lr : {_lr.get(), _startLr.get()})
        if (lr) lr->object().set_active(shown);
}

void Player::SetAnimFloat(const char* name, float value) {
    if (auto* a = _anim.get()) a->set_float(name, value);
}

void Player::PlayAnim(const char* state, int layer, bool fromStart) {
    auto* a = _anim.get();
    if (!a) return;
    if (fromStart)
        a->play_from_start(state, layer);
    else
        a->play(state, layer);
}

void Player::ToggleMoveCamera(bool isMoving, bool returnToInitialPos) {
    if (auto* cc = camera()) cc->ToggleMoveCamera(isMoving, returnToInitialPos);
}

// The ragdoll of the runner.
void PlayerRagdoll::Init(glm::vec3 dir) {
    for (auto* part : object().get_components_in_children<RagdollPart>(true))
        part->breakableDamage = destructibleDamage;
    if (auto* limb = forcePoint.get()) {
        // A velocity change ignores mass: a force of 5 along a unit direction adds 5 m/s to the
        // limb.
        limb->add_force(dir * force, pf::physics::ForceMode::VelocityChange);
        // The runner is about to be switched off, so the camera follows the limb instead.
        if (auto* cc = camera()) {
            cc->ToggleMoveCamera(false, false);
            cc->set_target(&limb->object());
        }
    }
    // The ragdoll wears what the runner wore: the worn skin, when the scene has a skin shop.
    if (auto* skins = object().world().find_object_of_type<EquippedSkinSource>())
        DressModel(&object(), FindBody(object()), sunglasses.get(), skins->EquippedSkinLook());
}

namespace {
const pf::ComponentRegistrar<Player> player_type("Player", [](pf::TypeBuilder<Player>& t) {
    // Content refers to members by the quoted names, odd spellings included, so keep those when
    // renaming a member.
    t.base<Hittable>()
        .field("timeScaleDuringDraw", &Player::timeScaleDuringDraw)
        .field("distanceForNextRay", &Player::distanceForNextRay)
        .field("waypointDistanceTreshold", &Player::waypointDistanceTreshold)
        .field("movementSpeed", &Player::movementSpeed)
        .field("burstMovementSpeed", &Player::burstMovementSpeed)
        .field("lineRendererPrefab", &Player::lineRendererPrefab)
        .field("lineCheckLM", &Player::lineCheckLM, pf::layer_mask_field())
        .field("ragdollPrefab", &Player::ragdollPrefab)
        .field("delayAfterStumbling", &Player::delayAfterStumbling)
        .field("tweenBackSpeed", &Player::tweenBackSpeed)
        .field("collectFX", &Player::collectFX)
        .field("minigameUIPrefab", &Player::minigameUIPrefab)
        .field("textBubble", &Player::textBubble)
        .field("sunglasses", &Player::sunglasses)
        .field("RootBone", &Player::RootBone)
        .field("useComboMechanics", &Player::useComboMechanics)
        .field("gunMuzzleFlash", &Player::gunMuzzleFlash)
        .field("bulletPrefab", &Player::bulletPrefab)
        .field("gunFireRate", &Player::gunFireRate)
        .field("bulletsPerShot", &Player::bulletsPerShot, pf::non_negative())
        .field("bulletScatter", &Player::bulletScatter)
        .field("bulletSpeed", &Player::bulletSpeed)
        .field("gunCameraShakeAmount", &Player::gunCameraShakeAmount)
        .field("timeScaleDuringBurst", &Player::timeScaleDuringBurst)
        .field("bulletsPerBurst", &Player::bulletsPerBurst, pf::non_negative())
        .field("burstEndDelay", &Player::burstEndDelay)
        .field("enemyLM", &Player::enemyLM, pf::layer_mask_field())
        .field("attackRadius", &Player::attackRadius, pf::non_negative())
        .field("delayAfterExecution", &Player::delayAfterExecution)
        .field("IsExecuting", &Player::IsExecuting)
        .field("LockReturn", &Player::LockReturn)
        .field("ForcePairedCamera", &Player::ForcePairedCamera)
        .field("ForceSlowMotion", &Player::ForceSlowMotion)
        .field("IsMoving", &Player::IsMoving)
        .field("IsDisguised", &Player::IsDisguised)
        .field("CameraTargetPos", &Player::CameraTargetPos)
        .field("IsBusy", &Player::IsBusy)
        .operation("PlayShootoutAnimation", &Player::PlayShootoutAnimation)
        .operation("ToggleShootout", &Player::ToggleShootout)
        .operation("ShootoutAnimationComplete", &Player::ShootoutAnimationComplete)
        .operation("StartFreeze", &Player::StartFreeze)
        .operation("EndFreeze", &Player::EndFreeze)
        .operation("PlayCollectFX", &Player::PlayCollectFX)
        .operation("DeathZoneTriggered", &Player::DeathZoneTriggered)
        .operation("ChangeToDisguise", &Player::ChangeToDisguise)
        .operation("ShowTextBubble", &Player::ShowTextBubble)
        .operation("EndLevel", &Player::EndLevel)
        .operation("PlayDoorKickSFX", &Player::PlayDoorKickSFX)
        .operation("PlayLiftGateSFX", &Player::PlayLiftGateSFX)
        .operation("StartSlide", &Player::StartSlide)
        .operation("BreakGlass", &Player::BreakGlass)
        .operation("AnimComplete", &Player::AnimComplete);
});
const pf::ComponentRegistrar<PlayerRagdoll> ragdoll_type(
    "PlayerRagdoll", [](pf::TypeBuilder<PlayerRagdoll>& t) {
        t.field("sunglasses", &PlayerRagdoll::sunglasses)
            .field("force", &PlayerRagdoll::force)
            .field("forcePoint", &PlayerRagdoll::forcePoint)
            .field("destructibleDamage", &PlayerRagdoll::destructibleDamage);
    });
}  // namespace
