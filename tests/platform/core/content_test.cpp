/*
 * Feeds small JSON texts through template loading and checks the objects, references and error
 * messages that come out. The types near the top are made known to the type registry by
 * namespace-scope registrar objects, so they are registered before a test body runs, and the JSON
 * refers to them by the registered strings. A test puts texts into the fixture's `files` map,
 * calls load_template and then instantiate, and inspects the new object or the captured log. Bad
 * content still gives a template here: the failure shows as a null result from instantiate. When a
 * text changes under a path already loaded, the asset cache is cleared before the next load.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/content/asset_cache.h"
#include "platform/content/scene_loader.h"
#include "platform/content/type_registry.h"
#include "platform/log/log.h"
#include "test_world_fixture.h"

namespace pf {
namespace {

enum class Mood { Calm = 0, Angry = 1 };
// The loader matches the JSON string against these names, so the numbers must stay equal to the
// enumerators: "Angry" gives 1, which is Mood::Angry. A name outside the table, such as "Sad", is
// reported as an unknown value.
const EnumRegistrar<Mood> mood_names({{"Calm", 0}, {"Angry", 1}});

struct Reward {
    using pf_record = void;
    std::string Name;
    int Cash = 0;
};
const RecordRegistrar<Reward> reward_type("Reward", [](TypeBuilder<Reward>& t) {
    t.field("Name", &Reward::Name).field("Cash", &Reward::Cash);
});

// Lives in a file of its own and is reached through an AssetRef, whereas Reward is read in place
// as an element of the list.
struct Catalogue {
    using pf_record = void;
    std::vector<Reward> rewards;
};
const RecordRegistrar<Catalogue> catalogue_type("Catalogue", [](TypeBuilder<Catalogue>& t) {
    t.field("rewards", &Catalogue::rewards);
});

// Carries one member for each kind of value the loader tests cover. The initialisers are what a
// component keeps when its JSON leaves a key out.
struct Walker : Behaviour {
    float speed = 1;
    int hp = 3;
    bool boss = false;
    Mood mood = Mood::Calm;
    glm::vec3 offset{0};
    glm::vec4 tint{1};
    std::vector<int> path;
    // Written in JSON as a path that starts at the object holding the component, so "Body/Gun" is
    // its grandchild.
    Ref<Object> target;
    // A reference to a component is also written as an object path. "." means the holder's own
    // object, so the Walker found there is the component itself.
    Ref<Walker> buddy;
    // The JSON value leaves the extension out: "catalogue" is read from the file "catalogue.json".
    AssetRef<Catalogue> catalogue;
    TemplateRef drop;
    // Not registered as a field, so JSON can't set it. It changes only through the two operations
    // below.
    int pokes = 0;
    void Poke() { ++pokes; }
    void PokeBy(int n) { pokes += n; }
};
// The strings are the keys accepted in JSON, and a key that isn't listed here is an error, as the
// "speeed" case shows. A new member needs a line here before a template can set it.
const ComponentRegistrar<Walker> walker_type("Walker", [](TypeBuilder<Walker>& t) {
    t.field("speed", &Walker::speed)
        .field("hp", &Walker::hp)
        .field("boss", &Walker::boss)
        .field("mood", &Walker::mood)
        .field("offset", &Walker::offset)
        .field("tint", &Walker::tint)
        .field("path", &Walker::path)
        .field("target", &Walker::target)
        .field("buddy", &Walker::buddy)
        .field("catalogue", &Walker::catalogue)
        .field("drop", &Walker::drop)
        .operation("Poke", &Walker::Poke)
        .operation("PokeBy", &Walker::PokeBy);
});

// Registered derived-first: a base's fields must still be found whatever the registrars' order.
struct Base : Behaviour {
    int armour = 0;
};
struct Derived : Base {
    int speed = 0;
};
// Objects at namespace scope in one source file are initialised from top to bottom, so this runs
// while Base is still unregistered. Moving it below base_type would take away the situation the
// test is about.
const ComponentRegistrar<Derived> derived_type("Derived", [](TypeBuilder<Derived>& t) {
    t.base<Base>().field("speed", &Derived::speed);
});
const ComponentRegistrar<Base> base_type("Base", [](TypeBuilder<Base>& t) { t.field("armour", &Base::armour); });

class ContentTest : public testing::EngineTest {};

// The template sets one field from each level, armour through Base and speed through Derived, on a
// single component of type "Derived".
TEST_F(ContentTest, BaseFieldsLoadWhateverTheRegistrationOrder) {
    files["templates/d.json"] = R"({"name": "D", "components": [{"type": "Derived", "armour": 3, "speed": 2}]})";
    LoadContext ctx("t");
    Object* o = instantiate(world(), *load_template("templates/d", ctx));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->get_component<Derived>()->armour, 3);
    EXPECT_EQ(TypeRegistry::instance().find("Base")->name, "Base");
}

TEST_F(ContentTest, TemplateFieldsReferencesAndAssetsLoad) {
    files["catalogue.json"] = R"({"rewards": [{"Name": "a", "Cash": 5}, {"Name": "b", "Cash": 7}]})";
    files["templates/coin.json"] = R"({"name": "Coin"})";
    files["templates/walker.json"] = R"({
        "name": "Walker", "position": [1, 2, 3], "rotation": [0, 90, 0],
        "components": [{"type": "Walker", "speed": 2.5, "hp": 9, "boss": true, "mood": "Angry",
                        "offset": [0, 1, 0], "tint": "#FF000080", "path": [1, 2, 3],
                        "target": "Body/Gun", "buddy": ".", "catalogue": "catalogue",
                        "drop": "templates/coin"}],
        "children": [{"name": "Body", "children": [{"name": "Gun"}]}]})";
    LoadContext ctx("test");
    auto t = load_template("templates/walker", ctx);
    ASSERT_TRUE(t) << (ctx.errors().empty() ? "" : ctx.errors()[0].text());
    // The position given here replaces the template's own [1, 2, 3], which is why the object is
    // expected at (5, 0, 0) further down.
    Object* o = instantiate(world(), *t, {.position = glm::vec3(5, 0, 0), .rotation = {}});
    ASSERT_NE(o, nullptr);
    auto* w = o->get_component<Walker>();
    EXPECT_FLOAT_EQ(w->speed, 2.5f);
    EXPECT_EQ(w->hp, 9);
    EXPECT_TRUE(w->boss);
    EXPECT_EQ(w->mood, Mood::Angry);
    // The last two hex digits of "#FF000080" are the alpha: 0x80 is 128, and 128 / 255 is about
    // 0.502.
    EXPECT_NEAR(w->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(w->path, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(w->target.get(), o->find("Body/Gun"));
    EXPECT_EQ(w->buddy.get(), w);
    ASSERT_TRUE(w->catalogue);
    EXPECT_EQ(w->catalogue->rewards[1].Cash, 7);
    ASSERT_TRUE(w->drop);
    EXPECT_EQ(o->transform().position(), glm::vec3(5, 0, 0));
    // Two copies are independent, and their references point inside each copy.
    Object* o2 = instantiate(world(), *t);
    EXPECT_EQ(o2->get_component<Walker>()->target.get(), o2->find("Body/Gun"));
    // Operations by name.
    EXPECT_TRUE(invoke_operation(*w, "Poke"));
    EXPECT_TRUE(invoke_operation(*w, "PokeBy", 4));
    // One from Poke plus four from PokeBy(4).
    EXPECT_EQ(w->pokes, 5);
    LogCapture cap;
    EXPECT_FALSE(invoke_operation(*w, "Missing"));
    EXPECT_TRUE(cap.contains("no operation \"Missing\""));
}

TEST_F(ContentTest, BadContentNamesFilePathAndExpectation) {
    // One bad template, with the JSON path and the piece of message that the first logged line
    // must contain.
    struct Case {
        std::string json;
        std::string path;
        std::string message;
    };
    // The nested-template case has to stay last, because the code after the loop picks it up with
    // cases.back().
    const std::vector<Case> cases = {
        {R"({"name": "W", "components": [{"type": "Nope"}]})", "/components/0/type", "unknown component type \"Nope\""},
        {R"({"name": "W", "components": [{"type": "Walker", "hp": "lots"}]})", "/components/0/hp", "expected an integer, found a string"},
        {R"({"name": "W", "components": [{"type": "Walker", "speeed": 1}]})", "/components/0/speeed", "has no field \"speeed\""},
        {R"({"name": "W", "components": [{"type": "Walker", "mood": "Sad"}]})", "/components/0/mood", "unknown value \"Sad\""},
        {R"({"name": "W", "components": [{"type": "Walker", "target": "Body/Nope"}]})", "/components/0/target", "no object at path \"Body/Nope\""},
        {R"({"name": "W", "components": [{"type": "Walker", "offset": [1, 2]}]})", "/components/0/offset", "expected a list of 3 numbers"},
        {R"({"name": "W", "components": [{"type": "Walker", "drop": "templates/missing"}]})", "/components/0/drop", "no file \"templates/missing.json\""},
        {R"({"name": "W", "colour": 3})", "/colour", "unknown object key \"colour\""},
        {R"({"name": "W", "children": [{"template": "templates/bad"}]})", "/", "templates/bad.json"},
    };
    // Has to be in the map before the loop, since the last case nests it. Its position is a string
    // where a list of three numbers is needed.
    files["templates/bad.json"] = R"({"name": "B", "position": "here"})";
    for (const auto& c : cases) {
        files["templates/case.json"] = c.json;
        // Each round stores a new text under the same path, so what was cached for the round
        // before must go before loading again.
        clear_asset_cache();
        LogCapture cap;
        LoadContext ctx("test");
        auto t = load_template("templates/case", ctx);
        ASSERT_TRUE(t);
        // Counted just before instantiating, so that objects left over from a half-built copy
        // would show up as a difference.
        const size_t before = world().object_count();
        EXPECT_EQ(instantiate(world(), *t), nullptr) << c.json;
        EXPECT_EQ(world().object_count(), before) << "nothing of a bad template is kept";
        auto lines = cap.lines();
        ASSERT_FALSE(lines.empty()) << c.json;
        // Only the first line is examined, so the error itself must be logged ahead of any
        // follow-up message.
        const std::string& text = lines[0].text;
        EXPECT_NE(text.find(c.path), std::string::npos) << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
    // The nested template's own error names its own file and path.
    LogCapture cap;
    files["templates/case.json"] = cases.back().json;
    clear_asset_cache();
    LoadContext ctx("test");
    instantiate(world(), *load_template("templates/case", ctx));
    EXPECT_TRUE(cap.contains("templates/bad.json: /position: expected a list of 3 numbers"));
}

// A "set" key is either a component type on the nested template's root, as in "Walker", or an
// object path, a colon and the type, as in "Inner:Walker".
TEST_F(ContentTest, TemplateSetsOverrideRootFieldsAndSelfNestingIsRefused) {
    files["templates/walker.json"] = R"({"name": "W", "components": [{"type": "Walker", "hp": 1}]})";
    files["templates/group.json"] = R"({"name": "G", "children": [
        {"template": "templates/walker", "name": "Big", "position": [0, 0, 4], "set": {"Walker": {"hp": 50}}}]})";
    files["templates/pair.json"] = R"({"name": "P", "children": [{"name": "Inner", "components": [{"type": "Walker"}]}]})";
    // The first child is valid and the second names an object that isn't in the pair. One bad
    // override makes the whole instantiation return null, and the message points at child index 1.
    files["templates/outer.json"] = R"({"name": "O", "children": [
        {"template": "templates/pair", "set": {"Inner:Walker": {"hp": 7}}},
        {"template": "templates/pair", "set": {"Nope:Walker": {"hp": 7}}}]})";
    {
        LogCapture cap;
        LoadContext c2("test");
        EXPECT_EQ(instantiate(world(), *load_template("templates/outer", c2)), nullptr);
        EXPECT_TRUE(cap.contains("/children/1/set/Nope:Walker: the template has no object \"Nope\""));
        files["templates/outer.json"] = R"({"name": "O", "children": [{"template": "templates/pair", "set": {"Inner:Walker": {"hp": 7}}}]})";
        clear_asset_cache();
        Object* o = instantiate(world(), *load_template("templates/outer", c2));
        ASSERT_NE(o, nullptr);
        // The nested child gives no name of its own, so it keeps the template's name "P", and the
        // path goes through it.
        EXPECT_EQ(o->find("P/Inner")->get_component<Walker>()->hp, 7);
    }
    // This template contains itself. Expanding it has to end at a nesting limit with an error
    // instead of recursing without end.
    files["templates/loop.json"] = R"({"name": "L", "children": [{"template": "templates/loop"}]})";
    LoadContext ctx("test");
    Object* g = instantiate(world(), *load_template("templates/group", ctx));
    ASSERT_NE(g, nullptr);
    // Found under the name given beside "template", which replaces the template's own "W". The
    // position is replaced in the same way, giving z = 4.
    Object* big = g->find("Big");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->get_component<Walker>()->hp, 50);
    EXPECT_EQ(big->transform().local_position().z, 4);
    LogCapture cap;
    EXPECT_EQ(instantiate(world(), *load_template("templates/loop", ctx)), nullptr);
    EXPECT_TRUE(cap.contains("nest too deeply"));
}

}  // namespace
}  // namespace pf
