/*
 * Checks how a grid is split into fragments, how that split is written and read as text, and how
 * the fragments nearest to a point are chosen. The radii come from a callback, so a test can feed
 * the same numbers to ComputeFragments and to the plain reference version. In the text, commas
 * separate cell indices and semicolons separate fragments. A fragment is known by its position in
 * the list, so an empty slot is kept as a missing value and later fragments keep their numbers.
 */
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "grid_fixtures.h"
#include "platform/log/log.h"
#include "reference_algorithms.h"
#include "voxel/fragments.h"

using fixtures::Coloring;
using fixtures::Shape;
using namespace voxel;

// One smaller coordinate is enough to replace the current choice, even if another is larger: (3,
// 0, 1) beats (2, 1, 0) on y despite its larger x, and (1, 2, 2) then wins on x despite its larger
// y.
TEST(Fragments, GetNextFollowsTheScanRule) {
    VoxelData g = fixtures::Make({4, 4, 4}, Shape::Empty, Coloring::One);
    EXPECT_EQ(GetNext(g), -1);
    g.Blocks[g.Index(2, 1, 0)].active = true;
    g.Blocks[g.Index(3, 0, 1)].active = true;  // smaller y replaces
    g.Blocks[g.Index(3, 3, 3)].active = true;  // nothing smaller: stays
    EXPECT_EQ(GetNext(g), g.Index(3, 0, 1));
    g.Blocks[g.Index(1, 2, 2)].active = true;  // smaller x replaces
    EXPECT_EQ(GetNext(g), g.Index(1, 2, 2));
}

TEST(Fragments, ComputedFragmentsMatchThePlainComputation) {
    const std::vector<float> radii = {2.0f, 3.7f, 1.0f, 5.0f, 0.5f, 2.9f};
    for (Shape s : {Shape::Sphere, Shape::Random, Shape::Terrain}) {
        const auto g = fixtures::Make({19, 13, 16}, s, Coloring::One, 4, 0.6);
        std::size_t k = 0;
        // Each call takes the next radius and starts over after the sixth. k is reset for each
        // shape, so both versions begin with the same radius; asking for radii in another order
        // would change the fragments.
        const auto fast = ComputeFragments(g, [&] { return radii[k++ % radii.size()]; });
        ASSERT_TRUE(fast);
        EXPECT_EQ(*fast, reference::Fragments(g, radii)) << fixtures::ShapeName(s);
        std::size_t cells = 0;
        for (const auto& f : *fast) cells += f.size();
        // The fragment sizes add up to the number of active cells.
        EXPECT_EQ(cells, static_cast<std::size_t>(g.GetVoxelCount()));
    }
    // Single-cell fragments of a full grid use exactly as many fragments as cells: not an error.
    const auto full = fixtures::Make({3, 2, 2}, Shape::Solid, Coloring::One);
    // A radius of 0.5 reaches no neighbour, so the 3 by 2 by 2 grid gives 12 fragments. The guard
    // against runaway computation must therefore allow as many fragments as there are cells.
    EXPECT_EQ(ComputeFragments(full, [] { return 0.5f; })->size(), 12u);
}

TEST(Fragments, RunawayComputationIsReported) {
    pf::LogCapture cap;
    const auto g = fixtures::Make({4, 4, 4}, Shape::Solid, Coloring::One);
    // A NaN radius compares false with every distance. The call must give up with no result and
    // log the message instead of running on.
    EXPECT_FALSE(ComputeFragments(g, [] { return std::numeric_limits<float>::quiet_NaN(); }));
    EXPECT_TRUE(
        cap.contains("Calculating fragments caused Stackoverflow, make sure values are correct!"));
}

TEST(FragmentText, RoundTripsAndKeepsEmptySlots) {
    const std::vector<std::vector<int>> frags = {{1, 2}, {3}, {0, 7, 5}};
    const std::string text = FormatFragmentText(frags);
    EXPECT_EQ(text, "1,2;3;0,7,5");
    const auto parsed = ParseFragmentText(text, 8);
    ASSERT_EQ(parsed.fragments.size(), 3u);
    for (std::size_t i = 0; i < frags.size(); ++i) EXPECT_EQ(*parsed.fragments[i], frags[i]);
    EXPECT_EQ(parsed.badEntries, 0);

    // The blank between the semicolons is slot 1 without a value, so the fragment {3} keeps number
    // 2.
    const auto gap = ParseFragmentText("1,2; ;3", 8);
    ASSERT_EQ(gap.fragments.size(), 3u);
    EXPECT_TRUE(gap.fragments[0] && !gap.fragments[1] && gap.fragments[2]);
    EXPECT_EQ(*gap.fragments[2], std::vector<int>{3});
    EXPECT_EQ(ParseFragmentText("", 8).fragments.size(), 1u);
    EXPECT_EQ(ParseFragmentText("1;2;\n", 8).fragments.size(), 3u);  // trailing newline: blank
}

