// One frame of 2,000 boxes in 20 materials plus 200 interface quads, on offscreen GL: the
// batched renderer against one draw call per item with every state set again (the reference).
// Run with SDL_VIDEODRIVER=offscreen when there is no display.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <cstdio>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/log/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/primitives.h"
#include "platform/window/window.h"

using namespace pf::render;

namespace {

// Both benchmarks draw this one scene. The items hold raw pointers to box and to the materials, so
// a filled Scene must stay where it is. Members are destroyed in reverse order, which releases the
// renderer while its window still exists.
struct Scene {
    std::unique_ptr<pf::Window> window;
    std::unique_ptr<GlRenderer> renderer;
    Mesh box = make_box();
    std::vector<std::unique_ptr<Material>> materials;
    std::vector<DrawItem> items;
    std::vector<Quad2D> quads;
    Camera camera;

    // Returns false as soon as the window or the renderer can't be created; either way renderer
    // stays null, and run() tests for that.
    bool open() {
        pf::log_set_quiet(true);
        pf::WindowDesc d;
        d.hidden = true;
        window = pf::Window::create(d);
        if (!window) return false;
        renderer = GlRenderer::create();
        if (!renderer) return false;
        for (int m = 0; m < 20; ++m) {
            auto mat = std::make_unique<Material>(m % 4 == 3 ? "unlit" : "lit");
            mat->set_color({float(m % 5) / 4, float(m % 3) / 2, float(m % 7) / 6, 1});
            // Materials 18 and 19 replace their palette colour with half-transparent white; 18 is
            // lit, 19 unlit (19 % 4 == 3).
            if (m >= 18) mat->set_render_queue(kQueueTransparent), mat->set_color({1, 1, 1, 0.5f});
            materials.push_back(std::move(mat));
        }
        for (int i = 0; i < 2000; ++i) {
            // A 40 x 10 x 5 grid: i = 1234 gives column 34, row 0, layer 3, so p = (14, -5, 17).
            glm::vec3 p(float(i % 40) - 20, float((i / 40) % 10) - 5, float(i / 400) * 3 + 8);
            // 7 and 20 share no factor, so neighbours in submit order differ in material (0, 7,
            // 14, 1, ...) and each material gets 100 boxes.
            items.push_back({&box, materials[std::size_t(i * 7 % 20)].get(),
                             glm::scale(glm::translate(glm::mat4(1), p), glm::vec3(0.6f))});
        }
        for (int q = 0; q < 200; ++q)
            quads.push_back(
                make_quad_2d({float(q % 20) * 27, float(q / 20) * 40, 24, 36}, {1, 1, 1, 0.8f}));
        camera.position = {0, 0, -60};  // every box in view
        camera.pixel_rect = {0, 0, float(window->width()), float(window->height())};
        return true;
    }

    void frame() {
        renderer->begin_frame(window->width(), window->height());
        for (const auto& it : items) renderer->submit(it);
        renderer->render_camera(camera);
        for (const auto& q : quads) renderer->draw_quad(q);
        renderer->end_frame();
        glFinish();  // count the GPU's work too
    }
};

// open() runs once, on the first call, and its result is kept; a failure is not retried.
Scene& scene() {
    static Scene s;
    static bool ok = s.open();
    if (!ok) std::fprintf(stderr, "bench_render: no GL window (set SDL_VIDEODRIVER=offscreen)\n");
    return s;
}

void run(benchmark::State& state, bool batching) {
    Scene& s = scene();
    if (!s.renderer) {
        state.SkipWithError("no GL");
        return;
    }
    // The renderer is shared, so the mode left by the previous benchmark must be overwritten.
    s.renderer->set_batching(batching);
    s.frame();  // uploads and shader builds happen outside the timing
    for (auto _ : state) s.frame();
    state.counters["draw_calls"] = s.renderer->stats().draw_calls;
    state.counters["items_drawn"] = s.renderer->stats().items_drawn;
}

void NaiveFrame(benchmark::State& state) {
    run(state, false);
}
void BatchedFrame(benchmark::State& state) {
    run(state, true);
}

}  // namespace

BENCHMARK(NaiveFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BatchedFrame)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
