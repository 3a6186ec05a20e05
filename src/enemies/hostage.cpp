/*
 * Drives a civilian through routines started once in Start and movement done in Update. Start
 * picks the course: with a guard, FleeRoutine waits for its first loss of hit points and sets
 * _running; without one, the rescue marker is shown until Rescue sets Rescued and a target. Update
 * reads those two flags each frame, and Rescued wins over _running. The bubble and cheer routines
 * run beside either course.
 */
#include "enemies/hostage.h"

#include "enemies/shootout_enemy.h"
#include "flow/game_manager.h"
#include "platform/animation/animator.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/routine/waits.h"
#include "platform/time/time.h"
#include "platform/tween/tween_component.h"

void Hostage::Start() {
    _anim = object().get_component_in_children<pf::Animator>(true);
    _col = get_component<pf::Collider>();
    if (auto* b = helpBubble.get()) _colorTweener = b->get_component_in_children<pf::TweenBase>(true);
    start_routine(BubbleRoutine());
    if (ShootoutEnemy* guard = enemy.get()) {
        _runDir = transform().position() - guard->transform().position();
        _runDir.y = 0;
        // The guard's own start-up has set its hit points before ours runs (it is created first).
        start_routine(FleeRoutine(guard->HP > 0 ? guard->HP : guard->maxHP));
    } else if (auto* fx = rescueFX.get()) {
        fx->set_active(true);
    }
    start_routine(CheerRoutine());
}

pf::Routine Hostage::BubbleRoutine() {
    // Both tests matter on each turn: Rescue empties helpBubble, which ends the loop early. The
    // count is a float compared with a whole number, so 2.5 gives three shows.
    for (int i = 0; i < bubbleSpawnTimes && helpBubble.get(); ++i) {
        helpBubble->set_active(true);
        ++_bubbleShows;
        if (auto* t = _colorTweener.get()) {
            t->reset_to_beginning();
            t->play_forward();
        }
        // The random wait is how long the bubble stays up; the next show begins right after it and
        // replays the tween from its beginning.
        co_await pf::WaitSeconds(pf::Random::range(bubbleSpawnMinDelay, bubbleSpawnMaxDelay));
        // A rescue during the wait has destroyed the bubble.
        if (auto* b = helpBubble.get()) b->set_active(false);
    }
}

pf::Routine Hostage::FleeRoutine(int startHP) {
    pf::Ref<ShootoutEnemy> guard = enemy;
    // A guard that dies without losing hit points (a blast, fire, lightning) keeps it here.
    co_await pf::WaitUntil([guard, startHP] { return guard.get() && guard->HP < startHP; });
    // Hands the movement to Update, which goes straight along the current forward direction, so
    // the turn below decides the whole escape route.
    _running = true;
    if (auto* a = _anim.get()) {
        a->play("Run");
        a->set_bool("Run", true);
    }
    // _runDir was taken in Start, away from the guard and level. If both stood on the same spot it
    // is zero, and normalising it would give NaN, so the hostage then runs the way it already
    // faces.
    if (glm::dot(_runDir, _runDir) > 1e-8f) transform().set_forward(glm::normalize(_runDir));
    co_await pf::WaitSeconds(destroyDelay);
    object().world().destroy(&object());
}

pf::Routine Hostage::CheerRoutine() {
    // The manager is looked up again at each test, so a level in which it appears late, or not at
    // all, just keeps this routine waiting.
    co_await pf::WaitUntil([] { return GameManager::instance && GameManager::instance->LevelWon; });
    _cheering = true;
    if (auto* a = _anim.get()) a->play("Cheering");
}

void Hostage::Update() {
    const float dt = pf::Time::delta_time();
    if (Rescued) {
        bool moved = false;
        if (pf::Object* t = _target.get()) {
            const glm::vec3 to = t->transform().position() - transform().position();
            const float d = glm::length(to);
            // separation is authored as non-negative, so d is above zero inside this branch and
            // the divisions by it are defined. At followSpeed 5 and a frame of 0.02 s the step is
            // 0.1 m.
            if (d > separation) {
                transform().set_forward(to / d);
                transform().set_position(transform().position() + to / d * followSpeed * dt);
                moved = true;
            }
        }
        // Within separation, or once the target is gone, moved stays false and the run animation
        // is switched off.
        if (auto* a = _anim.get()) a->set_bool("Run", moved);
    } else if (_running) {
        transform().set_position(transform().position() +
                                 transform().forward() * runningSpeed * dt);
    }
}

void Hostage::Rescue(pf::Transform* target) {
    Rescued = true;
    _target.reset(target ? &target->object() : nullptr);
    if (auto* c = _col.get()) c->set_trigger(true);
    if (auto* a = _anim.get()) {
        a->play("Run");
        a->set_bool("Run", true);
    }
    if (auto* fx = rescueFX.get()) fx->set_active(false);
    if (pf::Object* b = helpBubble.get()) object().world().destroy(b);
    // Emptied at once, so BubbleRoutine sees no bubble when its wait ends, whenever the
    // destruction itself takes effect.
    helpBubble.reset();
}

void Hostage::HitByPlayer(glm::vec3 hitPoint) {
    const pf::Template* t = fixedBloodParticles.get();
    if (!t) return;
    pf::InstantiateOptions options;
    options.position = hitPoint;
    // glm's constructor takes w first, so this is the identity: the blood is not turned towards
    // the shot.
    options.rotation = glm::quat(1, 0, 0, 0);
    pf::instantiate(object().world(), *t, options);
}

namespace {
// non_negative bounds each bubble delay by itself; that the minimum does not exceed the maximum is
// checked separately, by the object check for hostages.
const pf::ComponentRegistrar<Hostage> hostage_type("Hostage", [](pf::TypeBuilder<Hostage>& t) {
    t.field("runningSpeed", &Hostage::runningSpeed, pf::non_negative())
        .field("enemy", &Hostage::enemy)
        .field("helpBubble", &Hostage::helpBubble)
        .field("bubbleSpawnMinDelay", &Hostage::bubbleSpawnMinDelay, pf::non_negative())
        .field("bubbleSpawnMaxDelay", &Hostage::bubbleSpawnMaxDelay, pf::non_negative())
        .field("bubbleSpawnTimes", &Hostage::bubbleSpawnTimes, pf::non_negative())
        .field("fixedBloodParticles", &Hostage::fixedBloodParticles)
        .field("destroyDelay", &Hostage::destroyDelay, pf::non_negative())
        .field("separation", &Hostage::separation, pf::non_negative())
        .field("followSpeed", &Hostage::followSpeed, pf::non_negative())
        .field("rescueFX", &Hostage::rescueFX)
        .field("Rescued", &Hostage::Rescued);
});
}  // namespace
