/*
 * Checks the text forms that the PlayerPrefsX setters and getters use for arrays, lists, grids,
 * vectors and dictionaries, working against a store the fixture owns. Some tests call a setter and
 * compare the raw text, while others plant raw text and check what a getter makes of it. Together
 * they fix the rules for stored data: which spellings are accepted, when a value counts as missing
 * so that the caller's default applies, and that reading leaves the store as it was. Every test
 * reaches the store through PlayerPrefs, so the fixture has to install it before the first call.
 */
#include "framework/player_prefs_x.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "platform/store/player_prefs.h"

namespace Tarsel {
namespace {

using pf::PlayerPrefs;

// GoogleTest builds a new fixture object for each test, so each one begins with an empty store and
// tests can reuse short keys such as "k".
class PlayerPrefsXTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::use(&store); }
    // The store is a member and dies with the fixture, so PlayerPrefs must stop pointing at it
    // first.
    void TearDown() override { PlayerPrefs::use(nullptr); }
    // The fallback is a visible marker, so an absent key can't be confused with a key that holds
    // empty text.
    std::string stored(const char* key) { return store.get_string(key, "<missing>"); }

    pf::KeyValueStore store;
};

// The expected texts are literals and not the result of a getter, so a change made to writer and
// reader alike still fails here. Saved values depend on these exact spellings.
TEST_F(PlayerPrefsXTest, SettersWriteTheDocumentedText) {
    struct Case {
        const char* name;
        std::function<bool()> set;
        const char* text;
    };
    // Rows are stored one after another, so 1 to 6 become the rows 1,2,3 and 4,5,6. In the text
    // each cell ends with a comma and each row with a bar, including the last ones.
    IntArray2D grid(2, 3);
    for (int i = 0; i < 6; ++i) grid.values[i] = i + 1;
    const Case cases[] = {
        {"int array",
         [] {
             return PlayerPrefsX::SetIntArray("k", {3, 0, 12});
         },
         "3|0|12"},
        {"negative ints",
         [] {
             // The minimum is written as a subtraction because 2147483648 doesn't fit in an int,
             // so negating that literal would give a wider type.
             return PlayerPrefsX::SetIntArray("k", {-1, -2147483647 - 1});
         },
         "-1|-2147483648"},
        {"int list", [] { return PlayerPrefsX::SetIntList("k", {7}); }, "7"},
        {"bool array",
         [] {
             return PlayerPrefsX::SetBoolArray("k", {true, false, true});
         },
         "True|False|True"},
        {"bool list", [] { return PlayerPrefsX::SetBoolList("k", {false}); }, "False"},
        {"float array",
         [] {
             return PlayerPrefsX::SetFloatArray("k", {1.5f, -0.25f, 0.0f});
         },
         "1.5|-0.25|0"},
        {"vector3",
         [] {
             return PlayerPrefsX::SetVector3("k", {1.0f, 2.5f, -3.0f});
         },
         "1|2.5|-3"},
        {"2D array", [&] { return PlayerPrefsX::Set2DIntArray("k", grid); }, "1,2,3,|4,5,6,|"},
        {"string array",
         [] {
             // The empty middle string leaves two newlines side by side, which is how its position
             // survives.
             return PlayerPrefsX::SetStringArray("k", {"a", "", "b c"});
         },
         "a\n\nb c"},
        {"string array ;",
         [] {
             return PlayerPrefsX::SetStringArray("k", ';', {"a", "b"});
         },
         "a;b"},
        {"string list",
         [] {
             return PlayerPrefsX::SetStringList("k", {"x", "y"});
         },
         "x\ny"},
        {"int dictionary",
         [] {
             return PlayerPrefsX::SetIntDictionary("k", {{5, 1}, {7, 0}});
         },
         "5,1|7,0"},
        {"string dictionary",
         [] {
             return PlayerPrefsX::SetStringDictionary("k", {{1, "x"}, {2, ""}});
         },
         "1,x|2,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.set());
        EXPECT_EQ(stored("k"), c.text);
    }
}

TEST_F(PlayerPrefsXTest, EmptyCollectionsDeleteTheKeyAndReturnFalse) {
    const std::function<bool()> setters[] = {
        [] { return PlayerPrefsX::SetIntArray("k", {}); },
        [] { return PlayerPrefsX::SetBoolArray("k", {}); },
        [] { return PlayerPrefsX::SetFloatArray("k", {}); },
        [] { return PlayerPrefsX::Set2DIntArray("k", IntArray2D()); },
        [] { return PlayerPrefsX::Set2DIntArray("k", IntArray2D(3, 0)); },
        [] { return PlayerPrefsX::SetStringArray("k", std::vector<std::string>{}); },
        [] { return PlayerPrefsX::SetStringArray("k", ',', {}); },
        [] { return PlayerPrefsX::SetIntList("k", {}); },
        [] { return PlayerPrefsX::SetBoolList("k", {}); },
        [] { return PlayerPrefsX::SetStringList("k", {}); },
        [] { return PlayerPrefsX::SetIntDictionary("k", {}); },
        [] { return PlayerPrefsX::SetStringDictionary("k", {}); },
    };
    for (std::size_t i = 0; i < std::size(setters); ++i) {
        SCOPED_TRACE("setter " + std::to_string(i));
        // A value is planted before each setter runs, so the check below proves a deletion and not
        // just that nothing was written.
        store.set_string("k", "1|2");
        EXPECT_FALSE(setters[i]());
        EXPECT_FALSE(store.has("k"));
    }
    EXPECT_TRUE(PlayerPrefsX::GetIntArray("k", 0, 0).empty());
}

TEST_F(PlayerPrefsXTest, ValuesReadBackAsWritten) {
    const std::vector<std::int32_t> ints{0, -5, std::numeric_limits<std::int32_t>::max()};
    PlayerPrefsX::SetIntArray("i", ints);
    EXPECT_EQ(PlayerPrefsX::GetIntArray("i"), ints);
    EXPECT_EQ(PlayerPrefsX::GetIntList("i"), ints);

    // These values strain the number text: 1/3 needs many digits, and the rest cover negative
    // zero, both ends of the magnitude range, an exponent and infinity.
    const std::vector<float> floats{1.0f / 3.0f,
                                    -0.0f,
                                    std::numeric_limits<float>::max(),
                                    std::numeric_limits<float>::denorm_min(),
                                    1e-7f,
                                    -std::numeric_limits<float>::infinity()};
    PlayerPrefsX::SetFloatArray("f", floats);
    auto back = PlayerPrefsX::GetFloatArray("f");
    ASSERT_EQ(back.size(), floats.size());
    for (std::size_t i = 0; i < floats.size(); ++i) {
        EXPECT_EQ(back[i], floats[i]);
        // Negative zero compares equal to zero, so only the sign bit shows that the minus was
        // kept.
        EXPECT_EQ(std::signbit(back[i]), std::signbit(floats[i]));
    }
    PlayerPrefsX::SetFloatArray("nan", {std::numeric_limits<float>::quiet_NaN()});
    // NaN is unequal to itself, so it can't join the comparison loop above.
    EXPECT_TRUE(std::isnan(PlayerPrefsX::GetFloatArray("nan").at(0)));

    PlayerPrefsX::SetBoolList("b", {true, false});
    EXPECT_EQ(PlayerPrefsX::GetBoolArray("b"), (std::vector<bool>{true, false}));

    PlayerPrefsX::SetVector3("v", {0.1f, -2.0f, 3e8f});
    EXPECT_EQ(PlayerPrefsX::GetVector3("v"), glm::vec3(0.1f, -2.0f, 3e8f));

    IntArray2D grid(2, 3);
    for (int i = 0; i < 6; ++i) grid.values[i] = i + 1;
    PlayerPrefsX::Set2DIntArray("g", grid);
    EXPECT_EQ(PlayerPrefsX::Get2DIntArray("g"), grid);
    // Row 1, column 0 of a three-column grid is values[1 * 3 + 0], the fourth number written.
    EXPECT_EQ(PlayerPrefsX::Get2DIntArray("g").at(1, 0), 4);

    // Bars and commas separate pieces in other forms, but here only the newline does, so "|," must
    // come back whole. The leading empty string must survive too.
    const std::vector<std::string> strings{"", "a b", "", "|,"};
    PlayerPrefsX::SetStringList("s", strings);
    EXPECT_EQ(PlayerPrefsX::GetStringList("s"), strings);
    PlayerPrefsX::SetStringArray("s2", '#', {"x", "y"});
    EXPECT_EQ(PlayerPrefsX::GetStringArray("s2", '#'), (std::vector<std::string>{"x", "y"}));

    PlayerPrefsX::SetIntDictionary("d", {{-3, 4}, {9, -9}});
    EXPECT_EQ(PlayerPrefsX::GetIntDictionary("d"), (IntDictionary{{-3, 4}, {9, -9}}));
    PlayerPrefsX::SetStringDictionary("sd", {{1, "one"}, {2, ""}});
    EXPECT_EQ(PlayerPrefsX::GetStringDictionary("sd"), (StringDictionary{{1, "one"}, {2, ""}}));
}

TEST_F(PlayerPrefsXTest, MissingKeysReadEmptyAndDefaultsAreNeverWritten) {
    EXPECT_TRUE(PlayerPrefsX::GetIntArray("none").empty());
    EXPECT_TRUE(PlayerPrefsX::GetBoolList("none").empty());
    EXPECT_TRUE(PlayerPrefsX::GetFloatArray("none").empty());
    EXPECT_TRUE(PlayerPrefsX::GetStringArray("none").empty());
    EXPECT_TRUE(PlayerPrefsX::GetIntDictionary("none").empty());
    EXPECT_TRUE(PlayerPrefsX::GetStringDictionary("none").empty());
    EXPECT_EQ(PlayerPrefsX::Get2DIntArray("none"), IntArray2D());
    EXPECT_EQ(PlayerPrefsX::GetVector3("none"), glm::vec3(0.0f));

    // The arguments are the default value and then the count, so 7, 3 means three sevens.
    EXPECT_EQ(PlayerPrefsX::GetIntArray("none", 7, 3), (std::vector<std::int32_t>{7, 7, 7}));
    EXPECT_EQ(PlayerPrefsX::GetIntList("none", 1, 2), (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(PlayerPrefsX::GetBoolArray("none", true, 2), (std::vector<bool>{true, true}));
    EXPECT_EQ(PlayerPrefsX::GetFloatArray("none", 0.5f, 1), (std::vector<float>{0.5f}));
    EXPECT_EQ(PlayerPrefsX::GetStringArray("none", ';', "d", 2),
              (std::vector<std::string>{"d", "d"}));
    EXPECT_EQ(PlayerPrefsX::GetStringList("none", "e", 1), (std::vector<std::string>{"e"}));
    // The getter takes value, rows, columns, while the IntArray2D constructor takes rows, columns,
    // value.
    EXPECT_EQ(PlayerPrefsX::Get2DIntArray("none", 4, 2, 3), IntArray2D(2, 3, 4));
    // A negative count gives an empty result, the same as zero.
    EXPECT_TRUE(PlayerPrefsX::GetIntArray("none", 7, -2).empty());
    // Neither an entry nor a pending change may exist after all the defaulted reads above.
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(store.pending_count(), 0u);

    store.set_string("k", "1|2");  // a stored value wins whatever its length
    EXPECT_EQ(PlayerPrefsX::GetIntArray("k", 7, 3), (std::vector<std::int32_t>{1, 2}));
}

struct Stored {
    const char* text;
    std::vector<std::int32_t> ints;  // expected GetIntArray
    bool malformed;
};

TEST_F(PlayerPrefsXTest, IntArrayTextsThatDoNotFollowTheFormReadAsMissing) {
    // A sign and surrounding spaces are accepted, but one bad piece rejects the whole text.
    // 2147483648 is one past the largest value, and a trailing bar counts as an empty piece. Empty
    // text is malformed as well, not an array of length zero.
    const Stored cases[] = {
        {"1|2", {1, 2}, false},
        {"+4| -5 ", {4, -5}, false},
        {"-2147483648", {std::numeric_limits<std::int32_t>::min()}, false},
        {"2147483648", {}, true},
        {"1||2", {}, true},
        {"1|2|", {}, true},
        {"", {}, true},
        {"x", {}, true},
        {"1.5", {}, true},
        {"+-1", {}, true},
        {"0x10", {}, true},
    };
    for (const Stored& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        store.set_string("k", c.text);
        // A new capture for each case keeps an earlier case's message from satisfying the check.
        pf::LogCapture cap;
        EXPECT_EQ(PlayerPrefsX::GetIntArray("k"), c.ints);
        EXPECT_EQ(cap.contains("is not an integer array"), c.malformed);
        auto with_default = PlayerPrefsX::GetIntArray("k", 9, 1);
        // Malformed text gives the one-element default {9}, while "1|2" still gives both its
        // numbers although the requested count is 1.
        EXPECT_EQ(with_default, c.malformed ? std::vector<std::int32_t>{9} : c.ints);
        EXPECT_EQ(stored("k"), c.text);  // a bad value is left for a later write to replace
    }
}

TEST_F(PlayerPrefsXTest, BoolAndFloatTexts) {
    // Reading ignores letter case, though the setters write "True" and "False".
    store.set_string("b", "true|FALSE|True");
    EXPECT_EQ(PlayerPrefsX::GetBoolArray("b"), (std::vector<bool>{true, false, true}));
    for (const char* bad : {"yes", "1", "True|", "Truee"}) {
        store.set_string("b", bad);
        EXPECT_TRUE(PlayerPrefsX::GetBoolArray("b").empty()) << bad;
        EXPECT_EQ(PlayerPrefsX::GetBoolArray("b", true, 1), std::vector<bool>{true}) << bad;
    }
    store.set_string("f", "1E3|-Infinity|2.5e-3");
    EXPECT_EQ(PlayerPrefsX::GetFloatArray("f"),
              (std::vector<float>{1000.0f, -std::numeric_limits<float>::infinity(), 0.0025f}));
    // 1e99 is a well-formed number but exceeds the float range, so it is refused like the
    // misspelled ones.
    for (const char* bad : {"1,5", "1e99", "one", "1|", "."}) {
        store.set_string("f", bad);
        EXPECT_TRUE(PlayerPrefsX::GetFloatArray("f").empty()) << bad;
    }
}

TEST_F(PlayerPrefsXTest, Vector3NeedsThreeReadableNumbers) {
    // Extra numbers are ignored, but a missing or unreadable one zeroes the whole vector: "1|x|3"
    // gives 0, 0, 0 and not 1, 0, 3.
    const std::pair<const char*, glm::vec3> cases[] = {
        {"1|2", glm::vec3(0.0f)},
        {"1|2|3|4", glm::vec3(1.0f, 2.0f, 3.0f)},
        {"1|x|3", glm::vec3(0.0f)},
        {"", glm::vec3(0.0f)},
    };
    for (const auto& [text, expected] : cases) {
        store.set_string("v", text);
        EXPECT_EQ(PlayerPrefsX::GetVector3("v"), expected) << text;
    }
}

TEST_F(PlayerPrefsXTest, TwoDimensionalTexts) {
    struct Case {
        const char* text;
        int rows, columns;
        std::vector<std::int32_t> values;
        bool malformed;
    };
    // The first row sets the column count for the grid. "||" is two rows of no columns, and empty
    // text is a valid 0 by 0 grid, unlike in the integer array form.
    const Case cases[] = {
        {"1,2,3,|4,5,6,|", 2, 3, {1, 2, 3, 4, 5, 6}, false},
        {"1,2,|3,4,5,|", 2, 2, {1, 2, 3, 4}, false},  // cells past the first row's count
        {"1,2,|3,4,", 1, 2, {1, 2}, false},           // text after the last "|" is not a row
        {"||", 2, 0, {}, false},
        {"", 0, 0, {}, false},
        {"1,2,|3,|", 0, 0, {}, true},  // a short row
        {"a,|", 0, 0, {}, true},
        {"1,,|", 0, 0, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        store.set_string("g", c.text);
        IntArray2D grid = PlayerPrefsX::Get2DIntArray("g");
        EXPECT_EQ(grid.rows, c.rows);
        EXPECT_EQ(grid.columns, c.columns);
        EXPECT_EQ(grid.values, c.values);
        IntArray2D with_default = PlayerPrefsX::Get2DIntArray("g", 8, 1, 2);
        // An empty but well-formed grid is still returned as stored; only malformed text gives the
        // 1 by 2 grid of eights.
        EXPECT_EQ(with_default, c.malformed ? IntArray2D(1, 2, 8) : grid);
    }
    // A huge first row with short rows after it must not allocate rows × columns.
    std::string hostile(200000, ',');
    // The text is about 300,000 characters long but suggests 100,000 rows of 200,000 columns, or
    // 20 billion cells.
    hostile.insert(0, "1");
    hostile += std::string(100000, '|');
    store.set_string("g", hostile);
    EXPECT_EQ(PlayerPrefsX::Get2DIntArray("g"), IntArray2D());
}

TEST_F(PlayerPrefsXTest, DictionariesSkipPiecesThatAreNotEntries) {
    // A piece without a comma, or with an unreadable key or value, is dropped alone and its
    // neighbours are kept.
    const std::pair<const char*, IntDictionary> ints[] = {
        {"5,1|bad|7,0", {{5, 1}, {7, 0}}},
        {"5,1,9|5,2", {{5, 2}}},  // extra parts ignored; the last value of a key wins
        {"x,1|2,y|3,3", {{3, 3}}},
        {"", {}},
        {"|||", {}},
    };
    for (const auto& [text, expected] : ints) {
        store.set_string("d", text);
        EXPECT_EQ(PlayerPrefsX::GetIntDictionary("d"), expected) << text;
    }
    // "1,a,b" keeps only "a", and "2," is a valid entry with an empty value. "x,z" has no integer
    // key and "3" has no comma, so both are dropped.
    store.set_string("d", "1,a,b|2,|x,z|3");
    EXPECT_EQ(PlayerPrefsX::GetStringDictionary("d"), (StringDictionary{{1, "a"}, {2, ""}}));
}

TEST_F(PlayerPrefsXTest, StringArraysKeepEmptyPiecesAndNumbersReadAsMissing) {
    store.set_string("s", "");
    // Empty text is one empty string, which differs from a missing key, where the result has no
    // elements.
    EXPECT_EQ(PlayerPrefsX::GetStringArray("s"), std::vector<std::string>{""});
    store.set_string("s", "a\n\nb");
    EXPECT_EQ(PlayerPrefsX::GetStringList("s").size(), 3u);
    EXPECT_EQ(PlayerPrefsX::GetStringArray("s", 'a'), (std::vector<std::string>{"", "\n\nb"}));

    // A key holding a number reads as missing for these getters, so defaults apply, and the number
    // itself stays in place.
    store.set_int("n", 4);
    pf::LogCapture cap;
    EXPECT_TRUE(PlayerPrefsX::GetStringArray("n").empty());
    EXPECT_EQ(PlayerPrefsX::GetIntArray("n", 1, 1), std::vector<std::int32_t>{1});
    EXPECT_TRUE(PlayerPrefsX::GetIntDictionary("n").empty());
    EXPECT_TRUE(cap.contains("holds a number"));
    EXPECT_EQ(store.get_int("n"), 4);
}

TEST_F(PlayerPrefsXTest, ARefusedWriteIsReportedAndKeepsTheOldValue) {
    PlayerPrefsX::SetIntArray("k", {1});
    pf::LogCapture cap;
    // Joined with its newline, the text is two bytes over the limit: the full-size string, the
    // separator and "y".
    std::vector<std::string> huge{std::string(pf::KeyValueStore::kMaxValueBytes, 'x'), "y"};
    EXPECT_FALSE(PlayerPrefsX::SetStringArray("k", huge));
    EXPECT_TRUE(cap.contains("could not store key \"k\""));
    // A refused write leaves the old array readable, whereas storing an empty collection deletes
    // the key. Both return false.
    EXPECT_EQ(PlayerPrefsX::GetIntArray("k"), std::vector<std::int32_t>{1});
}

}  // namespace
}  // namespace Tarsel
