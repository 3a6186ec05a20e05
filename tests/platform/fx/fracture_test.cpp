/*
 * Cuts panes into pieces and checks the geometry, the damage rules and the physics of what breaks
 * off. The first tests call the cell and mesh builders directly. The others make a FracturePane,
 * whose pieces stand still without a rigid body until damage uses up their health, and then step
 * the engine to see broken pieces fall, fly or stay. Panes built from JSON are covered last,
 * including one with an unusable size.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fx_fixture.h"
#include "platform/content/scene_loader.h"
#include "platform/core/euler.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/fx/fracture_cells.h"
#include "platform/fx/fracture_pane.h"
#include "platform/graphics/mesh_filter.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace pf::fx {
namespace {

TEST(FractureCells, CoverThePaneWithExactlyTheCountOfConvexCells) {
    struct Case {
        glm::vec2 size;
        int count;
        FractureLayout layout;
        int expected;
    };
    // The last two cases show the limits on the count: 0 is raised to 1 and 1000 is cut to 256.
    // Seven cells in a grid do not fill a regular rectangle of rows and columns, yet exactly seven
    // are expected.
    const Case cases[] = {
        {{2, 1}, 7, FractureLayout::Voronoi, 7}, {{1, 3}, 12, FractureLayout::Voronoi, 12},
        {{2, 1}, 7, FractureLayout::Grid, 7},    {{1, 1}, 1, FractureLayout::Voronoi, 1},
        {{1, 1}, 0, FractureLayout::Grid, 1},    {{1, 1}, 1000, FractureLayout::Grid, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const auto cells = make_fracture_cells(c.size, c.count, c.layout, 3);
        ASSERT_EQ(int(cells.size()), c.expected);
        float area = 0;
        for (const auto& cell : cells) {
            ASSERT_GE(cell.polygon.size(), 3u);
            EXPECT_GT(cell.area, 0);
            area += cell.area;
            for (glm::vec2 p : cell.polygon) {
                EXPECT_LE(std::abs(p.x), c.size.x * 0.5f + 1e-4f);
                EXPECT_LE(std::abs(p.y), c.size.y * 0.5f + 1e-4f);
            }
        }
        // Every corner lies within the pane, so a total equal to the pane's area, such as 2 for 2
        // x 1, leaves no room for gaps that are not matched by overlaps.
        EXPECT_NEAR(area, c.size.x * c.size.y, 1e-3f);
    }
    // The same seed breaks the same way; another seed differently.
    const auto a = make_fracture_cells({1, 1}, 6, FractureLayout::Voronoi, 9);
    const auto b = make_fracture_cells({1, 1}, 6, FractureLayout::Voronoi, 9);
    const auto c = make_fracture_cells({1, 1}, 6, FractureLayout::Voronoi, 10);
    EXPECT_EQ(a[2].centroid, b[2].centroid);
    EXPECT_NE(a[2].centroid, c[2].centroid);
}

TEST(FractureCells, PrismMeshIsClosedAndWoundOutwards) {
    const std::vector<glm::vec2> tri = {{0, 0}, {1, 0}, {0, 1}};
    const glm::vec2 centre(1.0f / 3, 1.0f / 3);
    render::Mesh m = make_prism_mesh(tri, centre, 0.1f);
    ASSERT_TRUE(m.valid());
    // Each triangular cap takes 3 indices, and each of the three sides is a quad of two triangles,
    // or 6 indices: 3 + 3 + 18 = 24.
    EXPECT_EQ(m.index_count(), size_t(3 + 3 + 3 * 6));
    const auto& v = m.vertices();
    const auto& t = m.triangles();
    for (size_t i = 0; i < t.size(); i += 3) {
        const glm::vec3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
        const glm::vec3 face_centre = (a + b + c) / 3.0f;  // the prism's centre is the origin
        // The cross product gives the direction a triangle faces. In a convex body around the
        // origin it must point the same way as the triangle's own centre, so a positive dot
        // product means outward winding.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), face_centre), 0) << "triangle " << i / 3;
    }
    EXPECT_NEAR(m.bounds().size().z, 0.1f, 1e-5f);
}

class FractureTest : public testing::FxTest {
protected:
    // Builds a pane centred 2 m up. The object must be inactive while the fields are set;
    // otherwise the pieces would be cut from the default values.
    FracturePane* make_pane(FractureLayout layout, int count, float health = 2) {
        Object* o = world().create_object("Window");
        o->set_active(false);  // the pieces are cut when it becomes active, from these fields
        o->transform().set_position({0, 2, 0});
        auto* pane = o->add_component<FracturePane>();
        pane->size = {2, 1, 0.05f};
        pane->pieceCount = count;
        pane->layout = layout;
        pane->pieceHealth = health;
        // With 0 here, broken pieces are still present half a second later, when the tests measure
        // how far they moved.
        pane->fallenLifetime = 0;
        o->set_active(true);
        return pane;
    }
};

TEST_F(FractureTest, PiecesHoldUntilTheirHealthIsGoneThenFallWithBodies) {
    for (FractureLayout layout : {FractureLayout::Voronoi, FractureLayout::Grid}) {
        SCOPED_TRACE(int(layout));
        FracturePane* pane = make_pane(layout, 6);
        ASSERT_EQ(pane->pieces().size(), 6u);
        EXPECT_EQ(pane->object().child_count(), 6);
        FracturePiece* piece = pane->pieces()[0].get();
        Object& po = piece->object();
        EXPECT_NE(po.get_component<MeshFilter>()->mesh, nullptr);
        EXPECT_NE(po.get_component<MeshRenderer>(), nullptr);
        EXPECT_NE(po.get_component<Collider>(), nullptr);
        // A piece has a collider from the start but gets its body only on breaking, which is why
        // gravity does not move it before.
        EXPECT_EQ(po.get_component<Rigidbody>(), nullptr);
        const float y0 = po.transform().position().y;

        piece->damage(1.5f);  // 0.5 left: holds
        // Health goes from 2 to 0.5 with the first hit, and a negative amount must leave it there
        // instead of raising it to 4.5.
        piece->damage(-4);    // not a heal
        engine->run_seconds(0.5f);
        EXPECT_FALSE(piece->broken());
        EXPECT_FLOAT_EQ(piece->health, 0.5f);
        EXPECT_FLOAT_EQ(po.transform().position().y, y0);

        piece->damage(0.5f);  // exactly the rest breaks it
        EXPECT_TRUE(piece->broken());
        ASSERT_NE(po.get_component<Rigidbody>(), nullptr);
        EXPECT_FLOAT_EQ(po.get_component<Rigidbody>()->mass, piece->mass);
        EXPECT_GT(piece->mass, 1.0f);  // a sixth of a 2 x 1 m pane of 5 cm glass is some kilograms
        engine->run_seconds(0.5f);
        // Half of 9.81 times 0.5 squared is about 1.23 m, so the limit of 0.8 m leaves room for
        // damping and step size.
        EXPECT_LT(po.transform().position().y, y0 - 0.8f);  // about 1.2 m of free fall
        EXPECT_EQ(pane->intact_count(), 5);
        // The neighbours did not move.
        FracturePiece* other = pane->pieces()[1].get();
        EXPECT_FALSE(other->broken());
        EXPECT_EQ(other->object().get_component<Rigidbody>(), nullptr);
        // Destruction takes effect at the end of a frame, so a step is needed to clear this pane
        // away before the next layout is built in the same place.
        world().destroy(&pane->object());
        engine->step();
    }
}

TEST_F(FractureTest, PaneDamageFindsTheNearestPieceAndHugeDamageBreaksEverything) {
    // The brick centres are at x = -0.75, -0.25, 0.25 and 0.75. The hit at x = 0.6 is 0.15 from
    // the last and 0.35 from its neighbour, and its damage of 5 exceeds the health of 2.
    FracturePane* pane = make_pane(FractureLayout::Grid, 4);  // one row of four 0.5 m bricks
    // The rightmost brick's centre is at (0.75, 2, 0).
    EXPECT_TRUE(pane->damage({0.6f, 2.3f, 0}, 5));
    int broken = 0;
    for (auto& p : pane->pieces())
        if (p->broken()) {
            ++broken;
            EXPECT_NEAR(p->transform().position().x, 0.75f, 1e-4f);
            EXPECT_NEAR(p->transform().position().y, 2.0f, 1e-4f);
        }
    EXPECT_EQ(broken, 1);
    // The game's instant-kill amounts (2000, 2147483648) break any piece.
    for (auto& p : pane->pieces()) p->damage(2147483648.0f);
    // The loop above also damaged the piece that was already broken, which must not upset the
    // count.
    EXPECT_EQ(pane->intact_count(), 0);
    EXPECT_FALSE(pane->damage({0, 2, 0}, 1));  // nothing left to hit
}

TEST_F(FractureTest, PushMovesABrokenPieceAndAPieceBrokenInTheSameFrame) {
    FracturePane* pane = make_pane(FractureLayout::Voronoi, 3, 1);
    // Without gravity, any movement comes from the pushes alone.
    physics->world().set_gravity({0, 0, 0});
    FracturePiece* a = pane->pieces()[0].get();
    FracturePiece* b = pane->pieces()[1].get();
    FracturePiece* c = pane->pieces()[2].get();
    // Start positions are kept because the checks compare distances. A push of 10 times the mass
    // gives about 10 m/s, or some 5 m in half a second, so the limit of 3 m is generous.
    const glm::vec3 a0 = a->transform().position(), b0 = b->transform().position(),
                    c0 = c->transform().position();

    // Push then a lethal hit (a bullet): the piece flies along the push.
    a->push({0, 0, 10 * a->mass}, a0);
    // The piece had no body when it was pushed, so the push has to be remembered until this hit,
    // equal to its full health of 1, breaks it in the same frame.
    a->damage(1);
    // Break then push.
    b->break_piece();
    b->push({0, 0, 10 * b->mass}, b0);
    // A push on a piece that stays whole moves nothing, and is forgotten after the frame.
    c->push({0, 0, 10 * c->mass}, c0);
    // These steps let the push on c expire before c is broken; otherwise it would fly off like the
    // other two.
    engine->step();
    engine->step();
    c->damage(1);
    engine->run_seconds(0.5f);
    EXPECT_GT(a->transform().position().z - a0.z, 3.0f);
    EXPECT_GT(b->transform().position().z - b0.z, 3.0f);
    EXPECT_LT(std::abs(c->transform().position().z - c0.z), 0.05f);
}

TEST_F(FractureTest, AStrikingBodyDamagesThePieceItHits) {
    FracturePane* pane = make_pane(FractureLayout::Grid, 2, 5);  // two bricks side by side
    Object* pane_obj = &pane->object();
    // The turn is about the pane's long axis, so the two bricks keep their centres at x = -0.5 and
    // 0.5 at a height of 2.
    pane_obj->transform().set_rotation(angle_axis(90, {1, 0, 0}));  // lying flat, facing up
    FracturePiece* hit = pane->nearest_intact({-0.5f, 2, 0});
    FracturePiece* spared = pane->nearest_intact({0.5f, 2, 0});
    ASSERT_NE(hit, spared);

    // A limb falls onto the left brick, dealing 3 per strike: two strikes to break it.
    auto drop = [&](float height) {
        Object* limb = world().create_object("Limb");
        limb->transform().set_position({-0.5f, 2 + height, 0});
        limb->add_component<Rigidbody>()->mass = 3;
        limb->add_component<SphereCollider>()->radius = 0.1f;
        limb->add_component<FractureStriker>()->damage = 3;
        return limb;
    };
    Object* first = drop(1);
    engine->run_seconds(1);
    // Health falls from 5 to 2, one strike only. The limb lands after roughly 0.45 s and stays in
    // contact with the brick, so resting there must not count as further strikes.
    EXPECT_FLOAT_EQ(hit->health, 2);
    EXPECT_FALSE(hit->broken());
    world().destroy(first);
    drop(1);
    // Stops at the break, with a frame limit so that a strike that never comes fails the test
    // instead of hanging it.
    for (int frame = 0; frame < 60 && !hit->broken(); ++frame) engine->step();
    EXPECT_TRUE(hit->broken());
    EXPECT_FLOAT_EQ(spared->health, 5);
}

TEST_F(FractureTest, ContentBuiltPaneWithBadSizeReportsAndMakesNoPieces) {
    // The box mesh, its renderer and its collider stand for the whole pane and must be switched
    // off once the pieces exist, or they would overlap them.
    files["templates/pane.json"] = R"({"name": "Glass", "components": [
        {"type": "MeshFilter", "mesh": "box"}, {"type": "MeshRenderer"}, {"type": "BoxCollider"},
        {"type": "FracturePane", "size": [1.5, 1, 0.02], "pieceCount": 5, "layout": "Grid"}]})";
    files["templates/bad.json"] = R"({"name": "Bad", "components": [
        {"type": "FracturePane", "size": [0, 1, 0.02]}]})";
    LoadContext ctx("t");
    Object* glass = instantiate(world(), *load_template("templates/pane", ctx));
    ASSERT_NE(glass, nullptr);
    ASSERT_TRUE(ctx.errors().empty());
    auto* pane = glass->get_component<FracturePane>();
    EXPECT_EQ(pane->pieces().size(), 5u);
    EXPECT_FALSE(glass->get_component<MeshRenderer>()->enabled());  // the stand-in hides
    EXPECT_FALSE(glass->get_component<BoxCollider>()->enabled());

    LogCapture cap;
    Object* bad = instantiate(world(), *load_template("templates/bad", ctx));
    // A bad size does not prevent the object from being created: the pane stays without pieces and
    // the problem goes to the log.
    ASSERT_NE(bad, nullptr);
    EXPECT_TRUE(bad->get_component<FracturePane>()->pieces().empty());
    EXPECT_TRUE(cap.contains("size (0, 1, 0.02) must be positive"));
}

}  // namespace
}  // namespace pf::fx
