/*
 * Answers the two buttons of the choice screen. Both operations return at once unless the global
 * state is ShootoutChoice. The wrong choice leaves that state alone, so the other button still
 * works; the right one sets the state to Game, after which neither does anything. The registrar at
 * the end exposes the button reference and both operations to content by name.
 */
#include "player/shootout_choices.h"

#include "enemies/shootout_enemy_villain.h"
#include "framework/state_manager.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "player/fps_player.h"

void ShootoutChoices::TriggerEnemyText() {
    if (Tarsel::StateManager::currentState != Tarsel::State::ShootoutChoice) return;
    for (ShootoutEnemyVillain* v : object().world().find_objects_of_type<ShootoutEnemyVillain>())
        v->ShowTextBubble();
    if (auto* b = incorrectChoice.get()) b->interactable = false;
}

void ShootoutChoices::UnholsterWeapon() {
    // Only while the screen is up: a late second press must not resume a shootout twice.
    if (Tarsel::StateManager::currentState != Tarsel::State::ShootoutChoice) return;
    // Players whose object is inactive in the hierarchy are passed over; the state changes even
    // when none is active.
    for (FPSPlayer* p : object().world().find_objects_of_type<FPSPlayer>())
        if (p->object().active_in_hierarchy()) p->UnholsterWeapon();
    Tarsel::StateManager::SetState(Tarsel::State::Game);
}

namespace {
const pf::ComponentRegistrar<ShootoutChoices> choices_type(
    "ShootoutChoices", [](pf::TypeBuilder<ShootoutChoices>& t) {
        t.field("incorrectChoice", &ShootoutChoices::incorrectChoice)
            .operation("TriggerEnemyText", &ShootoutChoices::TriggerEnemyText)
            .operation("UnholsterWeapon", &ShootoutChoices::UnholsterWeapon);
    });
}  // namespace
