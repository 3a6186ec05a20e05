/*
 * Keeps a set of particle emitters on random points of a moving target. play() creates the
 * emitters if needed and starts them once a target exists; Update() then moves them each frame
 * until the duration ends, the target disappears or stop() is called. playing_ means the effect is
 * wanted, emitting_ that the emitters were really started, so an effect can play while it still
 * waits for a target.
 */
#include "platform/fx/mesh_effect.h"

#include <algorithm>

#include "platform/content/type_registry.h"
#include "platform/core/euler.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/particle_system.h"
#include "platform/render/mesh.h"
#include "platform/time/time.h"

namespace pf::fx {

void MeshEffect::Awake() {
    ensure_emitters();
    if (playOnAwake) play();
}

void MeshEffect::set_target(Object* o) {
    target = o;
    // Clearing the target also clears this flag and stops the effect, so a later target needs a
    // new play().
    had_target_ = o != nullptr;
    if (!o) {
        stop();
    } else if (playing_) {
        start_emitters();
        follow();
    }
}

void MeshEffect::ensure_emitters() {
    // The emitters are made once; changing emitterCount afterwards has no effect.
    if (!emitters_.empty()) return;
    // At least one emitter is made, which keeps the division in start_emitters() valid.
    const int n = std::clamp(emitterCount, 1, 64);
    for (int i = 0; i < n; ++i) {
        Object* e = object().world().create_object("Flame Emitter", &object());
        e->set_layer(object().layer());
        emitters_.emplace_back(e->add_component<ParticleSystem>());
    }
}

void MeshEffect::play() {
    ensure_emitters();
    playing_ = true;
    time_ = 0;
    if (target) {
        had_target_ = true;
        start_emitters();
        follow();  // onto the target before the first emission
    }
}

void MeshEffect::start_emitters() {
    // Settings are copied only on a fresh start. Changes to rate or color while emitting wait for
    // stop() and another start.
    if (emitting_) return;
    emitting_ = true;
    // The rate is for the whole target: 60 over 6 emitters is 10 each.
    const float per_emitter = std::max(rate, 0.0f) / float(emitters_.size());
    for (auto& ref : emitters_) {
        ParticleSystem* ps = ref.get();
        if (!ps) continue;
        render::ParticleSettings& s = ps->settings;
        s.start_color = color;
        s.burst_count = 0;
        s.rate = per_emitter;
        s.looping = true;
        s.duration = 1;
        s.lifetime = lifetime;
        s.speed = speed;
        s.size = size;
        s.gravity = -rise;
        s.spread_degrees = spreadDegrees;
        s.fade_out = true;
        // Emitters shoot along their forward axis: pitch it straight up.
        ps->transform().set_rotation(angle_axis(-90, {1, 0, 0}));
        ps->play();
    }
}

void MeshEffect::stop() {
    playing_ = false;
    emitting_ = false;
    for (auto& ref : emitters_)
        if (ParticleSystem* ps = ref.get()) ps->stop();
}

bool MeshEffect::is_alive() const {
    if (playing_) return true;
    for (const auto& ref : emitters_)
        if (ParticleSystem* ps = ref.get(); ps && ps->is_alive()) return true;
    return false;
}

glm::vec3 MeshEffect::sample_point(Object& t) const {
    if (auto* ren = t.get_component_in_children<MeshRenderer>()) {
        if (render::Mesh* mesh = ren->draw_mesh(); mesh && mesh->vertex_count() > 0) {
            // Picks a vertex, not a point on the surface, so finely modelled parts draw more
            // flames.
            const glm::vec3 local =
                mesh->position(size_t(Random::range(0, int(mesh->vertex_count()))));
            return glm::vec3(ren->transform().local_to_world() * glm::vec4(local, 1));
        }
    }
    return t.transform().position();
}

void MeshEffect::follow() {
    Object* t = target.get();
    if (!t) return;
    // Refilled only for emitters that still exist, so an index here need not match emitters().
    last_points_.clear();
    for (auto& ref : emitters_) {
        ParticleSystem* ps = ref.get();
        if (!ps) continue;
        const glm::vec3 p = sample_point(*t);
        ps->transform().set_position(p);
        last_points_.push_back(p);
    }
}

void MeshEffect::Update() {
    if (playing_) {
        Object* t = target.get();
        if (!t) {
            if (had_target_) stop();  // the followed body is gone; without one yet, wait for it
        } else if (duration > 0 && (time_ += Time::delta_time()) >= duration) {
            stop();
        } else {
            start_emitters();
            follow();
        }
    }
    // Checked after the block above, so an effect that stops this frame with no particles left
    // goes at once.
    if (!playing_ && destroyWhenDone && !is_alive()) object().world().destroy(&object());
}

namespace {
const ComponentRegistrar<MeshEffect> effect_type("MeshEffect", [](TypeBuilder<MeshEffect>& t) {
    t.field("target", &MeshEffect::target)
        .field("emitterCount", &MeshEffect::emitterCount)
        .field("rate", &MeshEffect::rate)
        .field("lifetime", &MeshEffect::lifetime)
        .field("speed", &MeshEffect::speed)
        .field("size", &MeshEffect::size)
        .field("spreadDegrees", &MeshEffect::spreadDegrees)
        .field("rise", &MeshEffect::rise)
        .field("color", &MeshEffect::color)
        .field("duration", &MeshEffect::duration)
        .field("playOnAwake", &MeshEffect::playOnAwake)
        .field("destroyWhenDone", &MeshEffect::destroyWhenDone)
        .operation("Play", &MeshEffect::play)
        .operation("Stop", &MeshEffect::stop);
});
}  // namespace

}  // namespace pf::fx
