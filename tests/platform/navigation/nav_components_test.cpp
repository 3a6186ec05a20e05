// The navigation components on a headless engine: surfaces baked from authored boxes, agents
// driven by the navigation system through their objects' transforms.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "../core/test_world_fixture.h"
#include "platform/content/scene_loader.h"
#include "platform/log/log.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation_system.h"
#include "platform/time/time.h"

namespace pf::nav {
namespace {

float flat_distance(glm::vec3 a, glm::vec3 b) {
    a.y = b.y = 0.0f;
    return glm::distance(a, b);
}

bool inside_wall(const glm::vec3& p) {
    return std::fabs(p.z) < 0.25f && std::fabs(p.x) < 6.0f;
}

class NavComponentsTest : public pf::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A 20 m floor with a 12 m wide, 2 m tall wall across z = 0: the wall as a surface box,
        // the floor on a child object (half size, scaled back up) to exercise both sources.
        files["templates/arena.json"] = R"({"name": "Arena", "components": [
            {"type": "NavMeshSurface", "boxes": [{"center": [0, 1, 0], "size": [12, 2, 0.5]}]}],
          "children": [{"name": "Floor", "position": [0, -0.1, 0], "scale": 2,
                        "components": [{"type": "NavWalkable", "size": [10, 0.1, 10]}]}]})";
        nav = std::make_unique<NavigationSystem>(world());
        engine->add_system(nav.get());
    }
    void TearDown() override {
        if (nav) engine->remove_system(nav.get());
        EngineTest::TearDown();  // objects go first: agents and surfaces leave the system
        nav.reset();
    }
    Object* arena() {
        LoadContext ctx("test");
        auto t = load_template("templates/arena", ctx);
        EXPECT_TRUE(t) << (ctx.errors().empty() ? "" : ctx.errors()[0].text());
        return t ? instantiate(world(), *t) : nullptr;
    }
    NavMeshAgent* agent_at(const glm::vec3& p, const char* name = "Agent") {
        Object* o = world().create_object(name);
        o->transform().set_position(p);
        return o->add_component<NavMeshAgent>();
    }
    std::unique_ptr<NavigationSystem> nav;
};

TEST_F(NavComponentsTest, AgentWalksItsObjectAroundTheWallInGameTime) {
    ASSERT_NE(arena(), nullptr);
    EXPECT_EQ(nav->nav_world().data_count(), 1u);
    NavMeshAgent* agent = agent_at({0, 0, -5});
    ASSERT_TRUE(agent->on_mesh());
    Transform& t = agent->transform();
    const glm::vec3 goal{0, 0, 5};
    ASSERT_TRUE(agent->set_destination(goal));
    EXPECT_TRUE(std::isinf(agent->remaining_distance()));  // planned on the next frame

    // A frozen game clock holds the agent.
    Time::set_time_scale(0.0f);
    engine->run_frames(10);
    EXPECT_LT(flat_distance(t.position(), {0, 0, -5}), 1e-4f);
    Time::set_time_scale(1.0f);

    // Stopped, it keeps its path but stays; released, it goes on.
    agent->set_stopped(true);
    engine->run_frames(30);
    EXPECT_LT(flat_distance(t.position(), {0, 0, -5}), 1e-3f);
    EXPECT_GT(agent->remaining_distance(), 15.0f);  // around the wall, not through it
    EXPECT_LT(agent->remaining_distance(), 18.0f);
    agent->set_stopped(false);
    float max_step = 0.0f;
    glm::vec3 last = t.position();
    for (int frame = 0; frame < 60 * 15; ++frame) {
        engine->step();
        ASSERT_FALSE(inside_wall(t.position())) << "frame " << frame;
        max_step = std::max(max_step, glm::distance(last, t.position()));
        last = t.position();
    }
    EXPECT_LT(flat_distance(t.position(), goal), 0.1f);
    EXPECT_LT(agent->remaining_distance(), 0.1f);
    EXPECT_LE(max_step, 3.5f / 60.0f + 1e-3f);  // never faster than its speed
    // It faces roughly along its last motion (+z, towards the goal from the wall's end).
    EXPECT_GT(t.forward().z, 0.0f);
}

