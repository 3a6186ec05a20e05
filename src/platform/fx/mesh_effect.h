// Flames (or any particles) over a followed object: while playing, a few particle emitters are
// moved each frame to random points of the target's mesh (its first mesh renderer, at or below
// the target) or, without a mesh, to the target's position, so the stream covers the body as
// it moves. Behaviour; main thread only. Metres, seconds.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pf {
class Object;
class ParticleSystem;
}  // namespace pf

namespace pf::fx {

class MeshEffect : public Behaviour {
public:
    Ref<Object> target;
    int emitterCount = 6;
    float rate = 60;        // particles per second over the whole target
    float lifetime = 0.6f;  // of each particle
    float speed = 1.2f;     // metres per second, upwards in a cone
    float size = 0.25f;
    float spreadDegrees = 25;
    float rise = 0.3f;  // upward acceleration in multiples of gravity
    glm::vec4 color{1, 0.55f, 0.1f, 1};
    float duration = 0;  // seconds of emission; 0 until stopped
    bool playOnAwake = true;
    bool destroyWhenDone = false;  // the effect's object goes once stopped and its particles died

    // Follows `object` from now on (null stops the effect). Playing without a target waits for
    // one, so an effect made with playOnAwake starts once it is pointed at a body.
    void set_target(Object* object);
    void play();
    void stop();
    bool is_playing() const { return playing_; }
    bool is_alive() const;  // playing or particles still alive
    const std::vector<Ref<ParticleSystem>>& emitters() const { return emitters_; }
    // The world points the emitters were moved to this frame.
    const std::vector<glm::vec3>& last_points() const { return last_points_; }

    void Awake() override;
    void Update() override;

private:
    void ensure_emitters();
    void follow();
    void start_emitters();
    glm::vec3 sample_point(Object& target) const;

    std::vector<Ref<ParticleSystem>> emitters_;
    std::vector<glm::vec3> last_points_;
    bool playing_ = false;
    bool emitting_ = false;
    bool had_target_ = false;
    float time_ = 0;
};

}  // namespace pf::fx
