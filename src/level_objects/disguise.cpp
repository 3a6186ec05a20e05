/*
 * Waits for a collider belonging to a runner, switches that runner to his disguise and destroys
 * its own object.
 */
#include "level_objects/disguise.h"

#include "flow/runner_link.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"

void Disguise::OnTriggerEnter(pf::Collider& other) {
    if (_used) return;
    // Climbs from the touched collider to the root, since RunnerLink may sit on an ancestor.
    for (pf::Object* o = &other.object(); o; o = o->parent())
        if (RunnerLink* runner = o->get_component<RunnerLink>()) {
            _used = true;
            runner->ChangeToDisguise();
            object().world().destroy(&object());
            return;
        }
}

namespace {
const pf::ComponentRegistrar<Disguise> disguise_type("Disguise", [](pf::TypeBuilder<Disguise>&) {});
}  // namespace
