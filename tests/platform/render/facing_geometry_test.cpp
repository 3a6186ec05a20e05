/*
 * Checks the camera-facing geometry built for lines and particles, and the triangle counts the
 * null renderer reports for it. Lines and particles append to one shared FacingGeometry, so each
 * append has to offset its indices by the vertices already there. The helpers build lines of a
 * fixed width and motionless effects, which makes the expected counts and corners plain
 * arithmetic: four vertices and two triangles for each segment or particle.
 */
#include <gtest/gtest.h>

#include "platform/render/line_geometry.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/null_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/particle_geometry.h"
#include "platform/render/primitives.h"

using namespace pf::render;

namespace {

// Every index points into the geometry and every vertex has a colour and a uv.
void expect_consistent(const FacingGeometry& g) {
    // A failing ASSERT leaves only this helper, and the calling test carries on. The size checks
    // come first because the index check below relies on the vertex count.
    ASSERT_EQ(g.colors.size(), g.vertices.size());
    ASSERT_EQ(g.uv.size(), g.vertices.size());
    ASSERT_EQ(g.indices.size() % 3, 0u);
    for (std::uint32_t i : g.indices) ASSERT_LT(i, g.vertices.size());
}

// The points are taken by value and moved into the line, so callers can pass a braced list or a
// copy of a case's points.
LineRenderer line_of(std::vector<glm::vec3> points) {
    LineRenderer line;
    line.set_positions(std::move(points));
    line.width = 0.5f;
    line.color = {1, 0.5f, 0, 1};
    return line;
}

// Without speed or gravity the particles keep the place where the burst put them. A size of 2 puts
// each quad's corners one unit from its centre along either axis.
ParticleEffect effect_of(int count) {
    ParticleEffect fx;
    fx.settings.speed = 0;
    fx.settings.gravity = 0;
    fx.settings.size = 2;
    fx.settings.burst_count = count;
    fx.play();
    return fx;
}

}  // namespace

TEST(LineGeometry, FourCornersAndTwoTrianglesPerSegment) {
    struct Case {
        const char* what;
        std::vector<glm::vec3> points;
        int vertices, triangles;
    };
    const Case cases[] = {
        {"no points", {}, 0, 0},
        {"one point", {{0, 0, 0}}, 0, 0},
        {"one segment", {{0, 0, 0}, {0, 0, 4}}, 4, 2},
        {"five points", {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 2}, {2, 0, 2}}, 16, 8},
        {"a repeated point drops its segment", {{0, 0, 0}, {0, 0, 1}, {0, 0, 1}, {1, 0, 1}}, 8, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LineRenderer line = line_of(c.points);
        FacingGeometry g;
        append_line_geometry(line, {0, 10, 0}, g);
        // Five points give four segments, so 4 * 4 = 16 vertices and 4 * 2 = 8 triangles. With the
        // repeated point only two of the three segments have any length, which leaves 8 and 4.
        EXPECT_EQ(g.vertex_count(), c.vertices);
        EXPECT_EQ(g.triangle_count(), c.triangles);
        expect_consistent(g);
        for (const glm::vec4& colour : g.colors) EXPECT_EQ(colour, line.color);
    }
}

TEST(FacingGeometry, AppendedLinesAndParticlesIndexTheirOwnVertices) {
    const LineRenderer line = line_of({{0, 0, 0}, {0, 0, 4}, {4, 0, 4}});
    const ParticleEffect fx = effect_of(3);
    FacingGeometry g;
    append_line_geometry(line, {0, 10, 0}, g);
    append_particle_geometry(fx, {1, 0, 0}, {0, 1, 0}, g);
    append_line_geometry(line, {0, 10, 0}, g);
    EXPECT_EQ(g.vertex_count(), 8 + 12 + 8);
    EXPECT_EQ(g.triangle_count(), 4 + 6 + 4);
    expect_consistent(g);
    // The second line's first triangle starts at its own first corner, not at the first line's.
    EXPECT_EQ(g.indices[g.indices.size() - 12], 20u);
    g.clear();
    EXPECT_EQ(g.vertex_count(), 0);
    EXPECT_EQ(g.triangle_count(), 0);
}

TEST(ParticleGeometry, OneQuadOfTheParticleSizeFacingTheCamera) {
    // A count of 0 covers an effect that is playing but has nothing to draw.
    for (int count : {0, 1, 7}) {
        SCOPED_TRACE(count);
        const ParticleEffect fx = effect_of(count);
        FacingGeometry g;
        append_particle_geometry(fx, {1, 0, 0}, {0, 1, 0}, g);
        EXPECT_EQ(g.vertex_count(), 4 * count);
        EXPECT_EQ(g.triangle_count(), 2 * count);
        expect_consistent(g);
    }
    // Seen along z: a 2 m quad in the x-y plane around the particle.
    const ParticleEffect fx = effect_of(1);
    FacingGeometry g;
    append_particle_geometry(fx, {1, 0, 0}, {0, 1, 0}, g);
    const glm::vec3 p = fx.particles()[0].position;
    // Vertex 0 is the particle's position minus one unit of right and up, and vertex 2 is the
    // opposite corner.
    EXPECT_EQ(g.vertices[0], p + glm::vec3(-1, -1, 0));
    EXPECT_EQ(g.vertices[2], p + glm::vec3(1, 1, 0));
}

TEST(NullRenderer, CountsTheTrianglesItWouldDrawForEachCamera) {
    NullRenderer r;
    Mesh box = make_box();  // 12 triangles
    Material mat;
    LineRenderer line = line_of({{0, 0, 0}, {0, 0, 4}, {4, 0, 4}});  // 4 triangles
    LineRenderer hidden = line;
    hidden.layer = 5;
    LineRenderer flat = line;
    flat.width = 0;                          // not drawn
    const ParticleEffect fx = effect_of(3);  // 6 triangles
    Camera cam;
    // The camera looks along +z, so the box at the origin lies straight below it and out of view.
    // Its 12 triangles are expected all the same: what is left out of this count depends on the
    // layer and the line width, not on the view.
    cam.position = {0, 10, 0};
    cam.culling_mask = ~(1u << 5);
    r.begin_frame(540, 960);
    r.submit(DrawItem{&box, &mat, glm::mat4(1), -1, 0});
    r.submit(DrawItem{&box, &mat, glm::mat4(1), -1, 5});  // hidden from this camera
    r.submit(line);
    r.submit(hidden);
    r.submit(flat);
    r.submit(fx);
    r.render_camera(cam);
    EXPECT_EQ(r.stats().triangles, 12 + 4 + 6);
    r.render_camera(cam);  // summed over cameras
    EXPECT_EQ(r.stats().triangles, 2 * (12 + 4 + 6));
    r.end_frame();
    r.begin_frame(540, 960);
    // Nothing is submitted in this second frame, so any triangles counted here would be left over
    // from the first.
    r.render_camera(cam);
    EXPECT_EQ(r.stats().triangles, 0);  // a new frame forgets the last one's lines and effects
}