// One bad index rejects its whole fragment but not the rest: "1,x,2;3" loses the first fragment
// and keeps the second. With 10 cells the valid indices are 0 to 9, so 99 and -1 are refused, as
// is 2147483648, one more than an int can hold.
TEST(FragmentText, MalformedEntriesAreReportedNotFatal) {
    struct Case {
        const char* text;
        int good;
        int bad;
    };
    const Case cases[] = {{"1,x,2;3", 1, 1},
                          {"1,2;99", 1, 1},
                          {"-1;4", 1, 1},
                          {"2147483648;1", 1, 1},
                          {"1 , 2 ,;\t3\r\n", 2, 0},
                          {"+5;3 4", 1, 1},
                          {"0x10;1e3;7", 1, 2},
                          {";;;", 0, 0},
                          {",,,;5", 1, 0},
                          {"\xff\xfe;1", 1, 1}};
    for (const Case& c : cases) {
        const auto t = ParseFragmentText(c.text, 10);
        int good = 0;
        // Blank slots have no value and are no error, so ";;;" counts as 0 good and 0 bad.
        for (const auto& f : t.fragments) good += f.has_value();
        EXPECT_EQ(good, c.good) << c.text;
        EXPECT_EQ(t.badEntries, c.bad) << c.text;
        EXPECT_EQ(static_cast<int>(t.problems.size()), c.bad) << c.text;
    }
    // The length of 4 is given because a plain C string would end at the NUL and the parser would
    // see just "1".
    EXPECT_EQ(ParseFragmentText(std::string_view("1\0;2", 4), 10).badEntries, 1);  // NUL inside
    EXPECT_EQ(ParseFragmentText("5", 0).badEntries, 1);  // a grid without cells takes no index
    // The number goes before the extension, which becomes .txt. Only the last dot of the file name
    // counts, so the folder "a.vox" is left as it is.
    EXPECT_EQ(FragmentTextPath("Models/house.vox", 2), "Models/house_2.txt");
    EXPECT_EQ(FragmentTextPath("a.vox/b.vox", 0), "a.vox/b_0.txt");
    EXPECT_EQ(FragmentTextPath("plain", 1), "plain_1.txt");
}

TEST(FragmentBuilder, NearestFirstWithTiesInNumberOrder) {
    std::vector<std::optional<glm::vec3>> pos = {glm::vec3(5, 0, 0), glm::vec3(1, 0, 0),
                                                 std::nullopt,       glm::vec3(-1, 0, 0),
                                                 glm::vec3(3, 0, 0), glm::vec3(0, 2, 0)};
    FragmentBuilder b(pos, 4, glm::vec3(0));
    // The distances are 5, 1, none, 1, 3 and 2. Fragments 1 and 3 tie and come in number order,
    // then 5 and 4; the limit of four leaves out 0, and the missing fragment 2 is skipped.
    EXPECT_EQ(b.GetFragments(), (std::vector<int>{1, 3, 5, 4}));
    FragmentBuilder all(pos, 1000000000, glm::vec3(0));  // capped at the fragments present
    EXPECT_EQ(all.GetFragments(), (std::vector<int>{1, 3, 5, 4, 0}));
    FragmentBuilder none(pos, 0, glm::vec3(0));
    EXPECT_TRUE(none.GetFragments().empty());
    none.Dispose();

    std::vector<bool> hidden = {true, false, true, true, true, true};
    // A fragment is considered only when its flag is true. Fragment 1 is as near as 3 but has
    // false, so 3 is returned; with all flags false, or a reach of 0.5, the answer is -1.
    EXPECT_EQ(NearestFragment(pos, hidden, glm::vec3(0), 10.0f), 3);
    EXPECT_EQ(NearestFragment(pos, hidden, glm::vec3(0), 0.5f), -1);
    EXPECT_EQ(NearestFragment(pos, std::vector<bool>(6, false), glm::vec3(0), 10.0f), -1);
}
