/*
 * Ties a particle effect to its object. play() copies the authored settings and the object's pose
 * into the effect and starts it; LateUpdate() then makes it follow the object and advances it by
 * the frame's game time. Changes to the settings, the start colour included, reach the effect at
 * the next play().
 */
#include "platform/graphics/particle_system.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/time/time.h"

namespace pf {

ParticleSystem::ParticleSystem() : effect_(uint32_t(Random::next())) {}

void ParticleSystem::Awake() {
    if (playOnAwake) play();
}

void ParticleSystem::play() {
    effect_.settings = settings;
    // The pose is set before the effect starts, so whatever it emits at once appears at the
    // object's present place.
    effect_.position = transform().position();
    effect_.rotation = glm::mat3_cast(transform().rotation());
    effect_.play();
}

void ParticleSystem::stop(bool clear) {
    effect_.stop(clear);
}

void ParticleSystem::LateUpdate() {
    // Refreshed even while nothing is alive, so a direct emit() does not start from a long
    // outdated pose.
    effect_.position = transform().position();
    effect_.rotation = glm::mat3_cast(transform().rotation());
    effect_.layer = uint32_t(object().layer());
    if (effect_.is_alive()) effect_.simulate(Time::delta_time());
}

namespace {
// Speed and gravity carry no non_negative() rule, so content may give them a minus sign.
const RecordRegistrar<render::ParticleSettings> particle_settings_type(
    "ParticleSettings", [](TypeBuilder<render::ParticleSettings>& t) {
        using S = render::ParticleSettings;
        t.field("startColor", &S::start_color)
            .field("burstCount", &S::burst_count, non_negative())
            .field("rate", &S::rate, non_negative())
            .field("duration", &S::duration, non_negative())
            .field("looping", &S::looping)
            .field("lifetime", &S::lifetime, non_negative())
            .field("speed", &S::speed)
            .field("size", &S::size, non_negative())
            .field("gravity", &S::gravity)
            .field("spreadDegrees", &S::spread_degrees, non_negative())
            .field("fadeOut", &S::fade_out)
            .field("maxParticles", &S::max_particles, non_negative());
    });
const ComponentRegistrar<ParticleSystem> particle_type(
    "ParticleSystem", [](TypeBuilder<ParticleSystem>& t) {
        t.field("playOnAwake", &ParticleSystem::playOnAwake)
            .field("settings", &ParticleSystem::settings)
            .operation("Play", &ParticleSystem::play);
    });
}  // namespace

}  // namespace pf
