/*
 * Checks how clip JSON becomes a clip and how the clip is then sampled. Well-formed text mostly
 * goes through make_clip, which fails the test and gives null on a parse error, so a test asserts
 * the pointer before using it. Faulty text goes straight to parse_clip_text, because there the
 * errors themselves, with their file, JSON pointer and message, are what is tested. The example
 * files under data/animation cover loading from disk and serve as the good input that is cut short
 * at each length.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <glm/gtc/quaternion.hpp>

#include "platform/animation/clip.h"
#include "platform/animation/json_reader.h"
#include "test_assets.h"

namespace pf::anim {
namespace {

using testing::make_clip;

// The three channels have different key times on purpose: position keys run from 0.5 to 1.5,
// rotation keys from 0 to 2, and both scale keys sit at 1. One sample time therefore falls at a
// different place in each channel, which shows that they are sampled independently.
TEST(Clip, SamplesKeysLinearlyAndHoldsTheEnds) {
    auto clip = make_clip(R"({"name": "c", "length": 2, "tracks": [
        {"path": "Body/Arm.L",
         "position": [{"time": 0.5, "value": [0, 0, 0]}, {"time": 1.5, "value": [2, 4, -2]}],
         "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 180, 0]}],
         "scale": [{"time": 1, "value": [1, 1, 1]}, {"time": 1, "value": [3, 3, 3]}]}]})");
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->find_track("Body/Arm.L"), 0);
    // A track is found by its whole path. "Body" is just the leading part of "Body/Arm.L", so it
    // gives -1, the result for no match.
    EXPECT_EQ(clip->find_track("Body"), -1);

    // Time 1.0 is (1.0 - 0.5) / (1.5 - 0.5) = 0.5 of the way between the position keys, so the
    // result is half of (2, 4, -2), which is (1, 2, -1).
    LocalPose p = clip->sample_track(0, 1.0f);
    EXPECT_FLOAT_EQ(p.position.x, 1.0f);
    EXPECT_FLOAT_EQ(p.position.y, 2.0f);
    EXPECT_FLOAT_EQ(p.position.z, -1.0f);
    EXPECT_EQ(p.position_weight, 1.0f);
    // Euler angles are interpolated per axis: half way is 90 degrees about +y, turning +z to +x.
    const glm::vec3 fwd = p.rotation * glm::vec3(0, 0, 1);
    EXPECT_NEAR(fwd.x, 1.0f, 1e-5f);
    EXPECT_NEAR(fwd.z, 0.0f, 1e-5f);
    // Two keys at one time make a step.
    EXPECT_FLOAT_EQ(clip->sample_track(0, 0.99f).scale.x, 1.0f);
    // The two samples lie 0.01 either side of the shared key time. A blend between the keys would
    // show up as a value between 1 and 3. The value at exactly 1 is left unchecked.
    EXPECT_FLOAT_EQ(clip->sample_track(0, 1.01f).scale.x, 3.0f);
    // Before the first and after the last key the end keys hold.
    EXPECT_FLOAT_EQ(clip->sample_track(0, 0.0f).position.x, 0.0f);
    EXPECT_FLOAT_EQ(clip->sample_track(0, 2.0f).position.x, 2.0f);
}

// Lengths whose float falls below the decimal written (0.35, 0.45) still take a key at the
// length itself.
TEST(Clip, AKeyAtTheClipsLengthIsWithinIt) {
    // As floats, 0.35 and 0.45 round down while 0.18 and 1.1 round up, so both directions are
    // covered. A key time kept as the double 0.35 would be greater than the float length
    // 0.34999999 and look as if it lay past the end.
    for (const char* length : {"0.35", "0.45", "0.18", "1.1"}) {
        // Adds the length to any failure message from this pass of the loop, since the assertions
        // do not show it.
        SCOPED_TRACE(length);
        const std::string l = length;
        auto clip = make_clip(R"({"name": "c", "length": )" + l + R"(, "tracks": [
            {"path": "Body", "position": [{"time": 0, "value": [0, 0, 0]},
                                          {"time": )" +
                              l + R"(, "value": [1, 0, 0]}]}]})");
        ASSERT_TRUE(clip);
        EXPECT_FLOAT_EQ(clip->sample_track(0, clip->length).position.x, 1.0f);
    }
}

// Equal angles on all three axes still tell the orders apart: applied as x, y, z they would take
// +x to (0, 0, -1) instead of back to +x.
TEST(Clip, EulerOrderIsZThenXThenY) {
    // z 90 turns +x to +y; then x 90 pitches +y to +z (left-handed: positive x pitches forward
    // axes down, so up goes forward); then y 90 turns +z to +x.
    const glm::vec3 v = euler_degrees_to_quat({90, 90, 90}) * glm::vec3(1, 0, 0);
    EXPECT_NEAR(v.x, 1.0f, 1e-5f);
    EXPECT_NEAR(v.y, 0.0f, 1e-5f);
    EXPECT_NEAR(v.z, 0.0f, 1e-5f);
    // Fixes the sign of pitch by itself: 30 degrees about x takes +z to about (0, -0.5, 0.87).
    const glm::vec3 down = euler_degrees_to_quat({30, 0, 0}) * glm::vec3(0, 0, 1);
    EXPECT_LT(down.y, 0.0f);
}

// The events are written out of time order, with B and C both at 0.5, so the expected order A, B,
// C, D needs a sort by time that is also stable.
TEST(Clip, EventsAreSortedAndKeepTheirArguments) {
    auto clip = make_clip(R"({"name": "c", "length": 1, "events": [
        {"time": 0.5, "operation": "B", "argument": "text"},
        {"time": 0.2, "operation": "A", "argument": 2.5},
        {"time": 0.5, "operation": "C", "argument": false},
        {"time": 0.9, "operation": "D"}]})");
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->events.size(), 4u);
    EXPECT_EQ(clip->events[0].operation, "A");
    // std::get throws if the variant holds another type, so these lines check the stored type as
    // well as the value. A number is held as double, and an event with no argument holds
    // monostate.
    EXPECT_EQ(std::get<double>(clip->events[0].argument), 2.5);
    EXPECT_EQ(clip->events[1].operation, "B");  // equal times keep authored order
    EXPECT_EQ(std::get<std::string>(clip->events[1].argument), "text");
    EXPECT_EQ(std::get<bool>(clip->events[2].argument), false);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(clip->events[3].argument));
}

// One row of the error table: a faulty document and where and how its first error must be
// reported.
struct BadClip {
    const char* json;
    const char* path;      // JSON pointer of the first error
    const char* fragment;  // part of its message
};

// GoogleTest finds this by argument-dependent lookup and uses it to show a row. Without it, the
// struct would be printed as raw bytes. It has to stay in the namespace of BadClip.
void PrintTo(const BadClip& c, std::ostream* os) {
    *os << '"' << c.path << '"';
}

class ClipErrors : public ::testing::TestWithParam<BadClip> {};

// Looks at the first error alone, so the fault a row is about must be the first one the parser
// reports. The message is matched by a fragment, which leaves its other wording free to change.
TEST_P(ClipErrors, NameThePathAndWhatWasExpected) {
    auto r = parse_clip_text(GetParam().json, "animation/bad.json");
    ASSERT_FALSE(r);
    // Stops the test here if there is no error, because the lines below index the first element.
    ASSERT_FALSE(r.errors.empty());
    EXPECT_EQ(r.errors[0].file, "animation/bad.json");
    EXPECT_EQ(r.errors[0].json_path, GetParam().path) << r.error_text();
    EXPECT_NE(r.errors[0].message.find(GetParam().fragment), std::string::npos) << r.error_text();
}

// An empty pointer means the whole document, as for a syntax error or a root that is no object.
// Array positions count from 0: in the time order row the key at 0.2 follows one at 0.5, so the
// second key is named as position/1/time. A missing field is reported at the path it would have
// had, such as /length.
INSTANTIATE_TEST_SUITE_P(
    Table, ClipErrors,
    ::testing::Values(
        BadClip{R"({"name": "c", "length": 1, "tracks": [})", "", "not valid JSON"},
        BadClip{R"([1, 2])", "", "a clip object"},
        BadClip{R"({"name": "c"})", "/length", "a number"},
        BadClip{R"({"name": "", "length": 1})", "/name", "non-empty string"},
        BadClip{R"({"name": "c", "length": -1})", "/length", "from 0"},
        BadClip{R"({"name": "c", "length": 1, "lenght": 2})", "/lenght", "unknown field"},
        BadClip{R"({"name": "c", "length": 1, "tracks": [{"path": "A", "rotaton": []}]})",
                "/tracks/0/rotaton", "unknown field"},
        BadClip{R"({"name": "c", "length": 1, "tracks": [{"path": "A", "position":
                  [{"time": 0.5, "value": [0,0,0]}, {"time": 0.2, "value": [0,0,0]}]}]})",
                "/tracks/0/position/1/time", "time order"},
        BadClip{R"({"name": "c", "length": 1, "tracks": [{"path": "A", "scale":
                  [{"time": 2, "value": [0,0,0]}]}]})",
                "/tracks/0/scale/0/time", "from 0 to 1"},
        BadClip{R"({"name": "c", "length": 1, "tracks": [{"path": "A", "scale":
                  [{"time": 0, "value": [0,"x",0]}]}]})",
                "/tracks/0/scale/0/value/1", "finite number"},
        BadClip{R"({"name": "c", "length": 1, "tracks": [{"path": "A"}, {"path": "A"}]})",
                "/tracks/1/path", "not used by an earlier track"},
        BadClip{R"({"name": "c", "length": 1, "events": [{"time": 0.5}]})", "/events/0/operation",
                "non-empty string"},
        BadClip{R"({"name": "c", "length": 1, "events": [{"time": 0.5, "operation": "A",
                  "argument": [1]}]})",
                "/events/0/argument", "a number, true or false, or a string"}));

TEST(Clip, FilesLoadAndMissingFilesAreNamed) {
    auto ok = load_clip_file("data/animation/example_wave.json");
    ASSERT_TRUE(ok) << ok.error_text();
    EXPECT_EQ(ok.value->name, "example_wave");
    EXPECT_TRUE(ok.value->loops());

    // A file that cannot be opened comes back as an ordinary error result that carries the
    // requested path, not as an exception.
    auto missing = load_clip_file("data/animation/no_such_clip.json");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.errors[0].file, "data/animation/no_such_clip.json");
    EXPECT_NE(missing.error_text().find("cannot open"), std::string::npos);
}

TEST(Clip, EveryTruncationOfAGoodFileIsAPlainError) {
    std::string text;
    std::vector<LoadError> errors;
    ASSERT_TRUE(read_text_file("data/animation/example_wave.json", text, errors));
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    // Trailing whitespace is stripped first, because a cut that lost just a final newline would
    // still be a complete document. The cuts run from the empty text to the text without its last
    // character, and each must give at least one error.
    for (std::size_t n = 0; n < text.size(); ++n) {
        auto r = parse_clip_text(text.substr(0, n), "cut.json");
        EXPECT_FALSE(r) << n;
        EXPECT_FALSE(r.errors.empty()) << n;
    }
    // The uncut text must parse, which shows that the failures above come from the cutting.
    EXPECT_TRUE(parse_clip_text(text, "whole.json"));
}

// In a JSON pointer "/" separates levels and "~" starts an escape, so a key containing them is
// written with ~1 and ~0. Unescaped, the key a/b~c would read as two levels.
TEST(Clip, JsonPointersEscapeSlashesAndTildes) {
    EXPECT_EQ(JsonReader::child("/tracks", "a/b~c"), "/tracks/a~1b~0c");
}

}  // namespace
}  // namespace pf::anim
