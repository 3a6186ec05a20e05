/*
 * Common base of the level's exits: Awake closes the exit, Activate opens it, and derived triggers
 * pass each entering collider to RunnerEntering to learn whether the runner has arrived. The
 * collider and the first child are both optional here, so each is checked before use.
 */
#include "level_objects/end_trigger.h"

#include "flow/game_manager.h"
#include "flow/runner_link.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"

void EndTrigger::Awake() {
    // With the collider off, the volume takes no part in trigger contacts until Activate turns it
    // on.
    if (auto* collider = get_component<pf::Collider>()) collider->set_enabled(false);
    HideMarker();
}

void EndTrigger::Activate() {
    _open = true;
    if (auto* collider = get_component<pf::Collider>()) collider->set_enabled(true);
    if (object().child_count() > 0) object().child(0)->set_active(true);
}

void EndTrigger::HideMarker() {
    if (object().child_count() > 0) object().child(0)->set_active(false);
}

// Finds the RunnerLink by climbing the parents but returns the runner's behaviour as a plain
// component; callers needing the link convert it back with as_runner.
pf::Component* EndTrigger::RunnerEntering(pf::Collider& other) const {
    if (other.isTrigger) return nullptr;
    if (GameManager::instance && GameManager::instance->Finished) return nullptr;
    // The runner's colliders sit on its object or on children of it.
    for (pf::Object* o = &other.object(); o; o = o->parent())
        if (RunnerLink* runner = o->get_component<RunnerLink>()) return &runner->RunnerBehaviour();
    return nullptr;
}

namespace {
const pf::ComponentRegistrar<EndTrigger> end_trigger_type("EndTrigger",
                                                          [](pf::TypeBuilder<EndTrigger>& t) {
                                                              t.operation("Activate",
                                                                          &EndTrigger::Activate);
                                                          });
}  // namespace
