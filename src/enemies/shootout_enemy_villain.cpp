/*
 * Shows the villain's speech bubble, doing nothing when none is assigned, and registers the type
 * on top of its base's fields so that content can call ShowTextBubble by name.
 */
#include "enemies/shootout_enemy_villain.h"

#include "platform/content/type_registry.h"
#include "platform/core/object.h"

void ShootoutEnemyVillain::ShowTextBubble() {
    if (auto* bubble = textBubble.get()) bubble->set_active(true);
}

namespace {
const pf::ComponentRegistrar<ShootoutEnemyVillain> villain_type(
    "ShootoutEnemyVillain", [](pf::TypeBuilder<ShootoutEnemyVillain>& t) {
        t.base<ShootoutEnemy>()
            .field("textBubble", &ShootoutEnemyVillain::textBubble)
            .operation("ShowTextBubble", &ShootoutEnemyVillain::ShowTextBubble);
    });
}  // namespace
