#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

#include "platform/log/log.h"
#include "voxel/temp_block.h"
#include "voxel/voxel_data.h"

TEST(Voxel, ChannelsUseTheLowEightBitsAndAlphaIsOne) {
    const Voxel v(glm::vec4(255.0f, 256.0f, 127.9f, 3.0f), true);
    EXPECT_EQ(v.color, glm::vec4(1.0f, 0.0f, 127.0f / 255.0f, 1.0f));
    EXPECT_TRUE(v.active);
    EXPECT_EQ(ChannelFrom255(-1.0f), 1.0f);  // -1 keeps its low bits, 255
    EXPECT_EQ(ChannelFrom255(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(ChannelFrom255(1e20f), 0.0f);
    const Voxel empty = Voxel::Empty();
    EXPECT_EQ(empty.color, glm::vec4(0, 0, 0, 1));
    EXPECT_FALSE(empty.active);
    TempBlock a{glm::vec4(0.5f), false, 1}, b{glm::vec4(0.5f + 1e-6f), true, 1};
    EXPECT_TRUE(a.Equals(b));
    b.normal = -1;
    EXPECT_FALSE(a.Equals(b));
    EXPECT_NE(a.ToString().find("Normal: 1"), std::string::npos);
}

TEST(VoxelData, IndexingAndConversions) {
    auto g = MakeEmptyGrid({3, 4, 5});
    ASSERT_TRUE(g);
    for (int z = 0; z < 5; ++z)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 3; ++x) {
                const int i = g->Index(x, y, z);
                EXPECT_EQ(i, VoxToVoxelData::To1D(glm::vec3(x, y, z), g->Size));
                EXPECT_EQ(To3D(i, 3, 4), glm::vec3(x, y, z));
                EXPECT_EQ(g->Cell(i), glm::ivec3(x, y, z));
            }
    EXPECT_EQ(To3D(7, 0, 4), glm::vec3(7, 0, 0));  // zero divisors trap nothing
    EXPECT_EQ(VoxToVoxelData::To1D(glm::vec3(std::numeric_limits<float>::infinity()), g->Size),
              INT32_MIN);
    g->Blocks[5].active = g->Blocks[50].active = true;
    EXPECT_EQ(g->GetVoxelCount(), 2);
    EXPECT_TRUE(g->Exists());
    EXPECT_EQ(g->GetVoxels()[50], 1);
    EXPECT_FALSE(MakeEmptyGrid({-1, 2, 2}));
    EXPECT_FALSE(MakeEmptyGrid({100000, 100000, 100000}));
    std::string error;
    EXPECT_FALSE(MakeGrid({2, 2, 2}, {}, {}, &error));
    EXPECT_NE(error.find("expected 8"), std::string::npos);
}

// Cells are stored as bits and 8-bit keys: every write must read back exactly, whole 255ths or
// not, and keep the occupancy words and the one-colour count right.
TEST(VoxelBlocks, EditsReadBackExactlyAndKeepTheBitsInStep) {
    VoxelBlocks b(130);  // three words, the last one partial
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        std::size_t cell;
        glm::vec4 color;
        bool keyed;  // carried by an 8-bit key
    } cases[] = {
        {0, Voxel(glm::vec4(200, 120, 40, 255), true).color, true},
        {63, glm::vec4(1, 0, 0, 1), true},
        {64, glm::vec4(0, 0, 0, 0), true},               // alpha 0 is a whole step too
        {65, glm::vec4(0.5f, 0.25f, 0.125f, 1), false},  // between two steps
        {100, glm::vec4(-0.0f, 0, 0, 1), false},         // -0 reads back as -0
        {128, glm::vec4(nan, 0, 0, 1), false},
        {129, glm::vec4(2.0f, 1, 1, 1), false},  // out of range
    };
    for (const auto& c : cases) {
        b[c.cell] = Voxel();
        b[c.cell].color = c.color;
        b[c.cell].active = true;
        std::uint32_t key = 0;
        EXPECT_EQ(VoxelBlocks::KeyOf(c.color, &key), c.keyed) << c.cell;
        const glm::vec4 back = b[c.cell].color;
        EXPECT_EQ(std::memcmp(&back, &c.color, sizeof back), 0) << c.cell;
        EXPECT_TRUE(b.Active(c.cell));
        EXPECT_TRUE((b.ActiveWords()[c.cell / 64] >> (c.cell % 64)) & 1u);
    }
    EXPECT_TRUE(b.HasExactColors());
    EXPECT_EQ(b.ActiveWords()[3], 0u);  // the padding word stays clear
    for (const auto& c : cases)
        if (!c.keyed) b[c.cell].color = glm::vec4(0, 0, 0, 1);
    EXPECT_FALSE(b.HasExactColors());
    b[63] = Voxel();
    EXPECT_FALSE(b[63].active);
    EXPECT_EQ(b[63].color, glm::vec4(0, 0, 0, 1));
    const Voxel copy = static_cast<const VoxelBlocks&>(b)[0];
    EXPECT_EQ(copy.color, cases[0].color);
    EXPECT_TRUE(copy.active);
    const VoxelBlocks fromVector(std::vector<Voxel>{copy, Voxel()});
    EXPECT_EQ(fromVector.size(), 2u);
    EXPECT_TRUE(fromVector[0].active);
    EXPECT_FALSE(fromVector[1].active);
}

