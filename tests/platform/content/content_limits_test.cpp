// Values content cannot use are load errors naming the place and what was expected: numbers
// that do not fit their field, non-finite numbers, enum numbers without a name, values outside a
// field's bounds, unknown layer names; layers and masks load the same by name or by number;
// repeated errors are reported once with a count.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../core/test_world_fixture.h"
#include "platform/content/asset_cache.h"
#include "platform/content/scene_loader.h"
#include "platform/content/type_registry.h"
#include "platform/core/layers.h"
#include "platform/log/log.h"

namespace pf {
namespace {

enum class Stance { Low = 0, High = 1 };
// Registered during static initialisation, before any test runs. The names serve both for reading
// and for the list of choices in the error message.
const EnumRegistrar<Stance> stance_names({{"Low", 0}, {"High", 1}});

// Has one field for each kind of value under test. The cases below set one field at a time, so the
// defaults must stay within the bounds declared for them.
struct Sentry : Behaviour {
    int hp = 1;
    int64_t total = 0;
    float radius = 1;
    double weight = 1;
    glm::vec3 size{1};
    Stance stance = Stance::Low;
    uint32_t mask = 0;
    uint32_t plain = 0;
};
// The fields mask and plain have the same C++ type; layer_mask_field() is what lets mask take
// layer names, while plain accepts numbers only. The fields total, stance and plain have no
// declared bounds, so what limits them is their type or their enum names.
const ComponentRegistrar<Sentry> sentry_type("Sentry", [](TypeBuilder<Sentry>& t) {
    t.field("hp", &Sentry::hp, non_negative())
        .field("total", &Sentry::total)
        .field("radius", &Sentry::radius, non_negative())
        .field("weight", &Sentry::weight, between(0, 10))
        .field("size", &Sentry::size, non_negative())
        .field("stance", &Sentry::stance)
        .field("mask", &Sentry::mask, layer_mask_field())
        .field("plain", &Sentry::plain);
});

// Names of otherwise unused layers, set at start-up as a game sets its own.
const bool layers_named = [] {
    // The lambda is called on the spot, so the names exist before the tests start. The layer
    // numbers matter: the masks written as plain numbers further down rely on 20 and 21.
    set_layer_name(20, "TestFloor");
    set_layer_name(21, "TestFoe");
    return true;
}();

class ContentLimitsTest : public testing::EngineTest {};

TEST_F(ContentLimitsTest, UnusableValuesAreErrorsWithPathAndExpectation) {
    struct Case {
        std::string entry;  // the template's root entry
        std::string path;
        std::string message;
    };
    // Opens the component list and the Sentry object, so an entry that begins with s must close
    // both with }]. Entries without s set a field of the object itself.
    const std::string s = R"("components": [{"type": "Sentry", )";
    // The type's range comes before the declared bounds: 3e9 does not fit an int and gets the
    // integer message, while -3 fits and fails on the bound of 0 or more. For vectors, a number
    // that does not fit is reported with its index, but a broken bound is reported for the whole
    // field.
    const std::vector<Case> cases = {
        // Integers that do not fit are errors, not wrapped values.
        {s + R"("hp": 3e9}])", "/components/0/hp",
         "expected an integer from -2147483648 to 2147483647"},
        {s + R"("hp": 3000000000}])", "/components/0/hp",
         "expected an integer from -2147483648 to 2147483647"},
        {s + R"("hp": 1099511627776}])", "/components/0/hp", "found 1099511627776"},
        {s + R"("hp": 2.5}])", "/components/0/hp", "expected an integer from"},
        {s + R"("total": 1e19}])", "/components/0/total",
         "expected an integer from -9223372036854775808"},
        {s + R"("total": 18446744073709551615}])", "/components/0/total", "to 9223372036854775807"},
        {s + R"("plain": -1}])", "/components/0/plain", "expected an integer from 0 to 4294967295"},
        // Numbers a float cannot hold.
        {s + R"("radius": 1e39}])", "/components/0/radius",
         "expected a finite number within the range of a float"},
        {R"("position": [0, 1e39, 0])", "/position/1",
         "expected a finite number within the range of a float"},
        {R"("scale": -1e39)", "/scale", "expected a finite number"},
        {s + R"("size": [1, 1, 1e39]}])", "/components/0/size/2", "finite number"},
        // Enum numbers must be named values.
        {s + R"("stance": 99}])", "/components/0/stance",
         "expected one of Low (0), High (1), found 99"},
        {s + R"("stance": -1}])", "/components/0/stance", "found -1"},
        // Declared bounds.
        {s + R"("hp": -3}])", "/components/0/hp", "expected a value of 0 or more, found -3"},
        {s + R"("radius": -0.35}])", "/components/0/radius",
         "expected a value of 0 or more, found -0.35"},
        {s + R"("weight": 11}])", "/components/0/weight",
         "expected a value from 0 to 10, found 11"},
        {s + R"("size": [1, -2, 1]}])", "/components/0/size",
         "expected a value of 0 or more, found -2"},
        // Layers and masks.
        {R"("layer": "Nowhere")", "/layer",
         "unknown layer \"Nowhere\" (the layers are \"Default\""},
        {R"("layer": 32)", "/layer", "expected a layer name or a number from 0 to 31, found 32"},
        {R"("layer": 1e10)", "/layer", "a number from 0 to 31"},
        {s + R"("mask": ["TestFloor", "Nowhere"]}])", "/components/0/mask/1",
         "unknown layer \"Nowhere\""},
        {s + R"("mask": [3]}])", "/components/0/mask/0", "expected a layer name, found an integer"},
        {s + R"("mask": 4294967296}])", "/components/0/mask", "a mask from 0 to 4294967295"},
        {s + R"("mask": true}])", "/components/0/mask",
         "expected a list of layer names, found a boolean"},
    };
    for (const auto& c : cases) {
        files["templates/case.json"] = "{\"name\": \"W\", " + c.entry + "}";
        // Every case reuses one path, so without this the template cached from the previous case
        // would be tested again.
        clear_asset_cache();
        // A new capture for each case, so lines[0] is this case's first message.
        LogCapture cap;
        LoadContext ctx("test");
        auto t = load_template("templates/case", ctx);
        // The template loads even with the bad value in it; the field values are checked by
        // instantiate().
        ASSERT_TRUE(t) << c.entry;
        const size_t before = world().object_count();
        EXPECT_EQ(instantiate(world(), *t), nullptr) << c.entry;
        // A failed instantiate() must not leave a half-built object in the world.
        EXPECT_EQ(world().object_count(), before) << c.entry;
        const auto lines = cap.lines();
        ASSERT_FALSE(lines.empty()) << c.entry;
        EXPECT_NE(lines[0].text.find("templates/case.json: " + c.path + ": "), std::string::npos)
            << c.entry << "\n"
            << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.message), std::string::npos) << c.entry << "\n"
                                                                    << lines[0].text;
    }
}

