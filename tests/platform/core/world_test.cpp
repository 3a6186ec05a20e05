/*
 * Drives a world through frames and compares the exact callbacks, lookups and transforms that
 * result. Recorder appends each callback it receives to one shared list, and the tests clear that
 * list between phases so that each comparison covers only the latest actions. Several tests rely
 * on destruction being queued: an object marked for destruction stays alive until the end of the
 * frame, and Ref is how they watch it go.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/euler.h"
#include "test_world_fixture.h"

namespace pf {
namespace {

// Shared by each Recorder in the world, so the entries show the order between objects as well as
// within one. The id prefix tells the recorders apart.
std::vector<std::string> g_calls;

struct Recorder : Behaviour {
    explicit Recorder(std::string i = "r") : id(std::move(i)) {}
    std::string id;
    void Awake() override { g_calls.push_back(id + ".Awake"); }
    void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
    void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
    void Start() override { g_calls.push_back(id + ".Start"); }
    void Update() override { g_calls.push_back(id + ".Update"); }
    void LateUpdate() override { g_calls.push_back(id + ".LateUpdate"); }
    void FixedUpdate() override { g_calls.push_back(id + ".FixedUpdate"); }
    void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
    void OnApplicationPause(bool p) override { g_calls.push_back(id + (p ? ".Pause" : ".Resume")); }
    void OnApplicationQuit() override { g_calls.push_back(id + ".Quit"); }
};

struct Spawner : Behaviour {
    void Update() override {
        // Update runs again on later frames; without the flag each one would add another child and
        // more entries.
        if (!spawned) {
            spawned = true;
            object().world().create_object("child")->add_component<Recorder>("late");
        }
    }
    bool spawned = false;
};

class WorldTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The list outlives each test, so entries left by an earlier one would otherwise show up
        // in the next comparison.
        g_calls.clear();
    }
};

TEST_F(WorldTest, CallbacksRunInFrameOrder) {
    Object* o = world().create_object("a");
    o->add_component<Recorder>();
    // Awake and OnEnable run inside add_component itself, while Start waits for the first frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    g_calls.clear();
    // 1/50 s frames give exactly one fixed step each.
    engine->frame(0.02);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    g_calls.clear();
    engine->application_pause(true);
    engine->application_pause(false);
    o->set_active(false);
    o->set_active(true);
    engine->quit();
    // This only queues the object, so neither OnDisable nor OnDestroy is in the list compared
    // next.
    world().destroy(o);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Pause", "r.Resume", "r.OnDisable", "r.OnEnable", "r.Quit"}));
    g_calls.clear();
    engine->frame(0.02);  // still updated this frame; gone at its end
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.FixedUpdate", "r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(WorldTest, InactiveObjectWaitsForActivationAndDisabledBehaviourStillAwakes) {
    Object* parent = world().create_object("p");
    // A component added beneath an inactive parent gets no callback at all, not even Awake,
    // although the child itself was never switched off.
    parent->set_active(false);
    Object* child = world().create_object("c", parent);
    auto* r = child->add_component<Recorder>();
    EXPECT_TRUE(g_calls.empty());
    // Disabled before it has ever woken: activating the parent then runs Awake, which ignores the
    // enabled flag, but holds back OnEnable.
    r->set_enabled(false);
    parent->set_active(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake"}));
    engine->step();
    EXPECT_EQ(g_calls.size(), 1u);  // disabled: no start, no updates
    r->set_enabled(true);
    engine->step();
    // Entry 0 is still the Awake from the activation. OnEnable comes from set_enabled, and Start
    // from the step after it.
    EXPECT_EQ(g_calls[1], "r.OnEnable");
    EXPECT_EQ(g_calls[2], "r.Start");
}

TEST_F(WorldTest, ObjectsMadeDuringUpdateStartNextFrame) {
    world().create_object("s")->add_component<Spawner>();
    engine->step();
    // The child wakes at once inside Spawner's Update, but is not started or updated in the frame
    // that made it.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    g_calls.clear();
    engine->frame(0.02);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late.Start", "late.FixedUpdate", "late.Update", "late.LateUpdate"}));
}

TEST_F(WorldTest, DeferredDestroyAndRefs) {
    Object* a = world().create_object("a");
    Object* b = world().create_object("b", a);
    auto* rb = b->add_component<Recorder>();
    // One reference each to the parent, its child and the child's component: destroying only the
    // parent must empty all three.
    Ref<Object> ra(a), rbo(b);
    Ref<Recorder> rr(rb);
    world().destroy(a);
    EXPECT_TRUE(ra);  // still there until the end of the frame
    EXPECT_TRUE(a->destroy_pending());
    // Lookup by name skips an object whose destruction is pending, even though references to it
    // still resolve.
    EXPECT_EQ(world().find("a"), nullptr);
    engine->step();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rbo);
    EXPECT_FALSE(rr);
    EXPECT_EQ(rr.get(), nullptr);
    // A new object reusing the slot is not mistaken for the old one.
    Object* c = world().create_object("c");
    EXPECT_FALSE(ra);
    EXPECT_TRUE(Ref<Object>(c));
}

TEST_F(WorldTest, LookupsByPathIndexNameAndType) {
    Object* canvas = world().create_object("Canvas");
    Object* safe = world().create_object("Safe Area", canvas);
    Object* screen = world().create_object("In-Game Screen", safe);
    world().create_object("Other", safe);
    screen->add_component<Recorder>();
    EXPECT_EQ(world().find("Canvas/Safe Area/In-Game Screen"), screen);
    EXPECT_EQ(world().find("Canvas/Nope"), nullptr);
    // A path given to an object starts at its children, so its own name is left out. Children keep
    // creation order, which makes "Other" index 1, and an index past the end gives null.
    EXPECT_EQ(canvas->find("Safe Area/Other"), safe->child(1));
    EXPECT_EQ(safe->child(2), nullptr);
    EXPECT_EQ(world().find_object_of_type<Recorder>(), screen->get_component<Recorder>());
    // The Recorder sits on a child of this object, so the lookups must respect inactivity
    // inherited from a parent. Passing true includes inactive objects.
    safe->set_active(false);
    EXPECT_EQ(world().find_object_of_type<Recorder>(), nullptr);
    EXPECT_NE(world().find_object_of_type<Recorder>(true), nullptr);
    EXPECT_EQ(canvas->get_component_in_children<Recorder>(), nullptr);
    EXPECT_NE(canvas->get_component_in_children<Recorder>(true), nullptr);
}

// Adds no behaviour, only a second concrete type that a lookup for Recorder must also return.
struct LoudRecorder : Recorder {};
struct Plain : Component {};

// Type lookups by a base and by the concrete type, asked for before and after components of
// each kind come and go: every list holds exactly the living components of its type.
TEST_F(WorldTest, TypeLookupsFollowComponentsWhicheverTypeIsAskedFirst) {
    Object* a = world().create_object("a");
    auto* loud1 = a->add_component<LoudRecorder>();
    a->add_component<Plain>();
    EXPECT_EQ(world().find_objects_of_type<LoudRecorder>(), std::vector<LoudRecorder*>{loud1});
    auto* loud2 = world().create_object("b")->add_component<LoudRecorder>();
    // Asked for the first time after LoudRecorders were added and their kind was known.
    EXPECT_EQ(world().find_objects_of_type<Recorder>(), (std::vector<Recorder*>{loud1, loud2}));
    auto* plain = world().create_object("c")->add_component<Recorder>();
    auto* loud3 = world().create_object("d")->add_component<LoudRecorder>();
    // The order is that of creation across both types, not grouped by concrete type: plain stands
    // between loud2 and loud3.
    EXPECT_EQ(world().find_objects_of_type<Recorder>(),
              (std::vector<Recorder*>{loud1, loud2, plain, loud3}));
    EXPECT_EQ(world().find_objects_of_type<LoudRecorder>(),
              (std::vector<LoudRecorder*>{loud1, loud2, loud3}));
    EXPECT_EQ(world().find_objects_of_type<Plain>().size(), 1u);
    // One removal takes effect immediately with its whole object, the other is queued for a single
    // component and carried out by end_of_frame. Object "a" survives the second, so its Plain is
    // still counted at the end.
    world().destroy_now(&loud2->object());
    world().destroy(loud1);
    world().end_of_frame();
    EXPECT_EQ(world().find_objects_of_type<Recorder>(), (std::vector<Recorder*>{plain, loud3}));
    EXPECT_EQ(world().find_objects_of_type<LoudRecorder>(), std::vector<LoudRecorder*>{loud3});
    EXPECT_EQ(world().find_objects_of_type<Plain>().size(), 1u);
}

TEST_F(WorldTest, TransformsComposeAndEulerOrderIsZThenXThenY) {
    Object* p = world().create_object("p");
    Object* c = world().create_object("c", p);
    // The child's point (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and then moved by
    // (1, 0, 0), giving (3, 0, 0). Any other order of scale, rotation and translation would miss
    // this result.
    p->transform().set_local_position({1, 0, 0});
    p->transform().set_local_euler_angles({0, 90, 0});
    p->transform().set_local_scale({2, 2, 2});
    c->transform().set_local_position({0, 0, 1});
    // +90 about y turns +z towards +x.
    glm::vec3 w = c->transform().position();
    EXPECT_NEAR(w.x, 3, 1e-5);
    EXPECT_NEAR(w.z, 0, 1e-5);
    // Pitching about +x sends forward downwards.
    EXPECT_LT((euler_to_quat({30, 0, 0}) * glm::vec3(0, 0, 1)).y, 0);
    // Euler angles survive a round trip, in [0, 360).
    for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(350, 100, 5), glm::vec3(0, 270, 45)}) {
        glm::vec3 back = quat_to_euler(euler_to_quat(e));
        glm::quat a = euler_to_quat(e), b = euler_to_quat(back);
        // A quaternion and its negation are the same rotation, so the absolute dot product is
        // compared with 1. Comparing the angles directly would fail wherever another triple
        // describes the same turn.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4) << e.x << "," << e.y << "," << e.z;
    }
    // Re-parenting keeps the world pose.
    c->transform().set_parent(nullptr);
    EXPECT_NEAR(c->transform().position().x, 3, 1e-5);
    // A transform refuses to become its own parent and reports that by returning false.
    EXPECT_FALSE(p->transform().set_parent(&p->transform()));
}

}  // namespace
}  // namespace pf