// Copies and shared keys see the keys as they were when taken, whichever side is written after,
// through each kind of write; the keys end in zeros past the last cell.
TEST(VoxelBlocks, SharedKeysStayAsTakenWhileEitherSideIsWritten) {
    const glm::vec4 red(1, 0, 0, 1);
    VoxelBlocks a(70);
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = Voxel(glm::vec4(0, 0, 255, 255), true);
    const std::uint32_t blueKey = a.Keys()[0];
    const std::function<void(VoxelBlocks&)> writes[] = {
        [&](VoxelBlocks& b) { b[5].color = red; }, [&](VoxelBlocks& b) { b[5] = Voxel(); },
        [&](VoxelBlocks& b) { b.SetActiveKey(5, VoxelBlocks::KeyOf255(255, 0, 0)); },
        [&](VoxelBlocks& b) { b[5].color = glm::vec4(0.5f, 0.25f, 0.125f, 1); },  // exact colour
    };
    for (const auto& write : writes) {
        VoxelBlocks copy = a;
        const auto held = a.SharedKeys();
        write(copy);  // the copy's write leaves the original and the held keys
        EXPECT_EQ(a.Keys()[5], blueKey);
        EXPECT_EQ((*held)[5], blueKey);
        EXPECT_NE(copy.Keys()[5], blueKey);
        VoxelBlocks original = a;
        write(a);  // and the original's leaves the held keys and the earlier copy
        EXPECT_EQ((*held)[5], blueKey);
        EXPECT_EQ(original.Keys()[5], blueKey);
        EXPECT_NE(a.Keys()[5], blueKey);
        a = original;
    }
    ASSERT_EQ(a.SharedKeys()->size(), a.size() + VoxelBlocks::kKeyPad);
    for (std::size_t i = a.size(); i < a.SharedKeys()->size(); ++i) EXPECT_EQ(a.Keys()[i], 0u);
}

TEST(VoxelBlocks, OneColourIsCountedOverEdits) {
    const glm::vec4 orange = Voxel(glm::vec4(200, 120, 40, 255), true).color;
    const glm::vec4 blue = Voxel(glm::vec4(0, 0, 255, 255), true).color;
    const glm::vec4 green = Voxel(glm::vec4(0, 255, 0, 255), true).color;
    VoxelBlocks b(10);
    std::uint32_t key = 0;
    EXPECT_TRUE(b.OneColor(&key));  // nothing active
    for (std::size_t i = 0; i < 10; ++i) {
        b[i].active = true;  // black for a moment, then coloured
        b[i].color = orange;
    }
    ASSERT_TRUE(b.OneColor(&key));
    EXPECT_EQ(VoxelBlocks::ColorOfKey(key), orange);
    b[3].color = blue;
    EXPECT_FALSE(b.OneColor(&key));
    b[3].active = false;  // the only blue cell goes
    EXPECT_TRUE(b.OneColor(&key));
    b[4].color = glm::vec4(0.3f, 0.3f, 0.3f, 1);  // an exact colour on an active cell
    EXPECT_FALSE(b.OneColor(&key));
    b[4].color = orange;
    EXPECT_TRUE(b.OneColor(&key));
    b[5].color = blue;
    b[6].color = green;  // three colours at once: no longer counted
    b[5].color = b[6].color = orange;
    EXPECT_FALSE(b.OneColor(&key));
    b.assign(10, Voxel(glm::vec4(0, 0, 255, 255), true));
    ASSERT_TRUE(b.OneColor(&key));
    EXPECT_EQ(VoxelBlocks::ColorOfKey(key), blue);
}

TEST(VoxelData, GenerateFromModelVoxels) {
    pf::LogCapture cap;
    const auto g =
        VoxToVoxelData::GenerateVoxelData({2.9f, 2.0f, 1.0f}, {{{0, 0, 0}, {255, 0, 0, 7}},
                                                               {{1.7f, 1.2f, 0}, {0, 255, 0, 255}},
                                                               {{0, 0, 0}, {0, 0, 255, 255}}});
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Size, glm::ivec3(2, 2, 1));
    EXPECT_EQ(g->Blocks[0].color, glm::vec4(0, 0, 1, 1));  // the later voxel wins
    EXPECT_TRUE(g->Blocks[3].active);
    EXPECT_FALSE(g->Blocks[1].active);
    EXPECT_FALSE(VoxToVoxelData::GenerateVoxelData({2, 2, 2}, {{{0, 2, 0}, {}}}));
    EXPECT_TRUE(cap.contains("Error sorting Voxel Array! \n Voxel: 0, Array Position: 0/2/0"));
}

#include "voxel/voxel_from_vox.h"

TEST(VoxelData, FromAParsedVoxFileInPlacementOrder) {
    pf::vox::VoxFile file;
    file.palette[0] = {255, 0, 0, 10};     // colour index 1
    file.palette[254] = {0, 0, 255, 255};  // colour index 255
    pf::vox::Model a;
    a.size = {2, 1, 3};
    a.voxels = {{1, 0, 2, 1}, {0, 0, 0, 255}};
    pf::vox::Model b;
    b.size = {1, 1, 1};
    file.models = {a, b};
    file.placements.resize(3);
    file.placements[0].model_index = 1;
    file.placements[1].model_index = 0;
    file.placements[2].model_index = 1;  // placed twice
    const auto order = voxel::ModelsInBuildOrder(file);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[1], &file.models[0]);
    const auto g = GenerateVoxelData(file, *order[1]);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Size, glm::ivec3(2, 1, 3));
    EXPECT_EQ(g->Blocks[g->Index(1, 0, 2)].color, glm::vec4(1, 0, 0, 1));  // alpha always 1
    EXPECT_EQ(g->Blocks[0].color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(g->GetVoxelCount(), 2);
    pf::vox::Model bad;
    bad.size = {1, 1, 1};
    bad.voxels = {{0, 1, 0, 1}};
    pf::LogCapture cap;
    EXPECT_FALSE(GenerateVoxelData(file, bad));
    EXPECT_TRUE(cap.contains("Error sorting Voxel Array!"));
}
