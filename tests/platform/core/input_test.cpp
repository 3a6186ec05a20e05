/*
 * Plays scripted pointer events through the engine and checks the pointer state that game code
 * would read after each frame, then checks how replay text is parsed. Each step is one frame, and
 * events added for frame n show after the nth step.
 */
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "test_world_fixture.h"

namespace pf {
namespace {

class InputTest : public testing::EngineTest {};

TEST_F(InputTest, PressHoldReleaseAndMovementAxes) {
    ScriptedInput in;
    in.add(1, PointerEvent::Kind::Down, {100, 200});
    in.add(2, PointerEvent::Kind::Move, {110, 195});
    in.add(3, PointerEvent::Kind::Up, {120, 190});
    in.add(4, PointerEvent::Kind::Down, {10, 10});  // a tap within one frame
    in.add(4, PointerEvent::Kind::Up, {10, 10});
    // The engine is handed a pointer, so the script must stay alive while frames are stepped.
    engine->set_input_source(&in);
    engine->step();
    EXPECT_TRUE(Input::pointer_pressed());
    EXPECT_TRUE(Input::pointer_held());
    EXPECT_EQ(Input::pointer_position(), glm::vec2(100, 200));
    engine->step();
    EXPECT_FALSE(Input::pointer_pressed());
    EXPECT_TRUE(Input::pointer_held());
    // The axes give the movement since the frame before: 110 - 100 = 10 and 195 - 200 = -5.
    EXPECT_FLOAT_EQ(Input::axis("Mouse X"), 10);
    EXPECT_FLOAT_EQ(Input::axis("Mouse Y"), -5);
    engine->step();
    EXPECT_TRUE(Input::pointer_released());
    EXPECT_FALSE(Input::pointer_held());
    engine->step();
    // Down and up both fall in frame 4, so both edges are reported while held has already gone
    // back to false.
    EXPECT_TRUE(Input::pointer_pressed());
    EXPECT_TRUE(Input::pointer_released());
    EXPECT_FALSE(Input::pointer_held());
    engine->step();
    EXPECT_FALSE(Input::pointer_pressed() || Input::pointer_released());
    EXPECT_FLOAT_EQ(Input::axis("Mouse X"), 0);
}

TEST(ReplayTest, ParsesLinesAndNamesTheBadOne) {
    std::string error;
    auto ok = ScriptedInput::parse_replay(
        "{\"frame\": 3, \"event\": \"down\", \"x\": 1, \"y\": 2}\n\n{\"frame\": 5, \"event\": \"up\", \"x\": 1.5, \"y\": 2}\n",
        error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->last_frame(), 5);
    for (const char* bad : {"{\"frame\": -1, \"event\": \"down\", \"x\": 1, \"y\": 2}",
                            "{\"frame\": 1, \"event\": \"tap\", \"x\": 1, \"y\": 2}",
                            "{\"frame\": 1, \"event\": \"down\", \"x\": \"1\", \"y\": 2}", "not json"}) {
        error.clear();
        EXPECT_FALSE(ScriptedInput::parse_replay(std::string("\n") + bad, error)) << bad;
        EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
    }
}

}  // namespace
}  // namespace pf
