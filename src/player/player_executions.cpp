// The runner's executions: the ordinary execution of an enemy in reach (turning it to face the
// runner, then staging the template) and the special execution of a group of enemies.
#include <cmath>
#include <vector>

#include <glm/gtx/norm.hpp>

#include "camera/camera_controller.h"
#include "enemies/enemy.h"
#include "enemies/execution_enemy.h"
#include "flow/game_manager.h"
#include "platform/core/euler.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/graphics/camera_component.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/log/log.h"
#include "platform/physics/physics_system.h"
#include "platform/routine/waits.h"
#include "platform/time/time.h"
#include "player/execution_catalogue.h"
#include "player/execution_player.h"
#include "player/player.h"
#include "player/special_execution_trigger.h"

namespace {

// The body of an enemy for its double: its mesh and its own copy of its material.
void dress_double(ExecutionEnemy* victim, Enemy& enemy) {
    // A template without an ExecutionEnemy is tolerated: StageExecution passes on whatever its
    // search found, null included, and nothing is dressed.
    if (!victim) return;
    std::shared_ptr<pf::render::Mesh> mesh;
    std::shared_ptr<pf::render::Material> mat;
    if (pf::SkinnedMeshRenderer* smr = enemy.BodyRenderer()) {
        smr->draw_mesh();  // makes the authored primitive if it has not been drawn yet
        mesh = smr->sharedMesh;
        // A copy, so that later changes to the double's material leave the enemy's own alone. An
        // enemy without a body renderer reaches ChangeMesh with both pointers null.
        if (const pf::render::Material* m = smr->material())
            mat = std::make_shared<pf::render::Material>(*m);
    }
    victim->ChangeMesh(mesh, mat);
}

// The paired camera: the first camera of the template.
pf::Camera* paired_camera(pf::Object& root) {
    return root.get_component_in_children<pf::Camera>(true);
}

// Without a catalogue in the scene nothing is forced, and the choice rests on the callers' other
// conditions.
bool catalogue_forces_paired_camera(pf::World& w) {
    const ExecutionCatalogue* c = w.find_object_of_type<ExecutionCatalogue>();
    return c && c->ForcesPairedCamera();
}

}  // namespace

// Runs over several frames while the enemy turns, so it holds a Ref and not a bare pointer: the
// enemy may be destroyed between two frames.
pf::Routine Player::HandleExecution(pf::Ref<Enemy> enemy) {
    Enemy* e = enemy.get();
    if (!e) co_return;
    _yBeforeExecution = transform().position().y;
    IsExecuting = true;
    StopMoving(false, true, false);
    if (auto* gm = GameManager::instance)
        if (gm->MaxComboAchieved) gm->ToggleComboCounterBlink(false);
    _executedOnce = true;
    // The enemy's behaviour is off during the turn; ExecutionFallback switches it back on if
    // nothing gets staged.
    e->set_enabled(false);
    if (auto* cone = e->VisionCone.get()) cone->set_active(false);
    CameraTargetPos = e->transform().position();

    const glm::vec3 s = e->transform().forward();
    // From the enemy to the runner, flattened so that a height difference does not tilt the turn.
    glm::vec3 v = transform().position() - e->transform().position();
    v.y = 0;
    const float denom = glm::length(s) * glm::length(v);
    // A zero-length vector, as when both stand on the same spot, counts as angle 0 and skips the
    // turn, so v is not normalised then. The clamp keeps rounding from pushing the cosine past 1,
    // where acos gives NaN.
    const float angle =
        denom < 1e-15f ? 0.0f
                       : glm::degrees(std::acos(glm::clamp(glm::dot(s, v) / denom, -1.0f, 1.0f)));
    if (angle > 20) {
        const glm::quat from = pf::look_rotation(s);
        const glm::quat to = pf::look_rotation(glm::normalize(v));
        float t = 0;
        while (t < 1) {
            // At ExecutionRotationSpeed 4 and frames of 0.02 s, t grows by 0.08 a frame: the 13th
            // step reaches 1.04, is clamped to 1 and ends the turn exactly on the target rotation.
            t += pf::Time::delta_time() * e->ExecutionRotationSpeed;
            // Looked up again after each wait; if the enemy is gone, e stays null and the routine
            // ends without staging.
            if (!(e = enemy.get())) break;
            e->transform().set_rotation(glm::slerp(from, to, glm::clamp(t, 0.0f, 1.0f)));
            co_await pf::NextFrame{};
        }
    }
    // StageExecution clears IsExecuting on each of its paths; with the enemy gone it must be
    // cleared here.
    if ((e = enemy.get()))
        StageExecution(*e);
    else
        IsExecuting = false;
}

