/*
 * Takes a shootout enemy from idling through walking, aiming and firing to its death. Awake
 * collects the parts the other methods use. Activate and TakeDamage set _shooting, which ends the
 * wait in Walk and lets Update turn and fire; Freeze, entrances and deaths clear it. Death comes
 * by lost hit points (Die, then Ragdoll), by Explode (straight to Ragdoll) or by ApplyFlame (an
 * animation instead of a ragdoll). IsDead lets only the first of these through, and _killReported
 * keeps the kill count at one.
 */
#include "enemies/shootout_enemy.h"

#include <algorithm>
#include <cmath>

#include "enemies/ragdoll_part.h"
#include "enemies/shootout_boss.h"
#include "enemies/shootout_enemy_spawner.h"
#include "enemies/shootout_enemy_villain.h"
#include "enemies/sniper_shootout_enemy.h"
#include "flow/equipped_gun.h"
#include "flow/game_manager.h"
#include "flow/level_settings.h"
#include "flow/shootout_player_link.h"
#include "level_objects/dropped_item.h"
#include "level_objects/small_behaviours.h"
#include "platform/animation/animator.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/fx/fracture_piece.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/particle_system.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/routine/waits.h"
#include "platform/time/time.h"
#include "services/sfx_manager.h"

namespace {
// Whether a horizontal vector is too short to give a direction.
bool degenerate(glm::vec3 v) {
    // Height is ignored, so (0, 5, 0) is too short as well. The limit applies to the squared
    // length: 1e-10 stands for a length of 0.00001.
    return v.x * v.x + v.z * v.z < 1e-10f;
}
}  // namespace

// ---- Creation ----------------------------------------------------------------------------------

void ShootoutEnemy::Awake() {
    _col = get_component<pf::Collider>();
    if (auto* g = gun.get()) _gunCol = g->get_component<pf::Collider>();
    _rbs.clear();
    // The gun's body is left out because Ragdoll releases everything in _rbs, while the gun is
    // released by DropGun, which also detaches and throws it.
    for (pf::Rigidbody* rb : object().get_components_in_children<pf::Rigidbody>(true))
        if (rb != gun.get()) _rbs.emplace_back(rb);
    _renderer = object().get_component_in_children<pf::SkinnedMeshRenderer>(true);
    _anim = object().get_component_in_children<pf::Animator>(true);
    // Shots per second become seconds per shot: 4 gives 0.25. A rate of 0 gives a delay so long
    // that the enemy in practice does not fire.
    _weaponDelay = weaponFireRate > 0 ? 1.0f / weaponFireRate : 1e9f;
    _isBoss = get_component<ShootoutBoss>() != nullptr;
    if (auto* r = _renderer.get())
        if (const pf::render::Material* m = r->material())
            _originalMat = std::make_shared<pf::render::Material>(*m);
    if (auto* c = _gunCol.get()) c->set_enabled(false);
    if (usesPistol)
        if (auto* a = _anim.get()) {
            a->set_bool("UsingPistol", true);
            // A villain keeps the pose it talks in.
            if (!dynamic_cast<ShootoutEnemyVillain*>(this)) a->play("Pistol Idle");
        }
    // Kinematic bodies follow the animation; Ragdoll hands them to the physics. The gun is held
    // the same way until DropGun.
    for (auto& rb : _rbs)
        if (auto* b = rb.get()) b->set_kinematic(true);
    if (auto* g = gun.get()) g->set_kinematic(true);
    for (RagdollPart* part : object().get_components_in_children<RagdollPart>(true))
        part->breakableDamage = destructibleDamage;
    for (CustomGravity* g : object().get_components_in_children<CustomGravity>(true))
        g->gravity = customGravity;
    start_routine(RandomAnimationOffset());
}

pf::Routine ShootoutEnemy::RandomAnimationOffset() {
    // Each enemy stands still for its own random time, so a group does not idle in step.
    if (auto* a = _anim.get()) a->set_speed(0);
    co_await pf::WaitSeconds(pf::Random::range(0.0f, std::max(0.0f, maxAnimDelay)));
    // A hit or an alert during the pause has already set the speed; leave it then.
    if (auto* a = _anim.get())
        if (a->speed == 0 && !IsDead && !_shooting) a->set_speed(1);
}

