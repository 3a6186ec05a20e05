#include "player/level_start_execution.h"

#include "camera/camera_controller.h"
#include "enemies/execution_boss.h"
#include "framework/state_manager.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/routine/waits.h"
#include "platform/time/time.h"
#include "player/player.h"

void LevelStartExecution::Awake() {
    _player.reset(object().world().find_object_of_type<Player>());
    _executionBoss.reset(object().get_component_in_children<ExecutionBoss>(true));
    if (!_executionBoss.get()) {
        // Reported by the content check; in play the level simply starts without its scene.
        pf::log_warning("the level-start execution \"" + object().name() +
                        "\" has no ExecutionBoss among its children");
        return;
    }
    // The runner takes no path before the opening scene has played, not even on the start
    // screen (whose touches would otherwise reach him before the game state is Game).
    if (Player* p = _player.get()) p->IsBusy = true;
    start_routine(WaitForGame());
}

pf::Routine LevelStartExecution::WaitForGame() {
    co_await pf::WaitUntil(
        [] { return Tarsel::StateManager::currentState == Tarsel::State::Game; });
    ExecutionBoss* boss = _executionBoss.get();
    if (!boss) co_return;
    _started = true;
    pf::Time::set_time_scale(1.0f);
    if (auto* cam = CameraController::instance) cam->ToggleMoveCamera(true, false);
    if (Player* p = _player.get()) {
        p->StopMoving(false, true, false);
        p->IsBusy = true;
    }
    boss->PlayExecution();
}

namespace {
const pf::ComponentRegistrar<LevelStartExecution> level_start_execution_type(
    "LevelStartExecution", [](pf::TypeBuilder<LevelStartExecution>&) {});
}  // namespace
