/*
 * Steps small physics worlds and checks which trigger and contact events come out, in which phase,
 * with which colliders and in what order. The tests read w.events() straight after w.step(),
 * because the list describes the step just taken; what must outlive the next step is copied out
 * first. Two helpers collect events: one sweeps a body through a trigger, the other turns a whole
 * simulation into a string so that two runs can be compared. Creation order matters in these
 * scenes, as it decides which side of a contact pair is a.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics_fixture.h"

namespace pf::physics {
namespace {

using namespace testing;

int count(const std::vector<Event>& all, EventKind kind, EventPhase phase) {
    int n = 0;
    for (const Event& e : all) n += e.kind == kind && e.phase == phase;
    return n;
}

// Moves a kinematic box along x through a trigger and records every trigger event.
std::vector<Event> pass_through_trigger(World& w, BodyId mover, float from, float to, int steps) {
    std::vector<Event> seen;
    // The bound is inclusive so that both end positions are visited: 40 steps from -5 to 5 give 41
    // world steps, 0.25 apart. steps must be above zero, since it is the divisor.
    for (int i = 0; i <= steps; ++i) {
        float x = from + (to - from) * float(i) / float(steps);
        w.set_pose(mover, {{x, 0, 0}, glm::quat(1, 0, 0, 0)});
        w.step(kStep);
        for (const Event& e : w.events()) {
            if (e.kind == EventKind::Trigger) seen.push_back(e);
        }
    }
    return seen;
}

TEST(PhysicsEvents, KinematicBodyThroughStaticTriggerGivesEnterStayExitOnce) {
    World w;
    BodyId zone = make_box(w, {0, 0, 0}, {1, 1, 1}, 0.0f, 0, /*trigger=*/true);
    ColliderId zone_col = w.colliders(zone)[0];
    BodyId mover = make_box(w, {-5, 0, 0}, {0.3f, 0.3f, 0.3f}, 1.0f, 0, false, true);
    ColliderId mover_col = w.colliders(mover)[0];
    std::vector<Event> seen = pass_through_trigger(w, mover, -5, 5, 40);

    // Asserted rather than expected, because front() and back() below need a non-empty list.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(count(seen, EventKind::Trigger, EventPhase::Enter), 1);
    EXPECT_EQ(count(seen, EventKind::Trigger, EventPhase::Exit), 1);
    EXPECT_EQ(seen.front().phase, EventPhase::Enter);
    EXPECT_EQ(seen.back().phase, EventPhase::Exit);
    for (size_t i = 1; i + 1 < seen.size(); ++i) EXPECT_EQ(seen[i].phase, EventPhase::Stay);
    // Overlap while |x| < 1.3: steps at x = -1.25, -1 ... 1.25 (0.25 apart).
    EXPECT_EQ(count(seen, EventKind::Trigger, EventPhase::Stay), 10);
    for (const Event& e : seen) {
        EXPECT_EQ(e.collider_a, zone_col);  // the trigger comes first
        EXPECT_EQ(e.collider_b, mover_col);
        EXPECT_EQ(e.body_b, mover);
    }
}

TEST(PhysicsEvents, KinematicTriggerSeesStaticAndDisabledColliderExits) {
    World w;
    BodyId wall = make_box(w, {0, 0, 0}, {1, 1, 1}, 0.0f);
    BodyId sensor = make_box(w, {-5, 0, 0}, {0.25f, 0.25f, 0.25f}, 1.0f, 0, true, true);
    // The sensor jumps onto the wall before the first step, so that step already reports Enter. As
    // the trigger it takes side a, which leaves the wall as body_b although the wall was made
    // first.
    w.set_pose(sensor, {{0, 0, 0}, glm::quat(1, 0, 0, 0)});
    w.step(kStep);
    ASSERT_EQ(w.events().size(), 1u);
    EXPECT_EQ(w.events()[0].phase, EventPhase::Enter);
    EXPECT_EQ(w.events()[0].body_b, wall);
    // Disabling a collider ends its overlap as moving away would: the next step gives one Exit and
    // the one after it gives nothing.
    w.set_enabled(w.colliders(wall)[0], false);
    w.step(kStep);
    ASSERT_EQ(w.events().size(), 1u);
    EXPECT_EQ(w.events()[0].phase, EventPhase::Exit);
    w.step(kStep);
    EXPECT_TRUE(w.events().empty());
    // Destroying a body ends its pairs silently.
    w.set_enabled(w.colliders(wall)[0], true);
    // Re-enabling starts the pair afresh, so destroy_body has a live pair to end.
    w.step(kStep);
    ASSERT_EQ(w.events().size(), 1u);
    w.destroy_body(wall);
    w.step(kStep);
    EXPECT_TRUE(w.events().empty());
}