void Player::Execute(Enemy* enemy) {
    if (enemy) start_routine(HandleExecution(pf::Ref<Enemy>(enemy)));
}

const pf::Template* Player::ChooseExecution(const Enemy& enemy) const {
    const pf::Template* own = enemy.ExecutionPrefab.get();
    // Combo levels and forced enemies skip the unlock check. The result may be null, which
    // StageExecution answers with the fallback.
    if (useComboMechanics || enemy.ForcePlayExecution) return own;
    const ExecutionCatalogue* catalogue =
        object().world().find_object_of_type<ExecutionCatalogue>();
    // Without the execution rank in the scene every execution plays as authored.
    if (!catalogue || catalogue->ExecutionIsUnlocked(own)) return own;
    const pf::Template* starting = catalogue->GetExecutionPrefab();
    return starting ? starting : own;
}

void Player::ExecutionFallback(Enemy& enemy) {
    // Undoes what HandleExecution set, before the burst starts: the execution flag goes down and
    // the enemy's behaviour comes back on.
    IsExecuting = false;
    enemy.set_enabled(true);
    StartBurst(&enemy);
}

void Player::StageExecution(Enemy& enemy) {
    pf::World& w = object().world();
    const glm::vec3 me = transform().position();
    const glm::vec3 at = enemy.transform().position();

    // On the ground under the runner (height 0 when the ray finds none).
    float ground = 0;
    // The ray starts 1 m above the runner's position, so ground level with that position still
    // lies below its origin; it reaches 99 m beneath the runner.
    if (auto hit = pf::Physics::raycast(me + glm::vec3(0, 1, 0), glm::vec3(0, -1, 0), 100.0f,
                                        lineCheckLM, pf::physics::QueryTriggers::Ignore))
        ground = hit->point.y;

    const pf::Template* prefab = ChooseExecution(enemy);
    if (!prefab) {
        ExecutionFallback(enemy);
        return;
    }
    pf::InstantiateOptions options;
    // The enemy's x and z with the height of the ground under the runner: enemy at (4, 2, 6),
    // ground at 0.5, root at (4, 0.5, 6).
    options.position = glm::vec3(at.x, ground, at.z);
    glm::vec3 look = at - me;
    look.y = 0;
    // Faces from runner to enemy. Closer than about 0.00001 m horizontally there is no direction
    // to normalise, so the enemy's own rotation is used.
    options.rotation = glm::length2(look) > 1e-10f ? pf::look_rotation(glm::normalize(look))
                                                   : enemy.transform().rotation();
    pf::Object* root = pf::instantiate(w, *prefab, options);
    ExecutionPlayer* xp = root ? root->get_component_in_children<ExecutionPlayer>(true) : nullptr;
    if (!xp) {
        // Reported by --validate; in play the enemy is shot at instead.
        pf::log_warning("the execution template '" + prefab->name +
                        "' has no ExecutionPlayer: the enemy is shot at instead");
        if (root) w.destroy(root);
        ExecutionFallback(enemy);
        return;
    }

    xp->Delay = delayAfterExecution;
    xp->EnableFreezeCamera = enemy.EnableFreezeFrameCamera || ForceSlowMotion;
    ExecutionEnemy* victim = root->get_component_in_children<ExecutionEnemy>(true);
    xp->StartExecution(this, &enemy, nullptr);

    const GameManager* gm = GameManager::instance;
    // Any one of the four conditions keeps the template's camera on. Must be read before
    // ForcePairedCamera is cleared below.
    const bool keepCamera = enemy.EnableExecutionCamera || ForcePairedCamera ||
                            (gm && gm->MaxComboAchieved) || catalogue_forces_paired_camera(w);
    if (!keepCamera)
        if (pf::Camera* cam = paired_camera(*root)) cam->set_enabled(false);

    dress_double(victim, enemy);

    if (CameraController* cc = CameraController::instance) {
        pf::Object* framed = victim ? &victim->object() : &enemy.object();
        // Started on the camera controller and not on the runner, whose routines stop when it is
        // deactivated at the end.
        cc->start_routine(cc->HandleExecutionCamera(pf::Ref<pf::Object>(&xp->object()),
                                                    pf::Ref<pf::Object>(framed)));
    }

    // Both requests last for one execution; they have been read above and are cleared for the
    // next.
    ForcePairedCamera = false;
    ForceSlowMotion = false;
    IsExecuting = false;
    enemy.IsDead = true;
    enemy.object().set_active(false);
    // Deactivation stops a burst still waiting out its end: its flags must not outlive it, or
    // the runner would never draw again after the execution.
    _burstInEffect = _isShooting = false;
    object().set_active(false);  // last: this stops the runner's routines
}

