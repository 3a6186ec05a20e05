/*
 * Checks line ribbons, particle effects and the null renderer by their numbers, without opening a
 * window. A line is turned into corner points for a given eye position, an effect is stepped by
 * hand through its whole life, and the null renderer is taken through one full frame. That frame
 * runs from begin_frame through submit, render_camera and draw_quad to end_frame, and the counters
 * are read afterwards.
 */
#include <gtest/gtest.h>

#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/null_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/primitives.h"

using namespace pf::render;

TEST(LineRenderer, PointsOneByOneAndARibbonFacingTheEye) {
    LineRenderer l;
    l.set_position_count(1);
    l.set_position(0, {0, 0.01f, 0});
    l.set_position_count(3);  // new points repeat the last one
    EXPECT_EQ(l.get_position(2), glm::vec3(0, 0.01f, 0));
    l.set_position(1, {0, 0, 4});
    l.set_position(2, {4, 0, 4});
    l.set_position(7, {9, 9, 9});  // ignored
    EXPECT_EQ(l.position_count(), 3);
    l.width = 0.5f;
    std::vector<glm::vec3> c;
    l.build_ribbon({0, 10, 0}, c);  // seen from above
    // Three points make two segments with four corners each, so 8 corners.
    ASSERT_EQ(c.size(), 8u);
    // First segment runs along z: its corners are offset along x by half the width.
    EXPECT_NEAR(std::abs(c[0].x - c[1].x), 0.5f, 1e-4f);
    EXPECT_NEAR(c[0].z, c[1].z, 1e-4f);
    // The corner vector is emptied as well, so the check below shows that a line without points
    // adds nothing.
    l.set_position_count(0);
    c.clear();
    l.build_ribbon({0, 10, 0}, c);
    EXPECT_TRUE(c.empty());
}

TEST(ParticleEffect, BurstFallsFadesAndDies) {
    ParticleEffect fx(7);
    fx.position = {0, 5, 0};
    fx.settings.burst_count = 30;
    fx.settings.lifetime = 0.5f;
    fx.settings.duration = 0.3f;  // emission over before the particles die
    fx.settings.speed = 2;
    fx.settings.gravity = 1;
    fx.settings.start_color = {1, 0, 0, 1};
    EXPECT_FALSE(fx.is_alive());
    fx.play();
    ASSERT_EQ(fx.particles().size(), 30u);
    // Twelve steps of 0.02 s stay below the 0.5 s lifetime, so all 30 particles still exist and
    // dividing by 30 gives a true mean.
    for (int i = 0; i < 12; ++i) fx.simulate(0.02f);  // 0.24 s
    float mean_vy = 0;
    for (const auto& p : fx.particles()) {
        mean_vy += p.velocity.y / 30.0f;
        EXPECT_LT(p.color.a, 1.0f);
        EXPECT_GT(p.color.a, 0.0f);
        EXPECT_EQ(p.color.r, 1.0f);
    }
    EXPECT_LT(mean_vy, -1.0f);  // gravity has pulled them down on average
    // Twenty more steps bring the total to 0.64 s, past both the lifetime and the emission
    // duration.
    for (int i = 0; i < 20; ++i) fx.simulate(0.02f);
    EXPECT_TRUE(fx.particles().empty());
    EXPECT_FALSE(fx.is_alive());
    // A narrow spread sends them along the emitter's forward.
    fx.settings.spread_degrees = 0;
    fx.settings.gravity = 0;
    fx.play();
    for (const auto& p : fx.particles()) EXPECT_NEAR(p.velocity.z, 2.0f, 1e-4f);
    // The replayed burst left 30 particles, so a cap of 40 has room for only 10 of the 100 asked
    // for next.
    fx.settings.max_particles = 40;
    fx.emit(100);
    EXPECT_EQ(fx.particles().size(), 40u);
}

TEST(NullRenderer, CountsWhatItIsGivenAndDrawsNothing) {
    NullRenderer r;
    Mesh box = make_box();
    Material mat;
    Camera cam;
    cam.culling_mask = ~(1u << 5);
    r.begin_frame(540, 960);
    r.submit(DrawItem{&box, &mat, glm::mat4(1), -1, 0});
    r.submit(DrawItem{&box, &mat, glm::mat4(1), -1, 5});  // hidden from this camera
    r.submit(DrawItem{nullptr, &mat});                    // ignored
    r.render_camera(cam);
    r.draw_quad(make_quad_2d({0, 0, 10, 10}, glm::vec4(1)));
    r.end_frame();
    // The item without a mesh is not even counted as submitted, while the one on layer 5 is
    // submitted but not drawn.
    EXPECT_EQ(r.stats().items_submitted, 2);
    EXPECT_EQ(r.stats().items_drawn, 1);
    EXPECT_EQ(r.stats().quads_2d, 1);
    EXPECT_TRUE(r.is_null());
    auto tex = r.create_texture(4, 4, nullptr, true);
    ASSERT_TRUE(tex);
    EXPECT_NE(tex->id(), 0u);
    Image img;
    EXPECT_FALSE(r.read_pixels(0, 0, 1, 1, img, nullptr));
    EXPECT_FALSE(r.save_png("/tmp/never.png"));
}
