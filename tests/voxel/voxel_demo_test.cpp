// The voxel demo scene, headless: bombs fall on the building and blow holes in it.
#include <nlohmann/json.hpp>

#include "platform/content/asset_cache.h"
#include "platform/content/content_files.h"
#include "platform/content/scene_loader.h"
#include "platform/core/world.h"
#include "voxel/demo_bomb.h"
#include "voxel/voxel_demo_spawner.h"
#include "voxel_object_fixture.h"

using VoxelDemoTest = voxel_test::VoxelObjectTest;

TEST_F(VoxelDemoTest, DemoSceneBlowsHolesInTheBuilding) {
    const std::filesystem::path data = std::filesystem::current_path() / "data";
    // The test has to run from a directory that contains data. The shared root set here is put
    // back by the fixture's TearDown. The reader captures its path by value, because it stays
    // installed after this function's locals are gone.
    pf::PackagedFiles::shared().set_root(data);
    pf::set_content_reader([data](const std::string& path, std::string& error) {
        return pf::PackagedFiles(data).read_text(path, &error);
    });
    pf::LoadContext ctx("scenes/voxel_demo.json");
    auto scene = pf::load_json_file("scenes/voxel_demo.json", ctx);
    ASSERT_TRUE(scene);
    ASSERT_TRUE(pf::load_scene_objects(world(), *scene, ctx))
        << (ctx.errors().empty() ? "" : ctx.errors()[0].text());
    VoxelObject* building = world().find_object_of_type<VoxelObject>();
    ASSERT_NE(building, nullptr);
    // A building of some size makes sure that the losses checked at the end come from bombs
    // hitting a real model.
    ASSERT_GT(building->initialVoxelCount, 1000);
    int destructions = 0;
    // The counter's address serves as the subscriber's key, and the callback adds to that same
    // local.
    building->onDestruction->subscribe(&destructions,
                                       [&destructions](glm::vec3, float) { ++destructions; });
    // These 360 steps must leave time for at least five drops and for one bomb or more to reach
    // the building and go off.
    for (int i = 0; i < 60 * 6; ++i) engine->step();
    auto* spawner = world().find_object_of_type<VoxelDemoSpawner>();
    ASSERT_NE(spawner, nullptr);
    EXPECT_GE(spawner->BombsDropped, 5);
    EXPECT_GT(destructions, 0);
    EXPECT_LT(building->GetVoxelCount(), building->initialVoxelCount);
    EXPECT_GT(building->destructionPercentage, 0.0f);
}
