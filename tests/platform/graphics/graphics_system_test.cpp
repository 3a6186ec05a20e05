/*
 * Checks when the graphics system asks a renderer to prepare the materials of a scene. The
 * renderer used here passes drawing on to a null renderer and notes each prepare call with the
 * number of frames begun so far, so the notes show whether a material came before or after a
 * frame's drawing. The fixture writes two scenes, one with three boxes and one empty, and
 * registers the system with the engine; the test then loads scenes by index, steps the engine and
 * reads the notes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/test_world_fixture.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/graphics/graphics_system.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/render/material.h"
#include "platform/render/null_renderer.h"

namespace pf {
namespace {

// Draws nothing; notes which materials it was asked to prepare and whether a frame had begun.
class PreparingRenderer final : public render::Renderer {
public:
    bool is_null() const override { return true; }
    // Counts a frame as soon as it begins, so anything prepared during or after the first frame is
    // noted with at least 1.
    void begin_frame(int width, int height) override {
        inner_.begin_frame(width, height), ++frames;
    }
    void set_lighting(const render::Lighting& l) override { inner_.set_lighting(l); }
    void submit(const render::DrawItem& item) override { inner_.submit(item); }
    void submit(const render::LineRenderer& line) override { inner_.submit(line); }
    void submit(const render::ParticleEffect& effect) override { inner_.submit(effect); }
    void render_camera(const render::Camera& camera) override { inner_.render_camera(camera); }
    void draw_quad(const render::Quad2D& quad) override { inner_.draw_quad(quad); }
    void draw_triangles(std::span<const render::Vertex2D> v, unsigned texture,
                        const std::optional<render::PixelRect>& scissor) override {
        inner_.draw_triangles(v, texture, scissor);
    }
    void end_frame() override { inner_.end_frame(); }
    using Renderer::create_texture;
    // Overriding one overload would hide the base class's others of the same name; the using
    // declaration above keeps them callable through this type.
    std::shared_ptr<render::Texture> create_texture(int w, int h, const std::uint8_t* rgba,
                                                    bool smooth) override {
        return inner_.create_texture(w, h, rgba, smooth);
    }
    std::shared_ptr<render::RenderTexture> create_render_texture(int w, int h) override {
        return inner_.create_render_texture(w, h);
    }
    bool read_pixels(int x, int y, int w, int h, render::Image& out,
                     const render::RenderTexture* from) override {
        return inner_.read_pixels(x, y, w, h, out, from);
    }
    bool save_png(const std::string& path) override { return inner_.save_png(path); }
    // Notes the shader name and is not passed on to inner_. Repeated calls for one material are
    // all kept, so the length of the list shows duplicates.
    bool prepare(const render::Material& m) override {
        prepared.push_back({m.shader(), frames});
        return true;
    }

    struct Call {
        std::string shader;
        // Number of begin_frame calls made before this prepare; 0 means no frame had begun.
        int framesBefore;
    };
    std::vector<Call> prepared;
    int frames = 0;

private:
    render::NullRenderer inner_;
};

class GraphicsSystemTest : public testing::EngineTest {
protected:
    // The files must be in place before the build list is read. Its order gives the scene indices
    // used below: 0 is the boxes, 1 the empty scene.
    void SetUp() override {
        EngineTest::SetUp();
        files["build.json"] = R"({"scenes": ["scenes/boxes.json", "scenes/empty.json"]})";
        // Three renderers on the shared default material (the test gives C one of its own).
        files["scenes/boxes.json"] = R"({"objects": [
            {"name": "A", "components": [{"type": "MeshFilter", "mesh": "box"}, {"type": "MeshRenderer"}]},
            {"name": "B", "components": [{"type": "MeshFilter", "mesh": "box"}, {"type": "MeshRenderer"}]},
            {"name": "C", "components": [{"type": "MeshFilter", "mesh": "box"}, {"type": "MeshRenderer"}]}]})";
        files["scenes/empty.json"] = R"({"objects": []})";
        LoadContext ctx("build.json");
        ASSERT_TRUE(engine->scenes().read_build_list(ctx));
        graphics = std::make_unique<GraphicsSystem>(world(), renderer, nullptr);
        engine->add_system(graphics.get());
    }
    // The engine was given a bare pointer, so the system is taken out of it before being
    // destroyed, and both happen before the base fixture ends.
    void TearDown() override {
        engine->remove_system(graphics.get());
        graphics.reset();
        EngineTest::TearDown();
    }
    // Declared before graphics so that it is destroyed after it, since the system draws into it.
    PreparingRenderer renderer;
    std::unique_ptr<GraphicsSystem> graphics;
};

TEST_F(GraphicsSystemTest, EachMaterialOfALoadedSceneIsPreparedOnceBeforeItsFirstFrame) {
    // The first scene is built directly, outside a frame: it is announced as the next begins.
    ASSERT_TRUE(engine->scenes().load_now(0));
    auto* own = world().find("C")->get_component<MeshRenderer>();
    auto unlit = std::make_shared<render::Material>("unlit");
    own->set_material(unlit);
    engine->step();
    // Three renderers but two materials: A and B share the default one, C has its own.
    ASSERT_EQ(renderer.prepared.size(), 2u);
    EXPECT_EQ(renderer.prepared[0].framesBefore, 0);
    EXPECT_EQ(renderer.prepared[1].framesBefore, 0);
    // Only the difference is checked, so the order in which the two are prepared stays free.
    EXPECT_NE(renderer.prepared[0].shader, renderer.prepared[1].shader);
    // Later frames prepare nothing; a scene loaded in a frame is announced at its end.
    engine->run_frames(3);
    EXPECT_EQ(renderer.prepared.size(), 2u);
    engine->scenes().load_scene(1);
    engine->step();
    EXPECT_EQ(renderer.prepared.size(), 2u);  // nothing drawn in the empty scene
    engine->scenes().load_scene(0);
    // Read before the step, which begins exactly one frame; a note made after that frame's drawing
    // therefore holds frames + 1.
    const int frames = renderer.frames;
    engine->step();
    // The reloaded C is a new object without the unlit material, so all three boxes share the
    // default again and one call is added: 2 + 1 = 3.
    ASSERT_EQ(renderer.prepared.size(), 3u);
    EXPECT_EQ(renderer.prepared[2].framesBefore, frames + 1);  // after this frame's drawing
}

}  // namespace
}  // namespace pf
