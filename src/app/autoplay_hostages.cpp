// The autoplayer's hostages: in the path-drawing half it runs to the nearest hostage still
// waiting for the runner before going after enemies, so every hostage is collected before the
// finish line; in shootouts it never lifts the finger (fires) while the view is on a hostage.
#include <vector>

#include "app/autoplay.h"
#include "enemies/hostage.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"

bool Autoplay::nearest_waiting_hostage(pf::World& w, glm::vec3 from, glm::vec3& goal) {
    float best = 1e30f;
    bool found = false;
    for (Hostage* h : w.find_objects_of_type<Hostage>()) {
        if (h->Rescued || h->Guarded()) continue;
        const float d = glm::distance(from, h->transform().position());
        if (d < best) best = d, goal = h->transform().position(), found = true;
    }
    return found;
}

bool Autoplay::view_on_hostage(glm::vec3 eye, glm::vec3 forward) {
    auto hit = pf::Physics::raycast(eye, forward, 1000.0f);
    return hit && hit->collider && hit->collider->object().get_component_in_parent<Hostage>();
}
