// Animator components in the engine frame against the bare evaluator doing the same sampling.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/content/content_files.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace {

// Both benchmarks take the same controller from make_controller and move 200 animators per
// iteration, so their times can be divided directly. The evaluator loop hands each AnimatorState a
// fixed time step and reads the poses back. The engine loop steps a world of small object trees
// whose names match the clip's track paths.
constexpr int kAnimators = 200;

// Paths are relative to the object that carries the Animator, so "Body/Arm.L" is a grandchild of
// "Hero" below. Renaming either side breaks the match.
constexpr const char* kClip = R"({"name": "idle", "length": 1, "loop": true, "tracks": [
  {"path": "Body", "position": [{"time": 0, "value": [0, 1, 0]}, {"time": 1, "value": [0, 2, 0]}]},
  {"path": "Body/Arm.L", "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 90]}]},
  {"path": "Body/Arm.R", "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, -90]}]}]})";
constexpr const char* kController =
    R"({"name": "c", "layers": [{"name": "Base", "states": [{"name": "Idle", "clip": "idle"}]}]})";

// The clip goes into the library first because the controller text names it ("idle") and is parsed
// with that library's lookup. Both results are dereferenced directly, so edited texts must still
// parse.
std::shared_ptr<const pf::anim::Controller> make_controller() {
    pf::anim::ClipLibrary clips;
    clips.add(*pf::anim::parse_clip_text(kClip, "bench").value);
    return std::make_shared<const pf::anim::Controller>(
        *pf::anim::parse_controller_text(kController, "bench", clips.lookup()).value);
}

// Reference: the evaluator alone advancing and blending the same poses.
void BM_EvaluatorOnly(benchmark::State& state) {
    auto controller = make_controller();
    std::vector<pf::anim::AnimatorState> animators(kAnimators);
    for (auto& a : animators) a.set_controller(controller);
    for (auto _ : state)
        for (auto& a : animators) benchmark::DoNotOptimize(a.advance(1.0f / 60).poses.data());
}
BENCHMARK(BM_EvaluatorOnly);

// Engine frames with the same number of Animator components writing their poses to parts.
void BM_EngineFrameWithAnimators(benchmark::State& state) {
    pf::log_set_quiet(true);
    // Answers each content request with an error, so no disk reads enter the timings.
    pf::set_content_reader([](const std::string&, std::string& e) -> std::optional<std::string> {
        e = "none";
        return std::nullopt;
    });
    pf::Engine engine;
    pf::AnimationSystem system;
    engine.add_system(&system);
    auto controller = make_controller();
    for (int i = 0; i < kAnimators; ++i) {
        // Four objects per animator, 800 in all.
        pf::Object* o = engine.world().create_object("Hero");
        pf::Object* body = engine.world().create_object("Body", o);
        engine.world().create_object("Arm.L", body);
        engine.world().create_object("Arm.R", body);
        o->add_component<pf::Animator>()->set_controller(controller);
    }
    for (auto _ : state) engine.step();
    // The system is a local that dies before the engine, so it is detached first.
    engine.remove_system(&system);
}
BENCHMARK(BM_EngineFrameWithAnimators);

}  // namespace

BENCHMARK_MAIN();