void ShootoutEnemy::Start() {
    Hittable::Start();
    // A stronger gun meets tougher enemies; sniper targets keep their authored hit points.
    if (!get_component<SniperShootoutEnemy>())
        if (const auto* shop = object().world().find_object_of_type<EquippedGunSource>()) {
            // The base Start has just set HP to maxHP, so adding the same amount to both keeps the
            // enemy at full health: 3 with an extra 2 becomes 5 of 5, and the bar's ratio stays
            // right.
            const int extra = shop->ShootoutHpIncrease();
            maxHP += extra;
            HP += extra;
        }
    // Here waypoint is itself the destination. A boss is left out because its own routine reads
    // the children of waypoint as patrol points.
    if (waypoint.get() && !_isBoss) start_routine(Walk(waypoint, true));
}

// ---- Walking -----------------------------------------------------------------------------------

void ShootoutEnemy::SetWaypoints(pf::Transform* waypointParent) {
    ApplyLevelLooks();
    if (waypointParent) start_routine(Walk(pf::Ref<pf::Object>(&waypointParent->object()), false));
}

pf::Routine ShootoutEnemy::Walk(pf::Ref<pf::Object> parent, bool single) {
    // The positions are copied before the wait, so points that move or vanish later do not change
    // the route.
    std::vector<glm::vec3> path;
    if (pf::Object* p = parent.get()) {
        if (single) {
            path.push_back(p->transform().position());
        } else {
            for (int i = 0; i < p->child_count(); ++i)
                path.push_back(p->child(i)->transform().position());
        }
    }
    // Either this enemy's own alert or the level-wide one starts the walk.
    while (!_shooting && !(GameManager::instance && GameManager::instance->EnemiesAlerted))
        co_await pf::NextFrame{};
    for (const glm::vec3 point : path) {
        if (IsDead) co_return;
        // Firing stops for each leg; Activate turns it on again on arrival.
        _shooting = false;
        if (auto* a = _anim.get()) {
            a->set_speed(1);
            a->play("Run");
            a->set_bool("Moving", true);
        }
        glm::vec3 to = point - transform().position();
        to.y = 0;
        if (!degenerate(to)) transform().set_forward(glm::normalize(to));
        // The distance includes height although the walk is level, so a point must lie within 0.5
        // m of the walker's own height to be reached.
        while (glm::distance(transform().position(), point) > 0.5f) {
            if (IsDead) co_return;
            // While _canMove is false the enemy waits in place and the leg stays open.
            if (_canMove)
                transform().set_position(transform().position() + transform().forward() *
                                                                      movementSpeed *
                                                                      pf::Time::delta_time());
            co_await pf::NextFrame{};
        }
        Activate();
        // The enemy fights at the point for this long before the next leg. After the last point it
        // simply stays in combat.
        co_await pf::WaitSeconds(pf::Random::range(minWaypointDelay, maxWaypointDelay));
    }
}

// ---- Combat ------------------------------------------------------------------------------------

ShootoutPlayerLink* ShootoutEnemy::FindPlayer() {
    // Player serves as a cache: the world is searched only when it is empty or holds something
    // that is not a player link. If the search finds none, the cache stays empty and the next call
    // searches again.
    if (auto* link = dynamic_cast<ShootoutPlayerLink*>(Player.get())) return link;
    ShootoutPlayerLink* found = object().world().find_object_of_type<ShootoutPlayerLink>();
    Player.reset(found ? &found->ControllerBehaviour() : nullptr);
    return found;
}

