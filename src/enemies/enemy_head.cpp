/*
 * Turns a hit on the head collider into its effects on the owning shootout enemy, in a fixed
 * order: floating text, headshot count, blood, money, then either lightning or damage. The text is
 * copied from the enemy once in Awake, so a later change of it there is not picked up.
 */
#include "enemies/enemy_head.h"

#include "enemies/shootout_enemy.h"
#include "flow/game_manager.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/fx/floating_text_service.h"
#include "platform/graphics/camera_component.h"

void EnemyHead::Awake() {
    if (auto* e = enemy.get()) _text = e->HeadshotText;
}

void EnemyHead::KillEnemy(glm::vec3 dir, glm::vec3 pos, bool triggerText, bool applyLightning,
                          bool spawnMoney, bool forceInstantKill) {
    ShootoutEnemy* e = enemy.get();
    // A dead enemy is ignored, so further hits on it raise neither the headshot count nor the
    // money.
    if (!e || e->IsDead) return;
    if (triggerText && !disableInstantKill)
        if (auto* texts = pf::fx::FloatingTextService::instance()) {
            // Turned to the first-person camera, the one that sees the shootout.
            glm::vec3 right(1, 0, 0), up(0, 1, 0);
            if (pf::Camera* cam = pf::Camera::main()) {
                right = cam->transform().right();
                up = cam->transform().up();
            }
            texts->show(_text, 0, pos + glm::vec3(0, 0.6f, 0), right, up);
        }
    if (GameManager::instance) ++GameManager::instance->Headshots;
    e->SpawnBlood(pos);
    if (spawnMoney) e->SpawnMoney();
    // Lightning takes the place of the damage: TakeDamage is skipped, while the steps above have
    // already happened.
    if (applyLightning) {
        e->ApplyLightning();
        return;
    }
    // A protected head passes 1 unless the kill is forced. The text above looks at protection
    // alone, so a forced kill on a protected head shows none.
    e->TakeDamage(dir, !disableInstantKill || forceInstantKill ? Hittable::InstantKill : 1);
}

namespace {
const pf::ComponentRegistrar<EnemyHead> enemy_head_type("EnemyHead", [](pf::TypeBuilder<EnemyHead>&
                                                                            t) {
    t.field("enemy", &EnemyHead::enemy).field("disableInstantKill", &EnemyHead::disableInstantKill);
});
}  // namespace
