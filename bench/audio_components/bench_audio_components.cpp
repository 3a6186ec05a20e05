// What the audio components add to a frame: placing and re-applying every AudioSource that plays
// (AudioEngineSystem::render) against the mix update alone over the same sources.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/audio/audio_engine_system.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/time/time.h"

namespace {

pf::audio::ClipPtr long_clip() {
    return pf::audio::make_clip("hum", 1, pf::audio::kClipRate,
                                std::vector<float>(pf::audio::kClipRate, 0.0f));
}

// `n` looping, fully placed sources on objects of a headless engine.
struct Scene {
    explicit Scene(int n) : engine(std::make_unique<pf::Engine>()) {
        audio = std::make_unique<pf::AudioEngineSystem>(*engine);
        auto clip = long_clip();
        for (int i = 0; i < n; ++i) {
            pf::Object* o = engine->world().create_object("Emitter");
            o->transform().set_position({float(i % 10), 0.0f, float(i / 10)});
            auto* s = o->add_component<pf::AudioSource>();
            s->set_clip(clip);
            s->loop = true;
            s->spatial_blend = 1.0f;
            s->play();
        }
    }
    ~Scene() {
        audio.reset();
        engine.reset();
    }
    std::unique_ptr<pf::Engine> engine;
    std::unique_ptr<pf::AudioEngineSystem> audio;
};

void ReferenceMixUpdate(benchmark::State& state) {
    Scene scene(int(state.range(0)));
    // The same real time the frame passes (none has passed here).
    for (auto _ : state) scene.audio->audio().update(pf::Time::unscaled_delta_time());
}
BENCHMARK(ReferenceMixUpdate)->Arg(16)->Arg(256);

void ComponentFrame(benchmark::State& state) {
    Scene scene(int(state.range(0)));
    for (auto _ : state) scene.audio->render();
}
BENCHMARK(ComponentFrame)->Arg(16)->Arg(256);

}  // namespace

BENCHMARK_MAIN();