TEST(PhysicsEvents, LandingGivesContactWithImpactVelocityAndUpwardNormal) {
    World w;
    BodyId floor = make_floor(w);
    BodyId ball = make_sphere(w, {0, 1.0f, 0}, 0.25f, 1.0f);
    const Event* enter = nullptr;
    // Holds a copy, because later steps replace w.events(). The pointer survives a reallocation in
    // push_back, as it is set again after each push.
    std::vector<Event> kept;
    for (int i = 0; i < 100 && !enter; ++i) {
        w.step(kStep);
        for (const Event& e : w.events()) {
            if (e.kind == EventKind::Contact && e.phase == EventPhase::Enter) {
                kept.push_back(e);
                enter = &kept.back();
            }
        }
    }
    ASSERT_NE(enter, nullptr);
    // Floor collider was made first, so it is a; the ball is b.
    EXPECT_EQ(enter->body_a, floor);
    EXPECT_EQ(enter->body_b, ball);
    // Relative velocity of a (floor) minus b (ball) before the contact was resolved: ~ +sqrt(2 g
    // h).
    EXPECT_GT(enter->relative_velocity.y, 3.0f);
    ASSERT_FALSE(enter->points.empty());
    EXPECT_NEAR(enter->points[0].normal.y, -1.0f, 1e-3f);  // from the ball towards the floor
    EXPECT_NEAR(enter->points[0].point.y, 0.0f, 0.1f);
    run(w, 5);
    EXPECT_EQ(count(w.events(), EventKind::Contact, EventPhase::Stay), 1);
}

TEST(PhysicsEvents, ContactNamesTheColliderThatTouched) {
    World w;
    make_floor(w);
    BodyDesc d;
    d.pose.position = {0, 1, 0};
    BodyId b = w.create_body(d);
    ColliderDesc body_part;
    body_part.shape = BoxShape{{0.25f, 0.25f, 0.25f}};
    ColliderDesc foot = body_part;
    foot.center = {0, -0.6f, 0};
    ColliderDesc top = body_part;
    top.center = {0, 0.6f, 0};
    // The foot is not the first collider added, so naming the body's first collider instead of the
    // one that touched would fail this test.
    ColliderId top_col = w.add_collider(b, top);
    ColliderId foot_col = w.add_collider(b, foot);
    ColliderId mid_col = w.add_collider(b, body_part);
    ColliderDesc hat = body_part;
    hat.trigger = true;
    hat.center = {0, 1.2f, 0};
    ColliderId hat_col = w.add_collider(b, hat);
    bool foot_touched = false;
    for (int i = 0; i < 80; ++i) {
        w.step(kStep);
        for (const Event& e : w.events()) {
            EXPECT_NE(e.collider_b, top_col);
            EXPECT_NE(e.collider_b, mid_col);
            EXPECT_NE(e.collider_a, hat_col);  // the hat touches nothing
            foot_touched |= e.collider_b == foot_col && e.kind == EventKind::Contact;
        }
    }
    EXPECT_TRUE(foot_touched);
    // The foot reaches 0.6 + 0.25 = 0.85 below the body's origin, which is the resting height.
    EXPECT_NEAR(w.pose(b).position.y, 0.85f, 0.05f);
}