void ShootoutEnemy::Activate() {
    _shooting = true;
    if (auto* a = _anim.get()) {
        a->set_speed(1);
        if (crouchOnInput) {
            a->play("Crouch");
            a->set_bool("Crouching", true);
        } else {
            a->play(usesPistol ? "Pistol Shoot" : "Aim");
        }
        a->set_bool("Moving", false);
    }
    // Emptied first so that FindPlayer searches afresh instead of keeping a player found earlier.
    Player.reset();
    FindPlayer();
    // A negative start delays the first shot by a random amount, so enemies alerted together do
    // not fire together. A random value of 0.6 gives -0.3; with a weapon delay of 0.25 the first
    // shot comes after 0.55 s of aiming.
    _weaponTimer = -0.5f * pf::Random::value();
}

void ShootoutEnemy::TurnTowardsPlayer(bool& aimed) {
    // With no player, or one straight above or below, there is nothing to turn to and the enemy
    // counts as aimed.
    aimed = true;
    ShootoutPlayerLink* player = FindPlayer();
    if (!player) return;
    glm::vec3 d = player->ControllerBehaviour().transform().position() - transform().position();
    d.y = 0;
    const glm::vec3 f = transform().forward();
    const float k = std::clamp(pf::Time::delta_time() * rotationSpeed, 0.0f, 1.0f);
    // d keeps its full length, so a distant player turns the enemy faster. Facing (0, 0, 1) with
    // the player 10 m to the side and k 0.1, n is (1, 0, 0.9), a turn of about 48 degrees in one
    // frame. The clamp on k stops long frames from overshooting.
    glm::vec3 n = f + (d - f) * k;
    n.y = 0;
    if (!degenerate(n)) transform().set_forward(glm::normalize(n));
    if (degenerate(d)) return;
    const glm::vec3 nf = transform().forward();
    const float c = glm::dot(glm::normalize(d), glm::normalize(glm::vec3(nf.x, 0, nf.z)));
    // Rounding can push the dot product slightly above 1, where acos gives NaN; the comparison
    // would then be false and an enemy facing the player exactly would not fire.
    aimed = std::acos(std::clamp(c, -1.0f, 1.0f)) < glm::radians(10.0f);
}

void ShootoutEnemy::Update() {
    if (!_shooting || IsDead) return;
    bool aimed = true;
    TurnTowardsPlayer(aimed);
    if (!aimed) return;
    // Time counts only while aimed: losing the aim pauses the timer rather than resetting it.
    _weaponTimer += pf::Time::delta_time();
    if (_weaponTimer < _weaponDelay) return;
    // Set to zero instead of reduced by the delay, so a long frame yields one shot, not several. A
    // shot here is a count, a flash and a sound; no damage is dealt in this method.
    _weaponTimer = 0;
    ++_shotsTaken;
    if (auto* flash = muzzleFlash.get()) {
        flash->play();
        if (SFXManager::instance)
            SFXManager::instance->PlayEnemyShotSFX(flash->transform().position());
    }
}

void ShootoutEnemy::Freeze() {
    _shooting = false;
    if (auto* a = _anim.get()) a->set_speed(0);
}

// ---- Hits --------------------------------------------------------------------------------------

void ShootoutEnemy::TakeDamage(glm::vec3 dir, int dmg) {
    // The base makes the same test, but its return would not stop the flash and the hit reaction
    // below.
    if (IsDead) return;
    Hittable::TakeDamage(dir, dmg);
    // A hit alerts the enemy. This is also set after a killing hit, where the IsDead tests in
    // Update and Walk keep the body from acting.
    _shooting = true;
    if (whiteMat) start_routine(WhiteFlash());
    // A boss shows no hit reaction, so the clips its own routine plays are not interrupted.
    if (_isBoss || IsDead) return;
    auto* a = _anim.get();
    if (!a) return;
    ++_hitReactions;
    if (_isMoving) {
        a->play_from_start("Moving Hit Reaction");
        return;
    }
    a->set_speed(1);
    // The two reactions alternate, so quick successive hits look different.
    a->play_from_start(_animAux ? "Hit Reaction 2" : "Hit Reaction 1");
    _animAux = !_animAux;
}

