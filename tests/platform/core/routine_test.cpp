/*
 * Runs coroutines on a small component and checks in which frame each kind of wait lets them go
 * on. The routines append frame numbers or marker values to `resumed`, and the tests compare that
 * list after stepping the engine a known number of frames. A routine runs up to its first wait as
 * soon as it is started, and later parts run while frames are stepped. The remaining tests cover
 * what ends a routine early: deactivation, destruction and stopping from inside.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/routine/waits.h"
#include "platform/time/time.h"
#include "test_world_fixture.h"

namespace pf {
namespace {

// Counts its own destructions. As a local of a coroutine it is destroyed when the body finishes or
// when the suspended coroutine is destroyed, so the count shows that cleanup ran in both cases.
struct Guard {
    int* counter;
    ~Guard() { ++*counter; }
};

struct Waiter : Behaviour {
    std::vector<int64_t> resumed;  // frame numbers at each step
    int guards = 0;
    bool flag = false;

    // Records two entries, one on starting and one after the wait, so a size of 1 means the
    // routine is still waiting or was stopped.
    Routine Seconds(double s) {
        Guard g{&guards};
        resumed.push_back(Time::frame_count());
        co_await WaitSeconds(s);
        resumed.push_back(Time::frame_count());
    }
    // Records only after its wait, unlike Seconds, so it adds a single entry.
    Routine RealSeconds(double s) {
        co_await WaitRealSeconds(s);
        resumed.push_back(Time::frame_count());
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame{};
            resumed.push_back(Time::frame_count());
        }
    }
    Routine Until() {
        co_await WaitUntil([this] { return flag; });
        resumed.push_back(Time::frame_count());
    }
    // The markers 100, 200 and 300 show the order in which the nested and the outer routine go on,
    // where frame numbers could not tell them apart.
    Routine Inner() {
        co_await NextFrame{};
        resumed.push_back(100);
    }
    Routine Outer() {
        co_await Inner();
        resumed.push_back(200);
        co_await NextFrame{};
        resumed.push_back(300);
    }
    Routine Fixed() {
        co_await WaitFixedStep{};
        resumed.push_back(Time::in_fixed_step() ? 1 : 0);
    }
};

class RoutineTest : public testing::EngineTest {
protected:
    // The world owns the component, so the pointer is good only until its object is destroyed or
    // the engine is reset.
    Waiter* make() { return world().create_object("w")->add_component<Waiter>(); }
};

TEST_F(RoutineTest, ZeroSecondsFinishesInTheSameFrame) {
    Waiter* w = make();
    engine->step();  // frame 1
    w->start_routine(w->Seconds(0));
    EXPECT_EQ(w->resumed.size(), 1u);  // ran to its first wait at once
    engine->step();  // started between frames: resumes in the next routine phase
    ASSERT_EQ(w->resumed.size(), 2u);
    EXPECT_EQ(w->resumed[1], 2);
    EXPECT_EQ(w->guards, 1);
}

// Starts its routine from inside a frame's update, where the test above starts one between frames.
// That difference decides whether a zero wait ends in the same frame or the next.
struct StartsInUpdate : Waiter {
    void Update() override {
        if (Time::frame_count() == 3) start_routine(Seconds(0));
    }
};

TEST_F(RoutineTest, ZeroSecondsAwaitedInUpdateResumesThatFrame) {
    auto* w = world().create_object("w")->add_component<StartsInUpdate>();
    engine->run_frames(3);
    ASSERT_EQ(w->resumed.size(), 2u);
    EXPECT_EQ(w->resumed[0], 3);
    EXPECT_EQ(w->resumed[1], 3);
}

TEST_F(RoutineTest, OneFrameSpansExactlyOneFrame) {
    Waiter* w = make();
    engine->step();
    w->start_routine(w->Frames(3));
    engine->run_frames(5);
    // Started after frame 1, so the three waits end in frames 2, 3 and 4. The fifth step of the
    // run adds nothing.
    EXPECT_EQ(w->resumed, (std::vector<int64_t>{2, 3, 4}));
}

TEST_F(RoutineTest, SecondsFollowTheTimeScale) {
    struct Case {
        float scale;
        double wait;
        int64_t expected_frame;  // with 1/60 s frames, started before frame 1
    };
    // The frame is wait / scale * 60: 0.5 / 1 * 60 = 30, 0.1 / 0.2 * 60 = 30 and 1 / 0.5 * 60 =
    // 120. The 200 frames run below leave room for the longest.
    for (Case c : {Case{1.0f, 0.5, 30}, Case{0.2f, 0.1, 30}, Case{0.5f, 1.0, 120}}) {
        // The old engine is destroyed before the new one is built, so two never exist together.
        // Frame numbers then start afresh for each case, and the old Waiter is gone.
        engine.reset();
        engine = std::make_unique<Engine>();
        Time::set_time_scale(c.scale);
        Waiter* w = make();
        w->start_routine(w->Seconds(c.wait));
        engine->run_frames(200);
        ASSERT_EQ(w->resumed.size(), 2u) << c.scale;
        EXPECT_EQ(w->resumed[1], c.expected_frame) << c.scale;
    }
}

TEST_F(RoutineTest, TimeScaleZeroHoldsGameWaitsButNotRealOnes) {
    Time::set_time_scale(0);
    Waiter* w = make();
    w->start_routine(w->Seconds(0.1));
    w->start_routine(w->RealSeconds(0.1));
    engine->run_frames(60);
    // The game wait never ends; the real wait ends after six frames of 1/60 s.
    ASSERT_EQ(w->resumed.size(), 2u);
    // Entry 0 comes from the start of Seconds, and entry 1 from the end of RealSeconds: 0.1 s * 60
    // = frame 6.
    EXPECT_EQ(w->resumed[1], 6);
    EXPECT_EQ(w->guards, 0);
}

TEST_F(RoutineTest, DeactivationAndDestructionStopRoutinesAndRunGuards) {
    Waiter* w = make();
    w->start_routine(w->Seconds(10));
    EXPECT_EQ(engine->routines().count_for(w), 1u);
    w->object().set_active(false);
    EXPECT_EQ(engine->routines().count_for(w), 0u);
    EXPECT_EQ(w->guards, 1);
    w->object().set_active(true);
    // Longer than the 10 s wait, so a routine that had survived would have added its second entry
    // by now.
    engine->run_seconds(11);
    EXPECT_EQ(w->resumed.size(), 1u);  // not resumed after reactivation

    RoutineId id = w->start_routine(w->Seconds(10));
    EXPECT_TRUE(engine->routines().is_running(id));
    // The step that follows lets the destruction take effect before the routine is checked.
    world().destroy(&w->object());
    engine->step();
    EXPECT_FALSE(engine->routines().is_running(id));
    EXPECT_EQ(engine->routines().count(), 0u);
}

TEST_F(RoutineTest, InactiveObjectRefusesToStartARoutine) {
    Waiter* w = make();
    w->object().set_active(false);
    EXPECT_FALSE(w->start_routine(w->Frames(1)));
    EXPECT_EQ(engine->routines().count(), 0u);
}

TEST_F(RoutineTest, ConditionsNestedRoutinesAndFixedSteps) {
    Waiter* w = make();
    w->start_routine(w->Until());
    engine->run_frames(3);
    EXPECT_TRUE(w->resumed.empty());
    w->flag = true;
    engine->step();
    // Three frames passed with the flag down, so the condition is first met in frame 4.
    EXPECT_EQ(w->resumed, (std::vector<int64_t>{4}));

    w->resumed.clear();
    w->start_routine(w->Outer());
    engine->step();
    EXPECT_EQ(w->resumed, (std::vector<int64_t>{100, 200}));  // the parent goes on at once
    engine->step();
    EXPECT_EQ(w->resumed, (std::vector<int64_t>{100, 200, 300}));

    w->resumed.clear();
    w->start_routine(w->Fixed());
    engine->frame(0.02);
    EXPECT_EQ(w->resumed, (std::vector<int64_t>{0}));  // after the fixed step, outside it
}

TEST_F(RoutineTest, StopFromInsideItsOwnRoutine) {
    struct SelfStop : Behaviour {
        int after = 0;
        Routine Run() {
            co_await NextFrame{};
            stop_all_routines();
            ++after;  // runs to the next wait, then the routine is gone
            co_await NextFrame{};
            ++after;
        }
    };
    auto* s = world().create_object("s")->add_component<SelfStop>();
    s->start_routine(s->Run());
    engine->run_frames(5);
    // The first increment runs although the routine has been stopped, and the second never does,
    // because the wait between them doesn't return.
    EXPECT_EQ(s->after, 1);
    EXPECT_EQ(engine->routines().count(), 0u);
}

}  // namespace
}  // namespace pf