// 1e400 does not even fit a double, so the JSON parser rejects the whole file and load_template()
// fails. That differs from 1e39 above, which parses and is refused only when it has to go into a
// float.
TEST_F(ContentLimitsTest, ANumberTooLargeForADoubleIsAnErrorOfTheFile) {
    for (const std::string text :
         {R"({"name": "W", "position": [0, 1e400, 0]})", R"({"name": "W", "n": -1e400})"}) {
        files["templates/huge.json"] = text;
        // Both texts use the same path, so the cache has to forget the first.
        clear_asset_cache();
        LoadContext ctx("scene.json");
        EXPECT_FALSE(load_template("templates/huge", ctx)) << text;
        ASSERT_EQ(ctx.errors().size(), 1u) << text;
        // The context was opened for scene.json, but the error must name the file that holds the
        // number.
        EXPECT_EQ(ctx.errors()[0].file, "templates/huge.json");
        EXPECT_NE(ctx.errors()[0].message.find("not valid JSON: number overflow parsing"),
                  std::string::npos)
            << ctx.errors()[0].message;
    }
    std::string error;
    EXPECT_FALSE(parse_content_json("[1, 2e400]", error));
    // The message quotes the number as it was written and carries no file name, since this
    // function is only given text.
    EXPECT_EQ(error, "not valid JSON: number overflow parsing '2e400'");
    files["big.json"] = R"({"objects": [], "x": 1E+400})";
    LoadContext ctx("big.json");
    // A plain JSON file fails in the same way, and the failure also shows in the context.
    EXPECT_FALSE(load_json_file("big.json", ctx));
    EXPECT_FALSE(ctx.ok());
}