pf::Routine ShootoutEnemy::WhiteFlash() {
    auto* r = _renderer.get();
    const pf::render::Material* white = whiteMat.get();
    if (!r || !white) co_return;
    // The renderer gets a copy, so the shared template material is not touched. The original was
    // saved in Awake, not here, because a second hit during a flash would find the white one. With
    // a duration of 0.1 s, hits at 0 and 0.06 restore it at 0.1 and again at 0.16.
    r->set_material(std::make_shared<pf::render::Material>(*white));
    co_await pf::WaitSeconds(flashDuration);
    if (auto* body = _renderer.get())
        if (_originalMat) body->set_material(std::make_shared<pf::render::Material>(*_originalMat));
}

void ShootoutEnemy::SpawnBlood(glm::vec3 point) {
    if (!fixedBloodParticles) return;
    pf::InstantiateOptions options;
    options.position = point;
    options.rotation = glm::quat(1, 0, 0, 0);
    pf::instantiate(object().world(), *fixedBloodParticles.get(), options);
}

void ShootoutEnemy::SpawnMoney() {
    if (!moneyPrefab) return;
    pf::InstantiateOptions options;
    options.position = transform().position();
    options.rotation = glm::quat(1, 0, 0, 0);
    if (pf::Object* item = pf::instantiate(object().world(), *moneyPrefab.get(), options))
        if (auto* dropped = item->get_component<DroppedItem>()) dropped->Init(glm::vec3(0));
}

// ---- Deaths ------------------------------------------------------------------------------------

void ShootoutEnemy::Die(glm::vec3 dir) {
    // Goes first, so IsDead is already set while the gun and the body are released.
    Hittable::Die(dir);
    DropGun();
    // Only the horizontal direction counts, at unit length: (3, 5, 4) with force 10 becomes a push
    // of (6, 0, 8). A hit from straight above gives no push, but the body still collapses.
    glm::vec3 flat(dir.x, 0, dir.z);
    flat = degenerate(flat) ? glm::vec3(0) : glm::normalize(flat);
    Ragdoll(flat * force);
}

void ShootoutEnemy::Ragdoll(glm::vec3 v) {
    // Each death reports one kill, whichever way it came.
    if (!_killReported) {
        _killReported = true;
        if (GameManager::instance) GameManager::instance->EnemyKilled();
    }
    _shooting = false;
    if (auto* c = _col.get()) c->set_enabled(false);
    // The animator must stop before the bodies are released, or it would go on posing the limbs
    // against the physics.
    if (auto* a = _anim.get()) a->set_enabled(false);
    if (auto* b = bloodParticles.get()) b->set_active(true);
    // This comes before the push because a kinematic body does not respond to an impulse. The test
    // on force below also covers explosions: with force 0 their vector is ignored too.
    for (auto& rb : _rbs)
        if (auto* b = rb.get()) b->set_kinematic(false);
    // The push lands on the upper body, so the body topples rather than slides.
    if (force != 0)
        if (auto* p = forcePoint.get())
            p->add_force_at_position(v, p->transform().position() + p->transform().up() * 0.6f,
                                     pf::physics::ForceMode::Impulse);
}

void ShootoutEnemy::Explode(glm::vec3 dir) {
    if (IsDead) return;  // an explosion over a dead enemy does not count it again
    // Die is not called on this path: HP keeps its value, the gun is not dropped and overrides of
    // Die do not run.
    IsDead = true;
    Ragdoll(dir);
}

void ShootoutEnemy::ApplyLightning() {
    if (IsDead) return;
    if (electricFX)
        if (auto* p = forcePoint.get()) {
            pf::Object& limb = p->object();
            pf::InstantiateOptions options;
            // The effect hangs on the third child of the struck limb if it has that many,
            // otherwise on the limb itself.
            options.parent =
                limb.child_count() > 2 ? &limb.child(2)->transform() : &limb.transform();
            pf::instantiate(object().world(), *electricFX.get(), options);
        }
    // Does the actual killing, so the effect above has to be made before it.
    ApplyFlame();
}

