#include <gtest/gtest.h>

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
