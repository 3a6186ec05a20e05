// A simple particle effect simulated on the CPU: bursts of quads that fly from the emitter,
// fall under gravity, fade and die. Metres, seconds; main thread. The renderer draws the live
// particles as camera-facing quads.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace pf::render {

class Material;

struct ParticleSettings {
    using pf_record = void;  // authored as a record ("settings" of a ParticleSystem)
    glm::vec4 start_color{1};
    int burst_count = 20;  // particles emitted by play()
    float rate = 0;        // particles per second while playing and looping
    float duration = 1;    // seconds an emission lasts
    bool looping = false;
    float lifetime = 1;          // seconds each particle lives
    float speed = 3;             // metres per second at birth
    float size = 0.2f;           // metres
    float gravity = 1;           // multiples of 9.81 m/s^2, down the world y axis
    float spread_degrees = 180;  // around the emitter's forward (+z); 180 is every way
    bool fade_out = true;        // alpha falls to zero over the lifetime
    int max_particles = 1000;
};

struct Particle {
    glm::vec3 position{0}, velocity{0};
    glm::vec4 color{1};
    float age = 0, lifetime = 1, size = 0.2f;
};

class ParticleEffect {
public:
    explicit ParticleEffect(std::uint32_t seed = 1) : rng_(seed ? seed : 1) {}

    ParticleSettings settings;
    glm::vec3 position{0};  // emitter, world space
    glm::mat3 rotation{1};  // emitter orientation (forward is its +z)
    std::uint32_t layer = 0;
    const Material* material = nullptr;  // null: unlit, alpha blended

    // Starts an emission: a burst now and, when looping with a rate, a stream.
    void play();
    // Ends emission; live particles finish their lives (or vanish with clear = true).
    void stop(bool clear = false);
    void clear() { particles_.clear(); }
    bool is_playing() const { return playing_; }
    // Live particles or emission left.
    bool is_alive() const { return playing_ || !particles_.empty(); }
    void emit(int count);

    void simulate(float dt);
    const std::vector<Particle>& particles() const { return particles_; }

private:
    float random01();
    glm::vec3 random_direction();

    std::vector<Particle> particles_;
    bool playing_ = false;
    float time_ = 0, carry_ = 0;
    std::uint32_t rng_;
};

}  // namespace pf::render