std::string trace_pile() {
    World w;
    make_floor(w);
    // Heights are 1.1 apart and sides are 1, so the boxes start 0.1 clear of one another. The
    // sideways offsets and the masses from 1 to 12 make the stack uneven.
    for (int i = 0; i < 12; ++i) {
        make_box(w, {0.3f * float(i % 3), 0.6f + 1.1f * float(i), 0.2f * float(i % 2)},
                 {0.5f, 0.5f, 0.5f}, 1.0f + float(i));
    }
    make_box(w, {0, 3, 0}, {3, 3, 3}, 0.0f, 0, true);
    std::string out;
    for (int s = 0; s < 120; ++s) {
        w.step(kStep);
        for (const Event& e : w.events()) {
            out += std::to_string(int(e.kind)) + std::to_string(int(e.phase)) + ":" +
                   std::to_string(e.collider_a.value()) + "/" +
                   std::to_string(e.collider_b.value()) + ";";
        }
        // The bar is written even for a step without events, so an event that shifts to a
        // neighbouring step changes the string.
        out += "|";
    }
    return out;
}

TEST(PhysicsEvents, StableOrderAcrossIdenticalRuns) {
    std::string first = trace_pile();
    EXPECT_EQ(first, trace_pile());
    EXPECT_NE(first.find("00:"), std::string::npos);  // trigger enters happened
    EXPECT_NE(first.find("11:"), std::string::npos);  // contact stays happened

    // Within one step: phases ascend, then kind, then ids.
    World w;
    make_floor(w);
    // Gaps of 0.2 keep the boxes off one another, and equal start heights let them land together,
    // which gives lists with several events to compare.
    for (int i = 0; i < 6; ++i) make_box(w, {1.2f * float(i), 0.6f, 0}, {0.5f, 0.5f, 0.5f}, 1);
    for (int s = 0; s < 30; ++s) {
        w.step(kStep);
        const auto& ev = w.events();
        for (size_t i = 1; i < ev.size(); ++i) {
            EXPECT_LE(ev[i - 1].phase, ev[i].phase);
            // Ids start over when phase or kind changes, so they are compared within one group.
            // Equal ids pass, because one body, such as the floor, can be in several pairs.
            if (ev[i - 1].phase == ev[i].phase && ev[i - 1].kind == ev[i].kind) {
                EXPECT_LE(ev[i - 1].body_a, ev[i].body_a);
            }
        }
    }
}

TEST(PhysicsEvents, LayerMatrixBlocksContactsAndTriggers) {
    World w;
    w.layers().set_name(8, "Ghost");
    int ghost = w.layers().index_of("Ghost");
    w.layers().set_collides(ghost, 0, false);
    make_floor(w);  // layer 0
    BodyId through = make_box(w, {0, 1, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, ghost);
    BodyId lands = make_box(w, {3, 1, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, 0);
    // Lies below the floor in the ghost's path, so the ghost has to cross both a solid collider
    // and a trigger without an event.
    make_box(w, {0, -3, 0}, {1, 1, 1}, 0.0f, 0, /*trigger=*/true);
    bool any_event_for_ghost = false;
    for (int i = 0; i < 100; ++i) {
        w.step(kStep);
        for (const Event& e : w.events())
            any_event_for_ghost |= e.body_a == through || e.body_b == through;
    }
    EXPECT_FALSE(any_event_for_ghost);
    EXPECT_LT(w.pose(through).position.y, -5.0f);
    EXPECT_NEAR(w.pose(lands).position.y, 0.5f, 0.05f);

    // Changing the matrix at run time takes effect at the next step.
    w.layers().set_collides(ghost, 0, true);
    // A new box is needed here, as the first ghost is already far below the floor.
    BodyId second = make_box(w, {6, 1, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, ghost);
    run(w, 100);
    EXPECT_NEAR(w.pose(second).position.y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace pf::physics
