/*
 * Opens the exit as soon as it awakes and ends the level on the runner's first crossing.
 */
#include "level_objects/finish_line.h"

#include "flow/game_manager.h"
#include "flow/runner_link.h"
#include "platform/content/type_registry.h"

void FinishLine::Awake() {
    // The base closes the exit, so it must run before Activate; the other order would leave the
    // collider off.
    EndTrigger::Awake();
    Activate();
}

void FinishLine::OnTriggerEnter(pf::Collider& other) {
    pf::Component* runner = RunnerEntering(other);
    if (!runner || _crossed) return;
    // Set before the level is ended, so a second runner collider cannot end it again.
    _crossed = true;
    // The runner stops and tells the game manager, which decides win or fail.
    if (RunnerLink* link = as_runner(runner))
        link->EndLevel(false);
    else if (GameManager::instance)
        GameManager::instance->FinishLineReached();
    HideMarker();
}

namespace {
const pf::ComponentRegistrar<FinishLine> finish_line_type("FinishLine",
                                                          [](pf::TypeBuilder<FinishLine>& t) {
                                                              t.base<EndTrigger>();
                                                          });
}  // namespace
