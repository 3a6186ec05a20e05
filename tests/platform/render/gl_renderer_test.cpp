// Real GL through SDL's offscreen driver (EGL, no display): what reaches the pixels.
#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <stb_image.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstdio>
#include <filesystem>

#include "platform/log/log.h"
#include "platform/render/gl_program.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/line_renderer.h"
#include "platform/render/null_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/primitives.h"
#include "platform/render/text_rasterizer.h"
#include "platform/window/window.h"
#include "voxel_box.h"

using namespace pf::render;

namespace {

// The window, the frame and the camera's pixel rect all share this size. The aspect ratio is
// therefore 1 and the view centre falls on pixel (64, 64).
constexpr int kSize = 128;

// Fixture that shares one hidden window and one GL renderer among all its tests, while the camera
// and the two meshes are built afresh for each test. Renderer state such as lighting therefore
// carries over from test to test, and a test that changes it has to put it back unless SetUp does.
class GlRender : public testing::Test {
protected:
    static void SetUpTestSuite() {
        pf::WindowDesc d;
        d.width = kSize;
        d.height = kSize;
        d.hidden = true;
        std::string error;
        // The static pointers take over ownership here, and TearDownTestSuite deletes them. The
        // window comes first because the renderer needs its GL context.
        window_ = pf::Window::create(d, &error).release();
        ASSERT_NE(window_, nullptr) << error;
        renderer_ = GlRenderer::create({}, &error).release();
        ASSERT_NE(renderer_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        // Reverse order of creation: the renderer goes while the window and its context still
        // exist.
        delete renderer_;
        delete window_;
        renderer_ = nullptr;
        window_ = nullptr;
    }
    void SetUp() override {
        // A failed ASSERT during suite setup leaves this pointer null. Failing here keeps the test
        // body from running and dereferencing it.
        ASSERT_NE(renderer_, nullptr);
        cam.position = {0, 0, -5};
        cam.pixel_rect = {0, 0, kSize, kSize};
        cam.background = {0, 0, 0, 1};
        // One test turns batching off and does not turn it on again, so each test starts by
        // restoring it.
        renderer_->set_batching(true);
    }

    GlRenderer& r() { return *renderer_; }
    // Pixel at (x, y) counted from the bottom left, as the game counts them.
    glm::ivec4 pixel(int x, int y, const RenderTexture* from = nullptr) {
        Image img;
        EXPECT_TRUE(r().read_pixels(x, y, 1, 1, img, from));
        // No real pixel holds -1, so a failed read cannot be mistaken for an expected colour.
        if (img.empty()) return glm::ivec4(-1);
        const auto* p = img.pixel(0, 0);
        return {p[0], p[1], p[2], p[3]};
    }
    // Draws one complete frame with the fixture's camera. The items hold pointers to meshes and
    // materials, so those must outlive the call.
    void frame(const std::vector<DrawItem>& items) {
        r().begin_frame(kSize, kSize);
        for (const auto& it : items) r().submit(it);
        r().render_camera(cam);
        r().end_frame();
    }
    // Scales around the object's own origin first and then moves it, so the position is not
    // scaled.
    static glm::mat4 at(glm::vec3 p, glm::vec3 scale = glm::vec3(1)) {
        return glm::scale(glm::translate(glm::mat4(1), p), scale);
    }

    static pf::Window* window_;
    static GlRenderer* renderer_;
    Camera cam;
    Mesh box = make_box();
    Mesh quad = make_quad();
};

pf::Window* GlRender::window_ = nullptr;
GlRenderer* GlRender::renderer_ = nullptr;

}  // namespace

TEST_F(GlRender, RedBoxInFrontShowsRedAtTheCentre) {
    Material red("lit");
    red.set_color({1, 0, 0, 1});
    // The item leaves out the trailing fields, so the box gets the default layer, which the
    // camera's default mask shows.
    frame({{&box, &red, at({0, 0, 0})}});
    auto c = pixel(kSize / 2, kSize / 2);
    // Lighting decides how bright the red gets, so only a loose lower bound is checked here. The
    // background has no shading and can be compared exactly.
    EXPECT_GT(c.r, 100);
    EXPECT_LT(c.g, 10);
    EXPECT_LT(c.b, 10);
    EXPECT_EQ(pixel(2, 2), glm::ivec4(0, 0, 0, 255));  // background in the corner
    // Behind the camera nothing shows.
    frame({{&box, &red, at({0, 0, -10})}});
    EXPECT_EQ(pixel(kSize / 2, kSize / 2), glm::ivec4(0, 0, 0, 255));
}

TEST_F(GlRender, OffCentreObjectsLandWhereWorldToScreenSays) {
    Material white("unlit");
    glm::vec3 p{1.2f, -0.8f, 2};
    // The point is 7 units ahead, where the 60 degree view reaches tan(30) * 7 = 4.04 units to
    // each side. That puts it at x = 64 + 1.2 / 4.04 * 64 = 83 and y = 64 - 0.8 / 4.04 * 64 = 51.
    // The mirrored pixel is (45, 77).
    glm::vec3 s = cam.world_to_screen(p);
    frame({{&box, &white, at(p, glm::vec3(0.2f))}});
    EXPECT_GT(pixel(int(s.x), int(s.y)).g, 200);
    // The point mirrored across the centre stays dark: no flip of either axis.
    EXPECT_LT(pixel(kSize - int(s.x), kSize - int(s.y)).g, 10);
}

TEST_F(GlRender, TransparentDrawsAfterOpaqueAndBackToFront) {
    Material green("unlit"), glass("unlit"), red_glass("unlit"), blue_glass("unlit");
    green.set_color({0, 1, 0, 1});
    glass.set_color({0, 0, 1, 0.5f});
    glass.set_render_queue(kQueueTransparent);
    // The glass is submitted first and sits in front: blending must still see the green.
    frame({{&quad, &glass, at({0, 0, -1}, glm::vec3(3))}, {&box, &green, at({0, 0, 0})}});
    auto c = pixel(kSize / 2, kSize / 2);
    // Half of the blue pane over full green leaves about 255 * 0.5 = 128 in both channels. If the
    // pane were drawn first, the box could not show through it this way.
    EXPECT_NEAR(c.g, 128, 12);
    EXPECT_NEAR(c.b, 128, 12);

    // Two panes: the near red one over the far blue one, whatever the submission order.
    red_glass.set_color({1, 0, 0, 0.5f});
    red_glass.set_render_queue(kQueueTransparent);
    blue_glass.set_color({0, 0, 1, 0.5f});
    blue_glass.set_render_queue(kQueueTransparent);
    frame({{&quad, &red_glass, at({0, 0, -2}, glm::vec3(3))},
           {&quad, &blue_glass, at({0, 0, -1}, glm::vec3(3))}});
    c = pixel(kSize / 2, kSize / 2);
    // The far pane leaves blue at 128 over black, and the near one then halves it to 64 while
    // adding red at 128. Drawn in submission order the two values would be swapped.
    EXPECT_NEAR(c.r, 128, 12);  // the nearer pane on top
    EXPECT_NEAR(c.b, 64, 12);
    // Transparent behind an opaque box stays hidden (depth test).
    frame({{&quad, &red_glass, at({0, 0, 2}, glm::vec3(3))}, {&box, &green, at({0, 0, 0})}});
    c = pixel(kSize / 2, kSize / 2);
    EXPECT_LT(c.r, 10);
    EXPECT_GT(c.g, 240);
}

TEST_F(GlRender, EqualMaterialAndMeshShareOneCallWithTheSamePicture) {
    Material a("lit"), b("lit");
    a.set_color({1, 0.5f, 0, 1});
    b.set_color({0, 0.5f, 1, 1});
    std::vector<DrawItem> items;
    // Forty boxes in an 8 by 5 grid at three depths. The two materials alternate from item to
    // item, so the renderer has to regroup the items to reach one call per material.
    for (int i = 0; i < 40; ++i)
        items.push_back({&box, i % 2 ? &a : &b,
                         at({float(i % 8) * 0.6f - 2.1f, float(i / 8) * 0.6f - 1.2f, float(i % 3)},
                            glm::vec3(0.4f))});
    frame(items);
    EXPECT_EQ(r().stats().draw_calls, 2);
    EXPECT_EQ(r().stats().items_drawn, 40);
    Image batched, naive;
    ASSERT_TRUE(r().read_pixels(0, 0, kSize, kSize, batched, nullptr));
    // The same items are drawn again with a call for each one, and the two pictures must match
    // byte for byte.
    r().set_batching(false);
    frame(items);
    EXPECT_EQ(r().stats().draw_calls, 40);
    ASSERT_TRUE(r().read_pixels(0, 0, kSize, kSize, naive, nullptr));
    EXPECT_EQ(batched.rgba, naive.rgba);
}

TEST_F(GlRender, ItemsOutsideTheViewAreSkipped) {
    Material m("unlit");
    // Far to the side, behind, beyond the far plane; a big box whose centre is off screen but
    // whose side reaches into the view is kept.
    frame({{&box, &m, at({50, 0, 5})},
           {&box, &m, at({0, 0, -20})},
           {&box, &m, at({0, 0, 2000})},
           {&box, &m, at({0, 0, 0})},
           {&box, &m, at({6, 0, 5}, glm::vec3(6))}});
    // The box at the origin and the big one remain. The big box is 10 units ahead, where the view
    // reaches 5.8 to each side, so a test of its centre at x = 6 alone would drop it.
    EXPECT_EQ(r().stats().items_submitted, 5);
    EXPECT_EQ(r().stats().items_drawn, 2);
}

TEST_F(GlRender, MaterialsDoNotLeakPropertiesIntoEachOther) {
    Material red("unlit"), plain("unlit");
    red.set_color({1, 0, 0, 1});
    // Same shader, drawn after the red one: it must come out white, not red.
    frame({{&box, &red, at({-1.5f, 0, 0})}, {&box, &plain, at({1.5f, 0, 0})}});
    glm::vec3 s = cam.world_to_screen({1.5f, 0, 0});
    EXPECT_EQ(pixel(int(s.x), int(s.y)), glm::ivec4(255, 255, 255, 255));
    // Changing a property between frames shows at once.
    plain.set_color({0, 0, 1, 1});
    // This is the same Material object as in the frame before, so the renderer must not go on
    // using the colour it had then.
    frame({{&box, &plain, at({1.5f, 0, 0})}});
    EXPECT_EQ(pixel(int(s.x), int(s.y)), glm::ivec4(0, 0, 255, 255));
}

TEST_F(GlRender, KeywordsSelectShaderVariants) {
    Material cut("unlit");
    // The material stays in the opaque queue, so an alpha of 0.2 is not blended and the first
    // frame shows the box as solid white. With the keyword on, 0.2 is below the cut-off of one
    // half and every pixel of the box is dropped.
    cut.set_color({1, 1, 1, 0.2f});
    frame({{&box, &cut, at({0, 0, 0})}});
    EXPECT_GT(pixel(kSize / 2, kSize / 2).r, 200);
    cut.enable_keyword("_ALPHATEST_ON");  // alpha below one half is cut away
    frame({{&box, &cut, at({0, 0, 0})}});
    EXPECT_EQ(pixel(kSize / 2, kSize / 2), glm::ivec4(0, 0, 0, 255));
}

TEST_F(GlRender, CullingMaskAndRenderTexture) {
    Material red("unlit");
    red.set_color({1, 0, 0, 1});
    auto rt = r().create_render_texture(32, 32);
    ASSERT_TRUE(rt);
    EXPECT_NE(rt->texture_id(), 0u);
    // The copy is taken before the culling mask below is changed, so the texture's camera still
    // sees layer 3 and the screen's camera does not.
    Camera into = cam;
    into.target = rt;
    // The pixel rect has to fit the 32 by 32 target, since the copied one covers the whole window.
    into.pixel_rect = {0, 0, 32, 32};
    into.background = {0, 0, 1, 1};
    cam.culling_mask = ~(1u << 3);
    r().begin_frame(kSize, kSize);
    r().submit(DrawItem{&box, &red, at({0, 0, 0}), -1, 3});
    // The texture is filled before the quad that shows it is drawn, all within the same frame.
    r().render_camera(into);
    r().render_camera(cam);
    // The texture shows on screen like any other (a raw image).
    r().draw_quad(make_quad_2d({0, 0, 32, 32}, glm::vec4(1), rt->texture_id()));
    r().end_frame();
    EXPECT_EQ(pixel(16, 16, rt.get()), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(pixel(1, 1, rt.get()), glm::ivec4(0, 0, 255, 255));
    EXPECT_EQ(pixel(kSize / 2, kSize / 2), glm::ivec4(0, 0, 0, 255));  // layer 3 hidden here
    // The quad covers the window's bottom-left 32 by 32 pixels, one pixel for each texel, so the
    // same coordinates give the same colours on screen as in the texture.
    EXPECT_EQ(pixel(16, 16), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(pixel(1, 1), glm::ivec4(0, 0, 255, 255));
}

TEST_F(GlRender, InterfaceQuadsInPixelsWithScissorAndOrder) {
    r().begin_frame(kSize, kSize);
    r().render_camera(cam);
    r().draw_quad(make_quad_2d({10, 10, 20, 20}, {1, 0, 0, 1}));
    r().draw_quad(make_quad_2d({20, 20, 20, 20}, {0, 1, 0, 1}));  // later: on top
    Quad2D clipped = make_quad_2d({0, 60, kSize, 60}, {0, 0, 1, 1});
    // The blue quad spans the full width from y = 60 to y = 120, and the scissor keeps only x
    // below 40. Pixel (20, 80) therefore stays blue and (100, 80) shows the background.
    clipped.scissor = PixelRect{0, 60, 40, 60};
    r().draw_quad(clipped);
    std::vector<std::uint8_t> checker = {255, 255, 255, 255, 0,   0,   0,   255,  // top row
                                         0,   0,   0,   255, 255, 255, 255, 255};
    auto tex = r().create_texture(2, 2, checker.data(), false);
    r().draw_quad(make_quad_2d({100, 0, 20, 20}, glm::vec4(1), tex->id()));
    r().end_frame();
    EXPECT_EQ(pixel(12, 12), glm::ivec4(255, 0, 0, 255));  // bottom-left origin
    // Pixel (25, 25) lies inside both the red quad (10 to 30) and the green one (20 to 40), so it
    // shows which was drawn last.
    EXPECT_EQ(pixel(25, 25), glm::ivec4(0, 255, 0, 255));
    EXPECT_EQ(pixel(20, 80), glm::ivec4(0, 0, 255, 255));
    EXPECT_EQ(pixel(100, 80), glm::ivec4(0, 0, 0, 255));  // clipped away
    // The image's top-left texel is at the quad's top left.
    EXPECT_EQ(pixel(102, 18), glm::ivec4(255, 255, 255, 255));
    // Each texel covers 10 by 10 pixels of the quad. Height 2 therefore falls in the lower row,
    // whose left texel is black, and height 18 in the upper row, whose left texel is white.
    EXPECT_EQ(pixel(102, 2), glm::ivec4(0, 0, 0, 255));
}

TEST_F(GlRender, TextFromDejaVuBecomesATexture) {
    TextRasterizer text;
    ASSERT_TRUE(text.ok());
    Image img = text.render("LEVEL 12", 24, true, {1, 1, 0, 1});
    ASSERT_FALSE(img.empty());
    // Measuring and rendering must agree exactly, or a layout made from the measured size would
    // not fit the image.
    EXPECT_EQ(glm::ivec2(img.width, img.height), text.measure("LEVEL 12", 24, true));
    int opaque = 0;
    // Walks the RGBA bytes four at a time and looks only at texels with an alpha above 200, so the
    // soft edges of the glyphs play no part.
    for (std::size_t i = 0; i < img.rgba.size(); i += 4)
        if (img.rgba[i + 3] > 200) {
            ++opaque;
            EXPECT_EQ(img.rgba[i + 2], 0);  // yellow
        }
    EXPECT_GT(opaque, 20);
    EXPECT_GT(text.measure("LEVEL 12", 24, true).x, text.measure("LEVEL", 24, true).x);
    EXPECT_TRUE(text.render("", 24).empty());
    auto tex = r().create_texture(img);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), img.width);
}

TEST_F(GlRender, LinesAndParticlesAreDrawn) {
    LineRenderer line;
    line.set_positions({{-3, 0, 0}, {3, 0, 0}});
    line.width = 0.3f;
    line.color = {1, 1, 0, 1};
    ParticleEffect fx;
    fx.position = {0, 1.5f, 0};
    fx.settings.speed = 0;
    fx.settings.gravity = 0;
    fx.settings.size = 1;
    fx.settings.start_color = {0, 1, 1, 1};
    fx.settings.burst_count = 3;
    // The effect is never simulated, so the particles are drawn as the burst left them, at the
    // emitter's position and before any fading.
    fx.play();
    r().begin_frame(kSize, kSize);
    r().submit(line);
    r().submit(fx);
    r().render_camera(cam);
    r().end_frame();
    // One call for the line and one for the effect, although the effect holds three particles.
    EXPECT_EQ(r().stats().draw_calls, 2);
    // The line runs along x through the origin, which the camera sees at the centre.
    auto c = pixel(kSize / 2, kSize / 2);
    EXPECT_GT(c.r, 240);
    EXPECT_GT(c.g, 240);
    glm::vec3 s = cam.world_to_screen(fx.position);
    auto p = pixel(int(s.x), int(s.y));
    EXPECT_GT(p.g, 200);
    EXPECT_GT(p.b, 200);
    EXPECT_LT(p.r, 10);
}

TEST_F(GlRender, TheNullRendererCountsTheTrianglesThisOneDraws) {
    Material m("unlit");
    LineRenderer line;
    line.set_positions({{-3, 0, 0}, {0, 1, 0}, {3, 0, 0}});
    line.width = 0.3f;
    LineRenderer hidden = line;
    hidden.layer = 5;
    ParticleEffect fx;
    fx.settings.speed = 0;
    fx.settings.burst_count = 4;
    fx.play();
    cam.culling_mask = ~(1u << 5);
    NullRenderer null;
    // Both renderers get the same calls through the shared interface, in the same order, so any
    // difference in the counts comes from the renderers themselves.
    for (Renderer* each : std::initializer_list<Renderer*>{&r(), &null}) {
        each->begin_frame(kSize, kSize);
        each->submit(DrawItem{&box, &m, at({0, 0, 0})});
        each->submit(line);
        each->submit(hidden);
        each->submit(fx);
        each->render_camera(cam);
        each->end_frame();
    }
    // The box has 12 triangles, the line two segments of 2, and the effect four quads of 2, which
    // makes 24. The hidden line is on layer 5, which the mask leaves out.
    EXPECT_EQ(r().stats().triangles, 12 + 4 + 8);
    EXPECT_EQ(null.stats().triangles, r().stats().triangles);
}

TEST_F(GlRender, VoxelVerticesDrawTheSamePictureAsTheirFullArrays) {
    // Two boxes turned to show three faces each, lit and unlit; the second needs more quads
    // than the first, so its draw has many more instances.
    const auto small = voxel_box::quads({0, 0, 0}, {2, 2, 2});
    auto large = small;
    // Adds 39 more copies of the same box at the same place. The large mesh has 40 times the
    // quads, yet it covers the same pixels as a single box.
    for (int k = 1; k < 40; ++k) {
        const auto more = voxel_box::quads({0, 0, 0}, {2, 2, 2});
        large.insert(large.end(), more.begin(), more.end());
    }
    Mesh v1 = voxel_box::voxel_mesh(small), f1 = voxel_box::full_mesh(small);
    Mesh v2 = voxel_box::voxel_mesh(large), f2 = voxel_box::full_mesh(large);
    const glm::mat4 turn = glm::rotate(glm::rotate(glm::mat4(1), 0.6f, {0, 1, 0}), 0.5f, {1, 0, 0});
    // The mesh is turned first, then shrunk, then moved to its side of the view, so the two
    // objects do not overlap.
    const glm::mat4 left = at({-1.2f, 0, 0}, glm::vec3(0.6f)) * turn;
    const glm::mat4 right = at({1.2f, 0, 0}, glm::vec3(0.6f)) * turn;
    Lighting light;
    light.sun.direction = {0.4f, -0.8f, 0.6f};
    r().set_lighting(light);
    NullRenderer null;
    for (const char* shader : {"lit", "unlit"}) {
        Material m(shader);
        m.set_color({0.9f, 0.8f, 0.7f, 1});
        std::vector<Image> shots;
        // The first pass draws both voxel meshes and the second their full-array twins, so
        // shots[0] and shots[1] are the two pictures to compare.
        for (auto [a, b] : {std::pair{&v1, &v2}, std::pair{&f1, &f2}}) {
            frame({{a, &m, left}, {b, &m, right}});
            Image img;
            ASSERT_TRUE(r().read_pixels(0, 0, kSize, kSize, img, nullptr));
            shots.push_back(img);
            null.begin_frame(kSize, kSize);
            null.submit(DrawItem{a, &m, left});
            null.submit(DrawItem{b, &m, right});
            null.render_camera(cam);
            // Checked for each layout, because the null renderer has to count a voxel mesh's
            // triangles as the GL renderer does.
            EXPECT_EQ(null.stats().triangles, r().stats().triangles);
        }
        // One small box and 40 copies make 41 boxes of 12 triangles each, 492 in all.
        EXPECT_EQ(r().stats().triangles, 12 * 41);
        int lit = 0;
        // Counts the pixels with any red. Without this check two blank pictures would compare
        // equal and the test would pass.
        for (std::size_t i = 0; i < shots[0].rgba.size(); i += 4) lit += shots[0].rgba[i] > 0;
        EXPECT_GT(lit, 500) << shader;
        EXPECT_TRUE(shots[0].rgba == shots[1].rgba) << shader;
    }
    // The renderer is shared by the whole suite, so the default lighting is put back for the tests
    // that follow.
    r().set_lighting({});
}

TEST_F(GlRender, VoxelMeshesSharedByObjectsOrRelaidDrawTheSamePicture) {
    // One voxel mesh under two objects (a draw each: the instances are its quads), and a mesh
    // that changes between the voxel layout and the full arrays, draw what the full arrays draw.
    const auto quads = voxel_box::quads({0, 0, 0}, {2, 2, 2});
    const Mesh voxels = voxel_box::voxel_mesh(quads), full = voxel_box::full_mesh(quads);
    const glm::mat4 turn = glm::rotate(glm::rotate(glm::mat4(1), 0.6f, {0, 1, 0}), 0.5f, {1, 0, 0});
    const glm::mat4 left = at({-1.2f, 0, 0}, glm::vec3(0.6f)) * turn;
    const glm::mat4 right = at({1.2f, 0, 0}, glm::vec3(0.6f)) * turn;
    Material m("unlit");
    Mesh changing;
    const auto shot = [&](const Mesh& layout) {
        changing = layout;  // the same mesh (uid) with new arrays
        frame({{&changing, &m, left}, {&changing, &m, right}});
        EXPECT_EQ(r().stats().items_drawn, 2);
        // Two objects of 12 triangles each, whichever layout the mesh has at the moment.
        EXPECT_EQ(r().stats().triangles, 24);
        Image img;
        EXPECT_TRUE(r().read_pixels(0, 0, kSize, kSize, img, nullptr));
        return img.rgba;
    };
    // The full arrays are drawn first and serve as the reference picture for both layouts.
    const auto expected = shot(full);
    int shown = 0;
    for (std::size_t i = 0; i < expected.size(); i += 4) shown += expected[i] > 0;
    EXPECT_GT(shown, 500);
    // Starting from the full layout, this order changes the same mesh to voxels, back to full and
    // to voxels again, so the switch is tried in both directions.
    for (const Mesh* layout : {&voxels, &full, &voxels}) EXPECT_TRUE(shot(*layout) == expected);
}

TEST_F(GlRender, PreparedMaterialsDrawVoxelMeshesWithoutCompiling) {
    // Keywords no other test uses, so every variant is new to the renderer.
    const auto quads = voxel_box::quads({0, 0, 0}, {2, 2, 2});
    Mesh voxels = voxel_box::voxel_mesh(quads), full = voxel_box::full_mesh(quads);
    for (const char* shader : {"lit", "unlit"}) {
        Material m(shader);
        m.enable_keyword("PF_PREPARE_TEST");
        // Earlier tests may already have built programs on the shared renderer, so only the
        // difference from this count means anything.
        const std::size_t before = r().programs_built();
        ASSERT_TRUE(r().prepare(m)) << shader;
        EXPECT_EQ(r().programs_built(), before + 2) << shader;  // full and voxel vertices
        frame({{&voxels, &m, at({-1, 0, 0})}, {&full, &m, at({1, 0, 0})}});
        EXPECT_EQ(r().stats().items_drawn, 2) << shader;
        // The count has not moved after drawing both layouts, so prepare had already built all
        // that the frame needed.
        EXPECT_EQ(r().programs_built(), before + 2) << shader;
    }
    // A shader without voxel vertices has one variant to build, and only once.
    Material plain("ui");
    plain.enable_keyword("PF_PREPARE_TEST");
    const std::size_t before = r().programs_built();
    ASSERT_TRUE(r().prepare(plain));
    // The second call must succeed as well, but without building anything new.
    ASSERT_TRUE(r().prepare(plain));
    EXPECT_EQ(r().programs_built(), before + 1);
}

TEST_F(GlRender, BrokenMeshesAndShadersAreSkippedWithAMessage) {
    // The capture has to exist before the frame is drawn, since the messages are logged during it.
    pf::LogCapture cap;
    Mesh bad = make_box();
    bad.name = "bad";
    // Two colours cannot match the box's vertex count, so the arrays disagree and the mesh is
    // refused.
    bad.set_colors(std::vector<glm::vec4>(2));
    Material missing("no_such_shader"), red("unlit");
    red.set_color({1, 0, 0, 1});
    frame({{&bad, &red, at({0, 0, 0})}, {&box, &missing, at({0, 0, 0})}});
    // One item has a bad mesh and the other an unknown shader, so the centre keeps the background
    // colour and the frame still completes.
    EXPECT_EQ(pixel(kSize / 2, kSize / 2), glm::ivec4(0, 0, 0, 255));
    EXPECT_TRUE(cap.contains("'bad' is not drawn"));
    EXPECT_TRUE(cap.contains("no_such_shader"));

    ShaderSource broken;
    broken.name = "broken";
    broken.vertex_body = "void main() { gl_Position = vec4(undefined_thing); }\n";
    broken.fragment_body = "out vec4 c; void main() { c = vec4(1); }\n";
    std::string error;
    // Program id 0 stands for failure, and the message names both the shader and the stage that
    // did not compile.
    EXPECT_EQ(build_program(broken, current_dialect(), {}, &error), 0u);
    EXPECT_NE(error.find("'broken' (vertex"), std::string::npos) << error;
}

TEST_F(GlRender, EveryShaderCompilesInBothDialects) {
    ShaderLibrary lib(ShaderLibrary::default_folder());
    // Desktop GL 4.3+ accepts GLSL ES 3.00 too, so both are checked on one context.
    std::vector<ShaderDialect> dialects = {current_dialect()};
    if (current_dialect() == ShaderDialect::Glsl330 && epoxy_gl_version() >= 43)
        dialects.push_back(ShaderDialect::Essl300);
    for (const auto& name : lib.names()) {
        auto src = lib.get(name);
        ASSERT_TRUE(src) << name;
        // Each shader is built in each dialect with three keyword sets: none, emission together
        // with alpha test, and voxel vertices.
        for (auto d : dialects)
            for (const std::set<std::string>& kw :
                 {std::set<std::string>{}, std::set<std::string>{"_EMISSION", "_ALPHATEST_ON"},
                  std::set<std::string>{"PF_VOXEL_VERTEX"}}) {
                std::string error;
                unsigned id = build_program(*src, d, kw, &error);
                EXPECT_NE(id, 0u) << error;
                // build_program leaves the program to its caller, so it is deleted here rather
                // than piling up in the shared context.
                if (id) glDeleteProgram(id);
            }
    }
}

TEST_F(GlRender, ScreenshotIsAPngWithTheTopRowFirst) {
    r().begin_frame(kSize, kSize);
    r().render_camera(cam);
    r().draw_quad(make_quad_2d({0, 0, 16, 16}, {1, 0, 0, 1}));  // bottom left
    r().end_frame();
    auto path = (std::filesystem::temp_directory_path() / "pf_render_shot.png").string();
    // Removes a file left by an earlier run, so that the load below cannot succeed on an old
    // picture.
    std::remove(path.c_str());
    ASSERT_TRUE(r().save_png(path));
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, which is why at_px can
    // step by 4.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, kSize);
    EXPECT_EQ(h, kSize);
    // Rows count from the top here, whereas the renderer's pixels count from the bottom.
    auto at_px = [&](int x, int row) { return data + (std::size_t(row) * w + x) * 4; };
    // Row 124 of 128 is the pixel row at y = 3 from the bottom, inside the 16 pixel red quad. Row
    // 4 is near the top and must be black. An upside-down file would swap the two.
    EXPECT_EQ(at_px(4, kSize - 4)[0], 255);  // near the last row: the bottom
    EXPECT_EQ(at_px(4, 4)[0], 0);
    // stb_image allocated the buffer, so it is given back through the library's own function.
    stbi_image_free(data);
    std::remove(path.c_str());
    pf::LogCapture cap;
    // A folder that does not exist makes the save return false and log the path.
    EXPECT_FALSE(r().save_png("/no/such/folder/shot.png"));
    EXPECT_TRUE(cap.contains("/no/such/folder/shot.png"));
}
