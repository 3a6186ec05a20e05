/*
 * Removes effect objects after a span of game time and tints their particle systems. RemoveAfter
 * attaches a TimedRemoval, or reuses the one present, and its Update does the counting.
 */
#include "voxel/voxel_effects.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/graphics/particle_system.h"
#include "platform/time/time.h"

namespace voxel {

void TimedRemoval::Update() {
    elapsed_ += pf::Time::delta_time();
    if (elapsed_ >= seconds && !object().destroy_pending()) object().world().destroy(&object());
}

void RemoveAfter(pf::Object& o, float seconds) {
    auto* t = o.get_component<TimedRemoval>();
    if (!t) t = o.add_component<TimedRemoval>();
    // Only the limit changes on a reused timer; time already counted stays, so setting 5 after 3
    // seconds leaves 2.
    t->seconds = seconds;
}

void PlayEffect(pf::Object& o) {
    (void)o;
}

void SetEffectColour(pf::Object& o, const glm::vec4& colour) {
    for (pf::ParticleSystem* p : o.get_components_in_children<pf::ParticleSystem>(true))
        p->set_start_color(colour);
}

}  // namespace voxel
