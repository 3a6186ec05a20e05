/*
 * Checks how controller JSON is parsed and how the names in it are resolved to clips, states and
 * parameters. The fixture supplies a small clip library, whose lookup is handed to the parser. One
 * test reads a full controller field by field, and another loads the example files from disk. The
 * error table puts each faulty layers value into the same surrounding document and compares the
 * first error, while the last test checks that several parameter errors are reported together.
 */
#include <gtest/gtest.h>

#include "platform/animation/controller.h"
#include "test_assets.h"

namespace pf::anim {
namespace {

// Holds the clips that controllers in these tests may name. Each clip animates a different part,
// idle "Body" and wave "Arm", so a controller that uses both must combine their part lists.
class ControllerFiles : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object, so no test sees clips added by another.
    void SetUp() override {
        clips.add(Clip{"idle", 1.0f, true, {Track{"Body", {{0, {0, 0, 0}}}, {}, {}}}, {}});
        clips.add(Clip{"wave", 1.0f, false, {Track{"Arm", {}, {{0, {0, 0, 0}}}, {}}}, {}});
    }
    ClipLibrary clips;
};

// The names are arranged so that a resolved index can't be right by accident: the default state is
// the second one, and the speed parameter has a space in its name. The wave clip is used by a
// state in both layers, yet its part "Arm" must appear once in part_paths.
TEST_F(ControllerFiles, ReadsLayersStatesAndTransitions) {
    auto c = testing::make_controller(R"({"name": "c",
        "parameters": [{"name": "Speed Z", "type": "float", "default": 0.5},
                       {"name": "Run", "type": "bool", "default": true},
                       {"name": "Hit", "type": "trigger"}],
        "layers": [{"name": "Base", "default_state": "Wave",
                    "states": [{"name": "Idle", "clip": "idle"},
                               {"name": "Wave", "clip": "wave", "speed": 2, "speed_parameter": "Speed Z"},
                               {"name": "Empty"}],
                    "any_state_transitions": [{"to": "Idle", "conditions": [{"parameter": "Hit", "mode": "trigger"}]}],
                    "transitions": [{"from": "Idle", "to": "Wave", "exit_time": 0.5, "duration": 0.1}]},
                   {"name": "Upper", "weight": 0.25, "states": [{"name": "Aim", "clip": "wave"}]}]})",
                                      clips);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->layers.size(), 2u);
    EXPECT_EQ(c->parameters[0].default_float, 0.5f);
    EXPECT_TRUE(c->parameters[1].default_bool);
    const Layer& base = c->layers[0];
    // Names in the file become indices: "Wave" is the second state, so 1, and "Speed Z" is the
    // first parameter, so 0.
    EXPECT_EQ(base.default_state, 1);
    EXPECT_EQ(base.states[1].speed, 2.0f);
    EXPECT_EQ(base.states[1].speed_parameter, 0);
    // A state may leave out its clip. It then parses without error and holds a null clip, so code
    // that reads states has to allow for that.
    EXPECT_EQ(base.states[2].clip, nullptr);
    // Both kinds of transition end up in one list. The any-state transition has no source state
    // and is marked by a from of -1.
    ASSERT_EQ(base.transitions.size(), 2u);
    EXPECT_EQ(base.transitions[0].from, -1);  // any-state transitions come first
    // The exit time is optional. The fallback of -1 makes a missing one fail the comparison
    // instead of reading an empty optional.
    EXPECT_EQ(base.transitions[1].exit_time.value_or(-1), 0.5f);
    EXPECT_EQ(c->layers[1].weight, 0.25f);
    // This layer names no default state, so its first state is used.
    EXPECT_EQ(c->layers[1].default_state, 0);
    // Both clips' parts, each once.
    EXPECT_EQ(c->part_paths, (std::vector<std::string>{"Body", "Arm"}));
}

// Uses its own library instead of the fixture's, filled from the example clip files. The clips
// must be added before the controller is loaded, because the parser looks up clip names as it
// reads.
TEST_F(ControllerFiles, ExampleControllerFileLoads) {
    ClipLibrary lib;
    for (const char* f : {"data/animation/example_idle.json", "data/animation/example_wave.json"}) {
        auto clip = load_clip_file(f);
        ASSERT_TRUE(clip) << clip.error_text();
        // Moves the clip out of the load result, which is not used again afterwards.
        lib.add(std::move(*clip.value));
    }
    auto c = load_controller_file("data/animation/example_character.json", lib.lookup());
    ASSERT_TRUE(c) << c.error_text();
    EXPECT_EQ(c.value->layers[0].states.size(), 2u);
}

// One row of the error table. Unlike a whole document, the row gives just the layers value, and
// the test adds the rest.
struct BadController {
    const char* layers;  // the "layers" value
    const char* path;
    const char* fragment;
};

// Shows a row by its JSON pointer in test output instead of as raw bytes.
void PrintTo(const BadController& c, std::ostream* os) {
    *os << '"' << c.path << '"';
}