TEST_F(ContentLimitsTest, LayersAndMasksLoadTheSameByNameAndByNumber) {
    // Masks come in two forms here, a list of names and, in the child, a single name.
    files["templates/named.json"] = R"({"name": "W", "layer": "TestFoe",
        "components": [{"type": "Sentry", "mask": ["TestFloor", "Default", "TestFoe"]}],
        "children": [{"name": "C", "layer": "Ignore Raycast", "components": [{"type": "Sentry", "mask": "TestFloor"}]}]})";
    // The same template in numbers: 3145729 is 2^20 + 2^21 + 1, that is TestFloor, TestFoe and
    // Default, and 1048576 is 2^20 alone.
    files["templates/numbered.json"] = R"({"name": "W", "layer": 21,
        "components": [{"type": "Sentry", "mask": 3145729}],
        "children": [{"name": "C", "layer": 2, "components": [{"type": "Sentry", "mask": 1048576}]}]})";
    LoadContext ctx("test");
    Object* named = instantiate(world(), *load_template("templates/named", ctx));
    Object* numbered = instantiate(world(), *load_template("templates/numbered", ctx));
    ASSERT_NE(named, nullptr);
    ASSERT_NE(numbered, nullptr);
    EXPECT_EQ(named->layer(), 21);
    EXPECT_EQ(named->layer(), numbered->layer());
    // The order of the names does not matter, as each one sets the bit of its layer; Default is
    // layer 0 and so bit 0.
    EXPECT_EQ(named->get_component<Sentry>()->mask, (1u << 20) | (1u << 21) | 1u);
    EXPECT_EQ(named->get_component<Sentry>()->mask, numbered->get_component<Sentry>()->mask);
    EXPECT_EQ(named->find("C")->layer(), numbered->find("C")->layer());
    EXPECT_EQ(named->find("C")->get_component<Sentry>()->mask,
              numbered->find("C")->get_component<Sentry>()->mask);
    // Written back (state dumps) as the number either way.
    EXPECT_EQ(write_fields(*named->get_component<Sentry>())["mask"],
              write_fields(*numbered->get_component<Sentry>())["mask"]);
}

TEST(ContentErrorLines, EachDistinctErrorOnceWithItsCountInFirstSeenOrder) {
    const ContentError missing{"materials/a.json", "/shader", "no shader \"lit\""};
    const ContentError other{"levels/b.json", "/children/0", "no object at path \"X\""};
    // Same place and message as the first error but in another file, so it must keep a line of its
    // own.
    const ContentError same_text_elsewhere{"materials/c.json", "/shader", "no shader \"lit\""};
    // Six errors with three distinct texts. The first occurs at positions 0, 2 and 4 and the
    // second at 1 and 5. The last occurs once and so gets no count.
    const std::vector<ContentError> errors = {missing, other, missing, same_text_elsewhere,
                                              missing, other};
    EXPECT_EQ(distinct_error_lines(errors),
              (std::vector<std::string>{missing.text() + " (3 times)", other.text() + " (2 times)",
                                        same_text_elsewhere.text()}));
    EXPECT_TRUE(distinct_error_lines({}).empty());
}

}  // namespace
}  // namespace pf
