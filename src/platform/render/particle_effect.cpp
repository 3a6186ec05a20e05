/*
 * Keeps a pool of live particles that play() and emit() fill and simulate() moves, ages and
 * removes. Random directions come from one generator state per effect, so the same seed and the
 * same calls repeat the same motion.
 */
#include "platform/render/particle_effect.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace pf::render {

float ParticleEffect::random01() {
    // xorshift32: cheap, repeatable for a given seed.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1. From seed 1 the state
    // becomes 270369, which gives 1056 / 2^24, about 0.00006.
    return float(rng_ >> 8) / float(1u << 24);
}

glm::vec3 ParticleEffect::random_direction() {
    // Uniform over the cap of half angle `spread` around +z.
    float spread = glm::radians(glm::clamp(settings.spread_degrees, 0.0f, 180.0f));
    float cos_min = std::cos(spread);
    // Equal steps in z cover equal areas of a sphere, hence z and not the angle is drawn evenly: a
    // 90 degree spread gives z from 1 down to 0.
    float z = 1.0f - random01() * (1.0f - cos_min);
    float a = random01() * glm::two_pi<float>();
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return rotation * glm::vec3(r * std::cos(a), r * std::sin(a), z);
}

void ParticleEffect::play() {
    playing_ = true;
    time_ = 0;
    carry_ = 0;
    emit(settings.burst_count);
}

void ParticleEffect::stop(bool clear_now) {
    playing_ = false;
    if (clear_now) particles_.clear();
}

void ParticleEffect::emit(int count) {
    // With 990 alive and a limit of 1000, a burst of 20 adds 10; the rest are dropped, not
    // postponed.
    const int room = std::max(0, settings.max_particles - int(particles_.size()));
    count = std::min(count, room);
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.position = position;
        p.velocity = random_direction() * settings.speed;
        p.color = settings.start_color;
        // The floor keeps the fade in simulate() from dividing by zero.
        p.lifetime = std::max(settings.lifetime, 1e-3f);
        p.size = settings.size;
        particles_.push_back(p);
    }
}

void ParticleEffect::simulate(float dt) {
    // Written this way round to reject NaN as well as zero and negative steps.
    if (!(dt > 0)) return;
    const glm::vec3 g(0, -9.81f * settings.gravity, 0);
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        if (settings.fade_out)
            p.color.a = settings.start_color.a * std::max(0.0f, 1.0f - p.age / p.lifetime);
    }
    // Removing the dead before emitting frees their places for this step's new particles.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_) return;
    time_ += dt;
    if (settings.looping && settings.rate > 0) {
        // Carries the fraction between steps: at rate 10 and dt 0.016 each step adds 0.16, so the
        // seventh reaches 1.12, emits one and keeps 0.12.
        carry_ += settings.rate * dt;
        int n = int(carry_);
        carry_ -= float(n);
        emit(n);
    }
    if (!settings.looping && time_ >= settings.duration) playing_ = false;
}

}  // namespace pf::render