void ShootoutEnemy::ApplyFlame() {
    if (IsDead) return;
    IsDead = true;
    _shooting = false;
    if (auto* c = _col.get()) c->set_enabled(false);
    if (auto* b = bloodParticles.get()) b->set_active(false);
    // The same flag as in Ragdoll, so a body that goes limp later is not counted a second time.
    if (!_killReported) {
        _killReported = true;
        if (GameManager::instance) GameManager::instance->EnemyKilled();
    }
    // The animator stays enabled on this path and runs at normal speed even if the enemy was
    // frozen, since the death is an animation.
    if (auto* a = _anim.get()) {
        a->set_speed(1);
        a->play("Electrocuted");
    }
    if (flameFX) {
        pf::InstantiateOptions options;
        options.parent = &transform();
        options.world_position_stays = true;
        pf::instantiate(object().world(), *flameFX.get(), options);
    }
    DropGun();
}

void ShootoutEnemy::DropGun() {
    pf::Rigidbody* g = gun.get();
    if (!g) return;
    // The collider and the dynamic state come before the throw, and the gun leaves the hand with
    // its world placement kept, so it starts where it was held.
    if (auto* c = _gunCol.get()) c->set_enabled(true);
    g->set_kinematic(false);
    g->interpolation = 1;
    g->transform().set_parent(nullptr, true);
    // A velocity change does not depend on mass: a gunForce of 3 adds 3 m/s upwards and 1 m/s
    // along negative world z, whichever way the enemy faces.
    g->add_force({0, gunForce, -gunForce / 3}, pf::physics::ForceMode::VelocityChange);
    const float r1 = pf::Random::value(), r2 = pf::Random::value(), r3 = pf::Random::value();
    // Subtracting 0.5 lets each axis spin either way: a random value of 0.9 with gunForce 3 adds
    // 1.2 radians per second.
    g->set_angular_velocity(g->angular_velocity() +
                            glm::vec3(r1 - 0.5f, r2 - 0.5f, r3 - 0.5f) * gunForce);
    // Marks the gun as dropped: a second call returns at the top.
    gun.reset();
}

void ShootoutEnemy::ActivateRagdollInterpolation() {
    for (auto& rb : _rbs)
        if (auto* b = rb.get()) b->interpolation = 1;
}

// ---- Level looks and entrances -----------------------------------------------------------------

void ShootoutEnemy::ApplyLevelLooks() {
    if (_isBoss) return;
    const LevelSettings* settings = object().world().find_object_of_type<LevelSettings>();
    if (!settings) return;
    if (auto* glasses = sunglasses.get()) glasses->set_active(settings->EnableEnemySunglasses);
}

void ShootoutEnemy::PlayAnim(std::string animationName, ShootoutEnemySpawner* spawner) {
    _spawner.reset(spawner);
    _shooting = false;
    // The enemy cannot be hit through this collider during its entrance; AnimComplete is the
    // matching end, which starts the fight and has the collider switched on again.
    if (auto* c = _col.get()) c->set_enabled(false);
    if (auto* a = _anim.get()) {
        a->set_speed(1);
        a->play(animationName);
    }
    ApplyLevelLooks();
}

void ShootoutEnemy::AnimComplete() {
    Activate();
    start_routine(SettleAfterEntrance());
}

pf::Routine ShootoutEnemy::SettleAfterEntrance() {
    // The body stands where the entrance took the skeleton's root. It moves there at once (the
    // aiming pose Activate plays puts the skeleton back over the body's origin, so waiting
    // would show the body back at its start for a moment); its collider comes on once the
    // pose has settled.
    glm::vec3 at = transform().position();
    if (object().child_count() > 0 && object().child(0)->child_count() > 0)
        at = object().child(0)->child(0)->transform().position();
    // The height stays the body's own: with the body at (0, 0, 0) and the skeleton's root at (2,
    // 1, 3), the enemy ends up at (2, 0, 3), not lifted off the floor.
    at.y = transform().position().y;
    transform().set_position(at);
    co_await pf::NextFrame{};
    co_await pf::NextFrame{};
    if (auto* c = _col.get()) c->set_enabled(true);
}

void ShootoutEnemy::PlayDoorKickSFX() {
    if (SFXManager::instance) SFXManager::instance->PlayDoorKickSFX();
}

