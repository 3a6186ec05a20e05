// The trigger volumes of executions: the special-execution trigger of a group and the modifier.
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "player/execution_modifier.h"
#include "player/player.h"
#include "player/special_execution_trigger.h"

namespace {
// Looks on the collider's own object first and then up its parents, so a collider on a child of
// the runner counts too. Null means something else entered, and both triggers then stay in place.
Player* runner_of(pf::Collider& other) {
    pf::Object& o = other.object();
    Player* p = o.get_component<Player>();
    return p ? p : o.get_component_in_parent<Player>();
}
}  // namespace

void SpecialExecutionTrigger::OnTriggerEnter(pf::Collider& other) {
    Player* runner = runner_of(other);
    // A second collider of the runner can enter after the destroy request; the pending check keeps
    // the execution from being started twice.
    if (!runner || object().destroy_pending()) return;
    runner->StartSpecialExecution(transform().parent());
    object().world().destroy(&object());
}

void ExecutionModifier::OnTriggerEnter(pf::Collider& other) {
    Player* runner = runner_of(other);
    if (!runner || object().destroy_pending()) return;
    // The flags are only raised here, so a modifier with one option off leaves what an earlier one
    // set.
    if (applyPairedCamera) runner->ForcePairedCamera = true;
    if (applySlowMotion) runner->ForceSlowMotion = true;
    object().world().destroy(&object());
}

namespace {
const pf::ComponentRegistrar<SpecialExecutionTrigger> special_trigger_type(
    "SpecialExecutionTrigger");
const pf::ComponentRegistrar<ExecutionModifier> modifier_type(
    "ExecutionModifier", [](pf::TypeBuilder<ExecutionModifier>& t) {
        t.field("applyPairedCamera", &ExecutionModifier::applyPairedCamera)
            .field("applySlowMotion", &ExecutionModifier::applySlowMotion);
    });
}  // namespace
