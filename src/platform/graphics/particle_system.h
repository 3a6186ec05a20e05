// A simple particle effect at its object: play, stop, start colour, burst and lifetime.
// Simulated each frame in game time. Behaviour; main thread only.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/render/particle_effect.h"

namespace pf {

class ParticleSystem : public Behaviour {
public:
    ParticleSystem();
    render::ParticleSettings settings;  // authored as "settings" (colour, burst, speeds ...)
    bool playOnAwake = false;

    void play();
    void stop(bool clear = false);
    bool is_playing() const { return effect_.is_playing(); }
    bool is_alive() const { return effect_.is_alive(); }
    void emit(int count) { effect_.emit(count); }
    int particle_count() const { return int(effect_.particles().size()); }
    void set_start_color(glm::vec4 c) { settings.start_color = c; }

    void Awake() override;
    void LateUpdate() override;
    const render::ParticleEffect& effect() const { return effect_; }

private:
    render::ParticleEffect effect_;
};

}  // namespace pf
