/*
 * Loads scenes from a three-entry build list and checks which objects exist afterwards, for a
 * reload, a held background load and a scene with errors. Counter adds to both a member and a
 * global on each update, so the tests can tell state that is rebuilt with a scene from state that
 * outlives it.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "platform/content/type_registry.h"
#include "platform/log/log.h"
#include "test_world_fixture.h"

namespace pf {
namespace {

int g_counter_total = 0;  // static state that lives across scenes

struct Counter : Behaviour {
    int count = 0;
    void Update() override {
        ++count;
        ++g_counter_total;
    }
};
const ComponentRegistrar<Counter> counter_type("Counter", [](TypeBuilder<Counter>& t) {
    t.field("count", &Counter::count);
});

class SceneTest : public testing::EngineTest {
protected:
    void SetUp() override {
        // Must come first, because it creates the engine that reads the build list below.
        EngineTest::SetUp();
        // Scenes are loaded by their position in this list: 0 is a, 1 is b and 2 is the bad one.
        files["build.json"] = R"({"scenes": ["scenes/a.json", "scenes/b.json", "scenes/bad.json"]})";
        files["scenes/a.json"] = R"({"objects": [{"name": "A", "components": [{"type": "Counter"}]}]})";
        files["scenes/b.json"] = R"({"objects": [{"name": "B", "children": [{"name": "C"}]}]})";
        files["scenes/bad.json"] = R"({"objects": [{"name": "X", "components": [{"type": "Counter", "count": "x"}]}]})";
        LoadContext ctx("build.json");
        ASSERT_TRUE(engine->scenes().read_build_list(ctx));
        // The global outlives the engine too, so counts from an earlier test would spoil the
        // totals without this.
        g_counter_total = 0;
    }
};

TEST_F(SceneTest, ReloadRebuildsTheSceneAndKeepsPersistentState) {
    ASSERT_TRUE(engine->scenes().load_now(0));
    Object* keeper = world().create_object("Keeper");
    keeper->add_component<Counter>();
    world().keep_on_load(keeper);
    Ref<Object> old_a(world().find("A"));
    engine->run_frames(3);
    engine->scenes().reload_active_scene();
    engine->step();  // the reload happens at the end of this frame
    EXPECT_FALSE(old_a);
    Object* a = world().find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->get_component<Counter>()->count, 0);
    EXPECT_EQ(world().find("Keeper"), keeper);
    engine->step();
    EXPECT_EQ(keeper->get_component<Counter>()->count, 5);
    // The old A updates in frames 1 to 4, as the reload comes at the end of frame 4. The new A has
    // only frame 5, and the keeper has all five.
    EXPECT_EQ(g_counter_total, 4 + 1 + 5);  // old A, new A, the keeper
    EXPECT_EQ(engine->scenes().active_scene_index(), 0);
}

TEST_F(SceneTest, BackgroundLoadIsHeldUntilReleased) {
    ASSERT_TRUE(engine->scenes().load_now(0));
    auto load = engine->scenes().load_scene_async(1);
    load->allow_activation = false;
    // Loading goes on in real time beside the frames, so each round sleeps for 1 ms. The cap of
    // 2000 rounds makes a stuck load fail the test instead of hanging it.
    for (int i = 0; i < 2000 && load->progress() < 0.9f; ++i) {
        engine->step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Progress stops at 0.9 while activation is held back, and the old scene keeps running.
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    engine->run_frames(5);
    EXPECT_NE(world().find("A"), nullptr);
    EXPECT_FALSE(load->is_done());
    load->allow_activation = true;
    engine->step();
    EXPECT_TRUE(load->is_done());
    EXPECT_EQ(world().find("A"), nullptr);
    EXPECT_NE(world().find("B/C"), nullptr);
    EXPECT_EQ(engine->scenes().active_scene_index(), 1);
}

TEST_F(SceneTest, SceneWithErrorsIsNotStarted) {
    LogCapture cap;
    EXPECT_FALSE(engine->scenes().load_now(2));
    EXPECT_EQ(world().find("X"), nullptr);
    EXPECT_TRUE(cap.contains("scenes/bad.json: /objects/0/components/0/count: expected an integer"));
    EXPECT_TRUE(cap.contains("not started"));
    // Index 7 lies beyond the three listed scenes and is refused with false.
    EXPECT_FALSE(engine->scenes().load_now(7));
}

}  // namespace
}  // namespace pf