// Takes its clips from the fixture and its rows from WithParamInterface. TestWithParam would not
// do here, as it would bring in a second ::testing::Test base.
class ControllerErrors : public ControllerFiles,
                         public ::testing::WithParamInterface<BadController> {};

TEST_P(ControllerErrors, NameThePathAndWhatWasExpected) {
    // Declares one parameter of each type, F, B and T, so that a row can refer to them. A row that
    // expects an unknown parameter has to use another name, such as Z.
    const std::string json = std::string(R"({"name": "c", "parameters": [
        {"name": "F", "type": "float"}, {"name": "B", "type": "bool"}, {"name": "T", "type": "trigger"}],
        "layers": )") + GetParam().layers +
                             "}";
    auto r = parse_controller_text(json, "animation/bad.json", clips.lookup());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.errors[0].file, "animation/bad.json");
    EXPECT_EQ(r.errors[0].json_path, GetParam().path) << r.error_text();
    EXPECT_NE(r.errors[0].message.find(GetParam().fragment), std::string::npos) << r.error_text();
}

// Where a field is present but wrong, the pointer ends at that field. Where a required field is
// missing, it ends at the name the field would have, as with threshold for the "greater" mode. A
// transition with neither conditions nor exit_time is reported at the transition itself, since
// either field would do. Any-state transitions have no source, so "from" counts as an unknown
// field there.
INSTANTIATE_TEST_SUITE_P(
    Table, ControllerErrors,
    ::testing::Values(
        BadController{"[]", "/layers", "one or more layers"},
        BadController{R"([{"name": "L", "states": []}])", "/layers/0/states", "one or more states"},
        BadController{R"([{"name": "L", "states": [{"name": "A", "clip": "nope"}]}])",
                      "/layers/0/states/0/clip", "no clip \"nope\""},
        BadController{R"([{"name": "L", "states": [{"name": "A"}, {"name": "A"}]}])",
                      "/layers/0/states/1/name", "not used by an earlier state"},
        BadController{R"([{"name": "L", "states": [{"name": "A", "speed_parameter": "B"}]}])",
                      "/layers/0/states/0/speed_parameter", "float parameter"},
        BadController{R"([{"name": "L", "default_state": "X", "states": [{"name": "A"}]}])",
                      "/layers/0/default_state", "no state \"X\""},
        BadController{
            R"([{"name": "L", "states": [{"name": "A"}]}, {"name": "L", "states": [{"name": "A"}]}])",
            "/layers/1/name", "not used by an earlier layer"},
        BadController{R"([{"name": "L", "weight": 2, "states": [{"name": "A"}]}])",
                      "/layers/0/weight", "from 0 to 1"},
        BadController{R"([{"name": "L", "states": [{"name": "A"}],
                          "transitions": [{"from": "Q", "to": "A", "exit_time": 1}]}])",
                      "/layers/0/transitions/0/from", "no state \"Q\""},
        BadController{R"([{"name": "L", "states": [{"name": "A"}],
                          "transitions": [{"from": "A", "to": "A"}]}])",
                      "/layers/0/transitions/0", "conditions or an exit_time"},
        BadController{R"([{"name": "L", "states": [{"name": "A"}],
                          "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "B", "mode": "greater", "threshold": 1}]}]}])",
                      "/layers/0/transitions/0/conditions/0/mode", "bool parameter \"B\""},
        BadController{R"([{"name": "L", "states": [{"name": "A"}],
                          "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "F", "mode": "greater"}]}]}])",
                      "/layers/0/transitions/0/conditions/0/threshold", "a number"},
        BadController{R"([{"name": "L", "states": [{"name": "A"}],
                          "any_state_transitions": [{"to": "A", "conditions": [{"parameter": "Z", "mode": "true"}]}]}])",
                      "/layers/0/any_state_transitions/0/conditions/0/parameter",
                      "no parameter \"Z\""},
        BadController{R"([{"name": "L", "states": [{"name": "A"}],
                          "any_state_transitions": [{"from": "A", "to": "A", "exit_time": 1}]}])",
                      "/layers/0/any_state_transitions/0/from", "unknown field"}));

// The parser goes on after an error, so one call reports all three, in document order. The second
// F is reported at its name although its type differs too, and a trigger may not have a default.
TEST_F(ControllerFiles, DuplicateAndMistypedParametersAreErrors) {
    auto r = parse_controller_text(R"({"name": "c", "parameters": [
        {"name": "F", "type": "float"}, {"name": "F", "type": "bool"}, {"name": "G", "type": "int"},
        {"name": "T", "type": "trigger", "default": true}],
        "layers": [{"name": "L", "states": [{"name": "A"}]}]})",
                                   "c.json", clips.lookup());
    ASSERT_FALSE(r);
    // The exact count also guards the indexing below, and the full error text is printed if it
    // differs.
    ASSERT_EQ(r.errors.size(), 3u) << r.error_text();
    EXPECT_EQ(r.errors[0].json_path, "/parameters/1/name");
    EXPECT_EQ(r.errors[1].json_path, "/parameters/2/type");
    EXPECT_EQ(r.errors[2].json_path, "/parameters/3/default");
}

}  // namespace
}  // namespace pf::anim