// Stages one template for the whole group, without a turn towards the runner. The checks come
// first: until they pass, neither the runner nor the enemies are changed, and a template that
// fails them is destroyed.
void Player::StartSpecialExecution(pf::Transform* parent) {
    if (!parent) return;
    pf::World& w = object().world();
    pf::Object& group = parent->object();

    // The group's living enemies in hierarchy order; the template is the first one's.
    std::vector<Enemy*> enemies;
    for (Enemy* e : group.get_components_in_children<Enemy>())
        if (!e->IsDead) enemies.push_back(e);
    const pf::Template* prefab = enemies.empty() ? nullptr : enemies.front()->ExecutionPrefab.get();
    if (enemies.size() < 2 || !prefab) {
        // Reported by --validate; in play the group's enemies stay to be attacked one by one.
        pf::log_warning("the special execution of '" + group.name() +
                        "' needs at least two enemies "
                        "and an execution template on the first: it is not staged");
        return;
    }
    pf::InstantiateOptions options;
    options.position = parent->position();
    options.rotation = parent->rotation();
    pf::Object* root = pf::instantiate(w, *prefab, options);
    ExecutionPlayer* xp = root ? root->get_component_in_children<ExecutionPlayer>(true) : nullptr;
    std::vector<ExecutionEnemy*> victims;
    if (root) victims = root->get_components_in_children<ExecutionEnemy>(true);
    // Spare doubles are accepted: with 2 enemies and 3 doubles, the third keeps its authored look.
    if (!xp || victims.size() < enemies.size()) {
        pf::log_warning("the execution template '" + prefab->name + "' of '" + group.name() +
                        "' needs an ExecutionPlayer and one ExecutionEnemy per group enemy: "
                        "the special execution is not staged");
        if (root) w.destroy(root);
        return;
    }

    _yBeforeExecution = transform().position().y;
    IsExecuting = true;
    StopMoving(false, true, false);
    _executedOnce = true;
    // Without a trigger in the group the framed point keeps its earlier value.
    if (auto* trigger = group.get_component_in_children<SpecialExecutionTrigger>(true))
        CameraTargetPos = trigger->transform().position();

    Enemy& first = *enemies[0];
    xp->Delay = delayAfterExecution;
    xp->EnableFreezeCamera = first.EnableFreezeFrameCamera;
    // Only the first two enemies are handed over; the size check above guarantees that they exist.
    // Further ones are just replaced by their doubles in the loop below.
    xp->StartExecution(this, &first, enemies[1]);

    const bool keepCamera =
        first.EnableExecutionCamera || ForcePairedCamera || catalogue_forces_paired_camera(w);
    if (!keepCamera)
        if (pf::Camera* cam = paired_camera(*root)) cam->set_enabled(false);

    if (CameraController* cc = CameraController::instance) {
        pf::Object* middle = nullptr;
        // Looks at direct children only and takes the first match; failing that, the camera gets
        // the template's root.
        for (int i = 0; i < root->child_count() && !middle; ++i)
            if (pf::Object* c = root->child(i); c && c->name() == "Middle Point") middle = c;
        cc->start_routine(cc->HandleSpecialExecutionCamera(
            pf::Ref<pf::Object>(&xp->object()), pf::Ref<pf::Object>(middle ? middle : root)));
    }
    ForcePairedCamera = false;
    ForceSlowMotion = false;

    // Enemies and doubles are paired by index, so the order in the hierarchy decides which double
    // wears which body.
    for (size_t i = 0; i < enemies.size(); ++i) {
        Enemy& e = *enemies[i];
        e.set_enabled(false);
        if (auto* cone = e.VisionCone.get()) cone->set_active(false);
        dress_double(victims[i], e);
        e.IsDead = true;
        e.object().set_active(false);
    }
    IsExecuting = false;
    _burstInEffect = _isShooting = false;  // a stopped burst's flags must not outlive it
    // Comes last, since it also stops the runner's routines.
    object().set_active(false);
}
