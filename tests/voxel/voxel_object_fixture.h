// A headless engine with physics and a packaged data folder of generated .vox files, for the
// voxel object behaviours' tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../platform/core/test_world_fixture.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/files/packaged_files.h"
#include "platform/physics/physics_system.h"
#include "platform/vox/vox_file.h"
#include "platform/vox/vox_writer.h"
#include "voxel/voxel_object.h"

namespace voxel_test {

// One occupied cell of a test model. The colour is the index stored in the file, which counts from
// 1, so the default uses the first palette entry.
struct Cell {
    int x, y, z;
    std::uint8_t colour = 1;
};

// Each test gets its own folder, a fresh physics system and a fixed random seed, so runs repeat
// and don't share files. A test writes its files first, then calls Make, which loads them, and
// then steps the engine to let meshes and hits take effect.
class VoxelObjectTest : public pf::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        physics = std::make_unique<pf::PhysicsSystem>();
        engine->add_system(physics.get());
        pf::Random::seed(7);
        // The process id and the test's name keep test processes that run side by side apart. A
        // parameterised test has a slash in its name, which becomes a nested directory that
        // create_directories makes as well.
        root = std::filesystem::temp_directory_path() /
               ("voxobj_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "models");
        // The shared root is global, so the old one is saved before it is replaced and TearDown
        // can restore it for the next test.
        oldRoot = pf::PackagedFiles::shared().root();
        pf::PackagedFiles::shared().set_root(root);
    }
    void TearDown() override {
        // The engine lets go of the system first, but the system itself lives on until the base
        // class has taken the world down, because bodies and colliders may still need it while
        // they are destroyed.
        engine->remove_system(physics.get());
        EngineTest::TearDown();
        physics.reset();
        pf::PackagedFiles::shared().set_root(oldRoot);
        std::filesystem::remove_all(root);
    }

    // Writes one model of the given size and cells to models/<name>.vox (palette entry k holds
    // colour (10 k, 20 k, 255, 255)).
    std::string WriteModel(const std::string& name, glm::ivec3 size,
                           const std::vector<Cell>& cells) {
        pf::vox::VoxFile f;
        f.version = 150;
        f.has_palette = true;
        // The casts wrap at 256: entry 13 has green 260, stored as 4, and red does the same from
        // entry 26. Low indices keep distinct colours.
        for (int k = 0; k < 256; ++k)
            f.palette[size_t(k)] = {std::uint8_t(10 * k), std::uint8_t(20 * k), 255, 255};
        pf::vox::Model m;
        m.size = size;
        // Coordinates are narrowed to 8 bits, so cells must lie within 0 to 255 on each axis.
        for (const Cell& c : cells)
            m.voxels.push_back({std::uint8_t(c.x), std::uint8_t(c.y), std::uint8_t(c.z), c.colour});
        f.models.push_back(m);
        const auto bytes = pf::vox::write_vox(f);
        const std::string rel = "models/" + name + ".vox";
        // The stream closes when the function returns, so the file is complete before the caller
        // can pass the path on.
        std::ofstream out(root / rel, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return rel;
    }
    // Fragment texts sit beside their model as models/<name>_<model index>.txt and have to be
    // written before Make, since they are read during loading.
    void WriteText(const std::string& rel, const std::string& text) {
        std::ofstream out(root / rel, std::ios::binary);
        out << text;
    }
    // The cells come out with x fastest. From (0, 0, 0) to (1, 1, 3) there are 2 * 2 * 4 = 16; a
    // range that runs backwards on any axis gives none.
    static std::vector<Cell> Box(glm::ivec3 from, glm::ivec3 to) {  // inclusive
        std::vector<Cell> out;
        for (int z = from.z; z <= to.z; ++z)
            for (int y = from.y; y <= to.y; ++y)
                for (int x = from.x; x <= to.x; ++x) out.push_back({x, y, z});
        return out;
    }

    // A voxel object whose fields are set by `configure` before it wakes and loads.
    VoxelObject* Make(const std::string& name, const std::function<void(VoxelObject&)>& configure) {
        pf::Object* o = world().create_object(name);
        // The object is inactive while the component is added and configured. Otherwise it would
        // wake with default fields and load before its path is set.
        o->set_active(false);
        auto* vo = o->add_component<VoxelObject>();
        configure(*vo);
        o->set_active(true);
        return vo;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine->step();
    }
    // Root objects of that name (those about to be removed only when asked).
    std::vector<pf::Object*> Named(const std::string& name, bool includePending = false) const {
        // The pointers don't own the objects and may dangle once the engine steps. An object
        // marked for removal stays among the roots for a while, which is why it is filtered here.
        std::vector<pf::Object*> out;
        for (pf::Object* r : engine->world().roots())
            if (r->name() == name && (includePending || !r->destroy_pending())) out.push_back(r);
        return out;
    }
    int CountNamed(const std::string& name, bool includePending = false) const {
        return static_cast<int>(Named(name, includePending).size());
    }

    std::unique_ptr<pf::PhysicsSystem> physics;
    std::filesystem::path root, oldRoot;
};

}  // namespace voxel_test
