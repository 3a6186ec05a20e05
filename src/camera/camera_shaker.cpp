/*
 * Jitters the camera object's local x and y by fresh random amounts each frame, with a reach that
 * climbs linearly with elapsed time. Each call to Shake runs its own routine, which remembers its
 * own starting position and offsets from that, not from the last jittered one. A scope guard in
 * the routine puts the position back however the routine ends.
 */
#include "camera/camera_shaker.h"

#include <glm/glm.hpp>

#include "platform/content/type_registry.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/routine/waits.h"
#include "platform/time/time.h"

void CameraShaker::Shake(float duration, float magnitude) {
    start_routine(ShakeRoutine(duration, magnitude));
}

pf::Routine CameraShaker::ShakeRoutine(float duration, float magnitude) {
    // Put back where this shake started, also when the routine is stopped part way.
    struct Restore {
        // A Ref, tested through get(), because the guard may run while the routine is torn down
        // with its component.
        pf::Ref<CameraShaker> self;
        glm::vec3 origin;
        ~Restore() {
            if (auto* s = self.get()) s->transform().set_local_position(origin);
        }
    } restore{pf::Ref<CameraShaker>(this), transform().local_position()};
    const glm::vec3 o = restore.origin;
    float t = 0;
    while (t < duration) {
        t += pf::Time::delta_time();
        const float r1 = pf::Random::range(-1.0f, 1.0f);
        const float r2 = pf::Random::range(-1.0f, 1.0f);
        // With magnitude 0.2 and duration 0.5, k is 0.08 at t = 0.2. As t advances before this
        // line, the last step can pass the duration and k then slightly exceeds magnitude.
        const float k = duration > 0 ? magnitude * t / duration : 0.0f;
        transform().set_local_position({o.x + r1 * k, o.y + r2 * k, o.z});
        co_await pf::NextFrame{};
    }
}

namespace {
const pf::ComponentRegistrar<CameraShaker> camera_shaker_type("CameraShaker",
                                                              [](pf::TypeBuilder<CameraShaker>&) {
                                                              });
}  // namespace