TEST_F(NavComponentsTest, DisabledAgentStaysPutAndDoesNotBlock) {
    ASSERT_NE(arena(), nullptr);
    // B stands on A's straight line to its goal, switched off.
    NavMeshAgent* b = agent_at({0, 0, 5}, "B");
    b->set_enabled(false);
    const glm::vec3 b_spot = b->transform().position();
    EXPECT_FALSE(b->set_destination({5, 0, 5}));
    NavMeshAgent* a = agent_at({-5, 0, 5}, "A");
    ASSERT_TRUE(a->set_destination({5, 0, 5}));

    float closest = 1e9f;
    for (int frame = 0; frame < 60 * 6; ++frame) {
        engine->step();
        closest = std::min(closest, flat_distance(a->transform().position(), {0, 0, 5}));
    }
    EXPECT_EQ(b->transform().position(), b_spot);
    EXPECT_LT(closest, 0.2f);  // walked straight through where B stands
    EXPECT_LT(flat_distance(a->transform().position(), {5, 0, 5}), 0.1f);

    // Switched on again, B joins where its object was put meanwhile, and then it does block.
    b->transform().set_position({3, 0, -5});
    b->set_enabled(true);
    EXPECT_TRUE(b->on_mesh());
    EXPECT_LT(flat_distance(b->transform().position(), {3, 0, -5}), 1e-3f);
    ASSERT_TRUE(a->set_destination({3, 0, -5}));
    engine->run_frames(60 * 10);
    EXPECT_GT(flat_distance(a->transform().position(), b->transform().position()), 0.5f);
}

TEST_F(NavComponentsTest, SurfaceDataFollowsItsObjectAndWaitingAgentsSetOff) {
    // The agent asks for its destination before any walkable area exists (a level whose data
    // arrives later in the same frame): the request waits instead of being lost.
    NavMeshAgent* agent = agent_at({-5, 0, -5});
    EXPECT_FALSE(agent->on_mesh());
    EXPECT_FALSE(agent->set_destination({5, 0, 5}));
    EXPECT_TRUE(agent->path_pending());
    EXPECT_EQ(agent->destination(), glm::vec3(5, 0, 5));

    Object* level = arena();
    ASSERT_NE(level, nullptr);
    engine->run_frames(60 * 8);
    EXPECT_LT(flat_distance(agent->transform().position(), {5, 0, 5}), 0.1f);

    // Deactivating the level takes its data away (agents stop); activating brings it back.
    auto* surface = level->get_component<NavMeshSurface>();
    ASSERT_TRUE(surface->handle().valid());
    level->set_active(false);
    EXPECT_EQ(nav->nav_world().data_count(), 0u);
    EXPECT_FALSE(nav->nav_world().contains(surface->handle()));
    engine->step();
    EXPECT_FALSE(agent->on_mesh());
    level->set_active(true);
    EXPECT_EQ(nav->nav_world().data_count(), 1u);
    engine->step();
    EXPECT_TRUE(agent->on_mesh());

    // Moving the object by hand moves the agent too; Warp places it with no path.
    agent->transform().set_position({-5, 0, 5});
    engine->step();
    EXPECT_LT(flat_distance(nav->nav_world().position(agent->handle()), {-5, 0, 5}), 0.05f);
    EXPECT_TRUE(agent->warp({5, 0, -5}));
    EXPECT_FALSE(agent->has_path());
    EXPECT_LT(flat_distance(agent->transform().position(), {5, 0, -5}), 1e-3f);

    // Destroyed objects leave the navigation.
    world().destroy(&agent->object());
    world().destroy(level);
    engine->step();
    EXPECT_EQ(nav->nav_world().agent_count(), 0u);
    EXPECT_EQ(nav->nav_world().data_count(), 0u);
}

TEST_F(NavComponentsTest, SystemStartedLaterTakesInTheSceneAndMayGoFirst) {
    engine->remove_system(nav.get());
    nav.reset();
    ASSERT_NE(arena(), nullptr);
    NavMeshAgent* agent = agent_at({0, 0, -5});
    EXPECT_FALSE(agent->set_destination({0, 0, 5}));  // no navigation running

    nav = std::make_unique<NavigationSystem>(world());
    engine->add_system(nav.get());
    EXPECT_EQ(nav->nav_world().data_count(), 1u);
    EXPECT_TRUE(agent->on_mesh());
    EXPECT_TRUE(agent->set_destination({0, 0, 5}));

    // The system ending before the scene leaves the components harmless.
    engine->remove_system(nav.get());
    nav.reset();
    EXPECT_FALSE(agent->on_mesh());
    EXPECT_TRUE(std::isinf(agent->remaining_distance()));
}

TEST_F(NavComponentsTest, SurfaceWithNothingToBakeSaysWhich) {
    LogCapture cap;
    Object* o = world().create_object("Empty Level");
    auto* s = o->add_component<NavMeshSurface>();
    EXPECT_TRUE(s->data().empty());
    EXPECT_FALSE(s->handle().valid());
    EXPECT_TRUE(cap.contains("\"Empty Level\": nothing to bake"));
}

}  // namespace
}  // namespace pf::nav