void ShootoutEnemy::PlayLiftGateSFX() {
    if (SFXManager::instance) SFXManager::instance->PlayLiftGateSFX();
}

void ShootoutEnemy::BreakGlass() {
    if (SFXManager::instance) SFXManager::instance->PlayGlassBreakSFX();
    // The pieces belong to the spawner given to PlayAnim; without one, only the sound is played.
    if (auto* s = _spawner.get())
        for (pf::fx::FracturePiece* piece :
             s->object().get_components_in_children<pf::fx::FracturePiece>())
            piece->damage(2000);
}

namespace {
// force and gunForce carry no lower bound, unlike the speeds and delays: a negative value reverses
// the push or the throw.
const pf::ComponentRegistrar<ShootoutEnemy> shootout_enemy_type(
    "ShootoutEnemy", [](pf::TypeBuilder<ShootoutEnemy>& t) {
        Hittable::RegisterType();
        t.base<Hittable>()
            .field("movementSpeed", &ShootoutEnemy::movementSpeed, pf::non_negative())
            .field("rotationSpeed", &ShootoutEnemy::rotationSpeed, pf::non_negative())
            .field("crouchOnInput", &ShootoutEnemy::crouchOnInput)
            .field("maxAnimDelay", &ShootoutEnemy::maxAnimDelay, pf::non_negative())
            .field("waypoint", &ShootoutEnemy::waypoint)
            .field("minWaypointDelay", &ShootoutEnemy::minWaypointDelay, pf::non_negative())
            .field("maxWaypointDelay", &ShootoutEnemy::maxWaypointDelay, pf::non_negative())
            .field("muzzleFlash", &ShootoutEnemy::muzzleFlash)
            .field("usesPistol", &ShootoutEnemy::usesPistol)
            .field("weaponFireRate", &ShootoutEnemy::weaponFireRate, pf::non_negative())
            .field("flashDuration", &ShootoutEnemy::flashDuration, pf::non_negative())
            .field("whiteMat", &ShootoutEnemy::whiteMat)
            .field("fixedBloodParticles", &ShootoutEnemy::fixedBloodParticles)
            .field("sunglasses", &ShootoutEnemy::sunglasses)
            .field("AimTarget", &ShootoutEnemy::AimTarget)
            .field("HeadshotText", &ShootoutEnemy::HeadshotText)
            .field("moneyPrefab", &ShootoutEnemy::moneyPrefab)
            .field("electricFX", &ShootoutEnemy::electricFX)
            .field("flameFX", &ShootoutEnemy::flameFX)
            .field("force", &ShootoutEnemy::force)
            .field("forcePoint", &ShootoutEnemy::forcePoint)
            .field("destructibleDamage", &ShootoutEnemy::destructibleDamage)
            .field("customGravity", &ShootoutEnemy::customGravity)
            .field("bloodParticles", &ShootoutEnemy::bloodParticles)
            .field("gun", &ShootoutEnemy::gun)
            .field("gunForce", &ShootoutEnemy::gunForce)
            .operation("Activate", &ShootoutEnemy::Activate)
            .operation("Freeze", &ShootoutEnemy::Freeze)
            .operation("SpawnMoney", &ShootoutEnemy::SpawnMoney)
            .operation("ApplyLightning", &ShootoutEnemy::ApplyLightning)
            .operation("ApplyFlame", &ShootoutEnemy::ApplyFlame)
            .operation("ActivateRagdollInterpolation", &ShootoutEnemy::ActivateRagdollInterpolation)
            .operation("AnimComplete", &ShootoutEnemy::AnimComplete)
            .operation("PlayDoorKickSFX", &ShootoutEnemy::PlayDoorKickSFX)
            .operation("PlayLiftGateSFX", &ShootoutEnemy::PlayLiftGateSFX)
            .operation("BreakGlass", &ShootoutEnemy::BreakGlass)
            .operation("StartSlide", &ShootoutEnemy::StartSlide)
            .operation("StopMoving", &ShootoutEnemy::StopMoving)
            .operation("StartMoving", &ShootoutEnemy::StartMoving);
    });
}  // namespace
