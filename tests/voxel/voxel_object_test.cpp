// VoxelObject through the engine: loading and building, clones, pivots, reset, each destruction
// type, fragment texts, collapse, events, and the bodies that cause damage.
#include <algorithm>

#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "voxel/demo_bomb.h"
#include "voxel/voxel_collider.h"
#include "voxel/voxel_fragment.h"
#include "voxel/voxel_struct.h"
#include "voxel_object_fixture.h"

using voxel_test::Cell;
using voxel_test::VoxelObjectTest;

namespace {

// Cell centres lie on whole numbers in mesh space, so a cell's indices serve directly as a local
// point. The mesh object must exist already, but its mesh need not be built.
glm::vec3 WorldOfCell(VoxelObject& vo, glm::vec3 cell) {
    return vo.MeshObject()->transform().transform_point(cell);
}

// Records every event of one voxel object (and of its clones, which share the lists).
struct EventLog {
    // The percentage starts at -1, a value no real event gives, so a missing event can't pass for
    // a result of 0.
    int destructions = 0, fully = 0, percentages = 0;
    glm::vec3 point{0};
    float strength = 0, percentage = -1;
    VoxelObject* from = nullptr;
    // The callbacks hold a pointer to this log, so it must stay where it is for as long as the
    // object or its clones can raise events.
    void Listen(VoxelObject& vo) {
        vo.onDestruction->subscribe(this, [this](glm::vec3 p, float s) {
            ++destructions;
            point = p;
            strength = s;
        });
        vo.onFullyDestructed->subscribe(this, [this] { ++fully; });
        vo.onDestructionPercentage->subscribe(this, [this](float pc, VoxelObject* o) {
            ++percentages;
            percentage = pc;
            from = o;
        });
    }
};

}  // namespace

// The mesh object, the size and the voxel count are ready as soon as Make returns. The mesh and
// its collider come only with the steps that follow, so they are checked after those.
TEST_F(VoxelObjectTest, LoadsFixtureModelAndBuildsItsMesh) {
    // This test reads a stored model instead of a generated one; TearDown restores the shared
    // root.
    pf::PackagedFiles::shared().set_root(std::filesystem::current_path() / "tests/data");
    VoxelObject* vo = Make("Single", [](VoxelObject& v) { v.path = "vox/single.vox"; });
    ASSERT_NE(vo->MeshObject(), nullptr);
    pf::Object* mesh = vo->MeshObject();
    EXPECT_EQ(mesh->name(), "VoxelModel 0");
    EXPECT_EQ(mesh->transform().local_position(), glm::vec3(-0.5f, 0.5f, 0.5f));
    EXPECT_EQ(vo->length, glm::ivec3(3, 4, 5));
    EXPECT_GT(vo->initialVoxelCount, 0);
    EXPECT_EQ(vo->initialVoxelCount, vo->GetVoxelCount());
    for (const Voxel& v : vo->data.Blocks) EXPECT_EQ(v.color.a, 1.0f);
    // The first mesh is built by the Safe builder within loadingTime frames.
    Steps(2);
    auto* filter = vo->meshFiler.get();
    ASSERT_TRUE(filter && filter->HasMesh());
    // One build after two steps shows that loading alone doesn't start a second one.
    EXPECT_EQ(vo->meshBuildsStarted, 1);
    EXPECT_NE(mesh->get_component<pf::MeshCollider>(), nullptr);
    // Every cell round-trips through the flat index.
    for (int i = 0; i < vo->data.CellCount(); ++i)
        EXPECT_EQ(vo->To1D(VoxelObject::To3D(i, vo->length.x, vo->length.y)), i);
}

// Models count from 0 and sibling objects from 1: the first object shows model 0, \"Tower 2\"
// holds \"VoxelModel 1\" and \"Tower 3\" holds \"VoxelModel 2\".
TEST_F(VoxelObjectTest, FurtherModelsBecomeSiblingClonesSharingEvents) {
    pf::PackagedFiles::shared().set_root(std::filesystem::current_path() / "tests/data");
    EventLog events;
    VoxelObject* vo = Make("Tower", [&](VoxelObject& v) {
        v.path = "vox/several.vox";
        v.objectScale = 2.0f;
        v.destructible = true;
        v.destructionType = DestructionType::PassiveVoxelRemoval;
        // Listening inside the configure step comes before the object wakes, so the log is already
        // there for anything raised while the clones are being made.
        events.Listen(v);
    });
    ASSERT_EQ(CountNamed("Tower 2"), 1);
    // The third object may already be marked for removal because its model is empty, so pending
    // objects are counted here. After the steps the plain count has to be 0.
    ASSERT_EQ(CountNamed("Tower 3", true), 1);
    pf::Object* second = Named("Tower 2")[0];
    auto* clone = second->get_component<VoxelObject>();
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->notBuildOnStart);
    EXPECT_TRUE(clone->destructible);
    EXPECT_EQ(clone->destructionGS, vo->destructionGS);  // the same record
    EXPECT_EQ(second->find("VoxelModel 1"), clone->MeshObject());
    EXPECT_EQ(Named("Tower 3", true)[0]->find("VoxelModel 2")->name(), "VoxelModel 2");
    EXPECT_EQ(second->transform().local_scale(), glm::vec3(2.0f));
    // Model 2 is empty: its first mesh is empty, so the listener of the first object hears the
    // clone's end and the clone goes.
    Steps(3);
    EXPECT_EQ(events.fully, 1);
    EXPECT_EQ(CountNamed("Tower 3"), 0);
    // A hit on the clone is announced with the clone as the object.
    clone->AddDestruction(1.0f, WorldOfCell(*clone, glm::vec3(0)), glm::vec3(0, 1, 0));
    Steps(3);
    EXPECT_EQ(events.destructions, 1);
    EXPECT_EQ(events.from, clone);
    // The percentage is the lost share of the initial voxels, so 1 means that this hit left the
    // clone with none.
    EXPECT_FLOAT_EQ(events.percentage, 1.0f);
}

TEST_F(VoxelObjectTest, MissingFileAndModelOutOfRange) {
    // The capture has to exist before Make, because the message is logged during loading.
    pf::LogCapture cap;
    VoxelObject* missing = Make("A", [](VoxelObject& v) { v.path = "models/none.vox"; });
    EXPECT_TRUE(
        cap.contains("File with path models/none.vox not found! \n Checked path: models/none.vox"));
    EXPECT_EQ(missing->MeshObject(), nullptr);

    const std::string path = WriteModel("one", {1, 1, 1}, {{0, 0, 0}});
    VoxelObject* outOfRange = Make("B", [&](VoxelObject& v) {
        v.path = path;
        // With buildEntire off only the model at buildModel is wanted. The index counts from 0, so
        // 1 is already past the end of a file with one model, and the object must be left without
        // any child.
        v.buildEntire = false;
        v.buildModel = 1;  // the file has one model
    });
    Steps(2);
    EXPECT_EQ(outOfRange->MeshObject(), nullptr);
    EXPECT_EQ(outOfRange->object().child_count(), 0);
}

TEST_F(VoxelObjectTest, PivotIsPlacedOnceAndStandardKeepsTheMeshWhereItIs) {
    // The cell centres run from 0 to 3 along x and from 0 to 1 along y and z, which gives the
    // centre (1.5, 0.5, 0.5) used below.
    const std::string path = WriteModel("bar", {4, 2, 2}, Box({0, 0, 0}, {3, 1, 1}));
    VoxelObject* standard = Make("S", [&](VoxelObject& v) { v.path = path; });
    VoxelObject* centre = Make("C", [&](VoxelObject& v) {
        v.path = path;
        v.pivotType = PivotType::Center;
    });
    Steps(2);
    EXPECT_TRUE(standard->pivotSet);
    EXPECT_EQ(standard->MeshObject()->transform().local_position(), glm::vec3(-0.5f, 0.5f, 0.5f));
    // The mesh's bounds centre (in mesh space (1.5, 0.5, 0.5)) lands on the object's origin.
    const glm::vec3 pivotWorld =
        centre->MeshObject()->transform().transform_point(glm::vec3(1.5f, 0.5f, 0.5f));
    EXPECT_NEAR(glm::length(pivotWorld), 0.0f, 1e-4f);
    const glm::vec3 placed = centre->MeshObject()->transform().local_position();
    // The pivot was placed during the first build. A second call has to leave the mesh where it
    // is, since applying the offset again would shift it with each rebuild.
    centre->ProcessPivot();
    EXPECT_EQ(centre->MeshObject()->transform().local_position(), placed);
}

// ------------------------------------------------------------------ destruction types

struct TypeCase {
    DestructionType type;
    const char* pieceName;  // objects the hit creates ("" for none)
};

class DestructionTypeTest : public VoxelObjectTest,
                            public ::testing::WithParamInterface<TypeCase> {};

// Runs the same hit on the same 216-cell block for each destruction type. The events, the
// percentage and the number of rebuilds must agree for all of them; the switch then checks what
// happens to the removed voxels, which is where the types differ.
TEST_P(DestructionTypeTest, RemovesVoxelsThrowsPiecesRaisesEventsAndRebuildsOnce) {
    const TypeCase tc = GetParam();
    const std::string path = WriteModel("block", {6, 6, 6}, Box({0, 0, 0}, {5, 5, 5}));
    // The text must be in place before Make. With index = x + 6y + 36z, the first entry covers x 0
    // to 2 in rows y = 0 and 1, the second the rest of row y = 0, and the third lies in the row y
    // = 5, z = 5. From cell (1, 0, 0) that last row is more than 7 away, beyond the
    // maxVoxelDistance of 4.
    if (tc.type == DestructionType::PreCalculatedFragments) {
        // Two fragments near the hit and one far from it.
        WriteText("models/block_0.txt", "0,1,2,6,7,8;3,4,5;210,211,215");
    }
    EventLog events;
    VoxelObject* vo = Make("Block", [&](VoxelObject& v) {
        v.path = path;
        v.destructible = true;
        v.destructionType = tc.type;
        v.destructionSS->collisionClip.clear();
        v.destructionGS->maxVoxelDistance = 4.0f;
        v.destructionGS->collisionStrength = 15.0f;
        v.destructionPFS->fragSphereRadiusMin = 1.0f;  // one fragment per unit of s
        v.destructionPFS->fragSphereRadiusMax = 1.0f;
        events.Listen(v);
    });
    // The first mesh has to be installed before the hit, so that the build count of 2 below means
    // the first build and exactly one rebuild.
    Steps(2);
    const int before = vo->GetVoxelCount();
    ASSERT_EQ(before, 216);
    const glm::vec3 hit = WorldOfCell(*vo, glm::vec3(1, 0, 0));
    // strength 0.4 × collisionStrength 15 = 6 voxels (or fragment releases).
    vo->AddDestruction(0.4f, hit, glm::vec3(0, 0, -1), 3.0f);
    Steps(4);
    EXPECT_EQ(events.destructions, 1);
    EXPECT_EQ(events.percentages, 1);
    EXPECT_EQ(events.point, hit);
    EXPECT_FLOAT_EQ(events.strength, 0.4f);
    EXPECT_EQ(events.from, vo);
    const int after = vo->GetVoxelCount();
    EXPECT_LT(after, before);
    // For the types that remove six voxels this is 1 - 210 / 216, about 0.028.
    EXPECT_FLOAT_EQ(vo->destructionPercentage, 1.0f - float(after) / float(before));
    EXPECT_FLOAT_EQ(events.percentage, vo->destructionPercentage);
    EXPECT_EQ(vo->meshBuildsStarted, 2);
    // The count covers destruction routines still under way, so 0 shows that the hit has run to
    // its end.
    EXPECT_EQ(vo->destructionCount, 0);
    switch (tc.type) {
        case DestructionType::PassiveVoxelRemoval:
            EXPECT_EQ(after, before - 6);
            // The block itself is the only root object left: this type deletes voxels without
            // making any pieces.
            EXPECT_EQ(world().roots().size(), 1u);
            break;
        case DestructionType::ActiveVoxelRemoval: {
            EXPECT_EQ(after, before - 6);
            auto cubes = Named(tc.pieceName);
            // One cube is made for each voxel removed, so the number of cubes matches the drop in
            // the count.
            ASSERT_EQ(cubes.size(), 6u);
            for (pf::Object* c : cubes) {
                EXPECT_TRUE(c->active_self());  // shown with the new mesh
                EXPECT_NE(c->get_component<pf::Rigidbody>(), nullptr);
            }
            break;
        }
        case DestructionType::FragmentationRemoval: {
            // The number of pieces and their sizes aren't fixed here, so only what must hold for
            // any outcome is checked: there is at least one piece, and each has a body and a mesh
            // of its own.
            auto pieces = Named(tc.pieceName);
            ASSERT_FALSE(pieces.empty());
            int thrown = 0;
            for (pf::Object* p : pieces) {
                EXPECT_TRUE(p->active_self());
                EXPECT_NE(p->get_component<pf::Rigidbody>(), nullptr);
                pf::Object* mesh = p->find("VoxelModel 1");
                ASSERT_NE(mesh, nullptr);
                auto* f = mesh->get_component<VoxelMeshFilter>();
                ASSERT_TRUE(f && f->HasMesh());
                // Not resetable: the piece is a plain physics object.
                EXPECT_EQ(p->get_component<VoxelStruct>(), nullptr);
                thrown += 1;
            }
            // A piece takes at least one voxel from the block, so the loss can't be smaller than
            // the number of pieces.
            EXPECT_GE(before - after, thrown);
            break;
        }
        case DestructionType::PreCalculatedFragments: {
            // Fragments 0 and 1 lie within reach: released, detached, shown; fragment 2 stays.
            ASSERT_EQ(vo->fragmentsT.size(), 3u);
            // The strength would allow six releases, but only two fragments are in reach. A
            // released fragment has no parent any more, so it moves independently of the block.
            for (int f = 0; f < 2; ++f) {
                pf::Object* o = vo->fragmentsT[size_t(f)].get();
                ASSERT_NE(o, nullptr);
                EXPECT_TRUE(o->active_self());
                EXPECT_EQ(o->parent(), nullptr);
            }
            EXPECT_FALSE(vo->fragmentsT[2]->active_self());
            // The two released fragments hold 6 and 3 cells, and all nine must leave the grid at
            // once. The cells checked below are one from each of the three fragments.
            EXPECT_EQ(after, before - 9);
            EXPECT_FALSE(vo->data.Blocks[0].active);
            EXPECT_FALSE(vo->data.Blocks[5].active);
            EXPECT_TRUE(vo->data.Blocks[210].active);
            break;
        }
    }
}

// The empty names belong to types whose cases don't search by name: passive removal makes no
// pieces, and prepared fragments are reached through fragmentsT.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, DestructionTypeTest,
    ::testing::Values(TypeCase{DestructionType::PassiveVoxelRemoval, ""},
                      TypeCase{DestructionType::ActiveVoxelRemoval, "Block Voxel"},
                      TypeCase{DestructionType::FragmentationRemoval, "Block Fragment"},
                      TypeCase{DestructionType::PreCalculatedFragments, ""}));

TEST_F(VoxelObjectTest, StrengthAtTheMinimumDoesNothingAndOverlappingHitsRebuildOnce) {
    const std::string path = WriteModel("block", {4, 4, 4}, Box({0, 0, 0}, {3, 3, 3}));
    EventLog events;
    VoxelObject* vo = Make("Block", [&](VoxelObject& v) {
        v.path = path;
        v.destructible = true;
        v.destructionType = DestructionType::PassiveVoxelRemoval;
        v.destructionSS->collisionClip.clear();
        v.destructionGS->collisionStrength = 7.5f;
        events.Listen(v);
    });
    Steps(2);
    const glm::vec3 hit = WorldOfCell(*vo, glm::vec3(0));
    // The strength equals the threshold exactly, which pins down that a hit has to be stronger
    // than minCollisionMag to count.
    vo->AddDestruction(vo->destructionGS->minCollisionMag, hit, glm::vec3(0, 1, 0));
    Steps(3);
    EXPECT_EQ(events.destructions, 0);
    EXPECT_EQ(vo->GetVoxelCount(), 64);

    // Not destructible: AddDestruction is ignored.
    vo->destructible = false;
    vo->AddDestruction(1.0f, hit, glm::vec3(0, 1, 0));
    vo->destructible = true;
    // Two hits in one frame: two routines, one rebuild.
    vo->AddDestruction(0.4f, hit, glm::vec3(0, 1, 0));  // 0.4 × 7.5 = 3 voxels each
    // The hits are at opposite corners of the block, so their groups of three voxels can't overlap
    // and the loss is exactly six.
    vo->AddDestruction(0.4f, WorldOfCell(*vo, glm::vec3(3)), glm::vec3(0, 1, 0));
    // Both routines are counted as soon as AddDestruction returns, before the engine steps. The
    // rebuild waits for them, which is what lets them share it.
    EXPECT_EQ(vo->destructionCount, 2);
    Steps(4);
    EXPECT_EQ(events.destructions, 2);
    EXPECT_EQ(vo->GetVoxelCount(), 64 - 6);
    // One build for loading and one for both hits together.
    EXPECT_EQ(vo->meshBuildsStarted, 2);
}

TEST_F(VoxelObjectTest, UsingUpEveryVoxelEndsTheObjectOrLeavesItInert) {
    const std::string path = WriteModel("pair", {2, 1, 1}, {{0, 0, 0}, {1, 0, 0}});
    // Both settings are tried on a model of two voxels, which a single hit of full strength uses
    // up.
    for (bool destroyWhenFullyDestroyed : {true, false}) {
        EventLog events;
        VoxelObject* vo = Make("Pair", [&](VoxelObject& v) {
            v.path = path;
            v.destructible = true;
            v.destructionType = DestructionType::PassiveVoxelRemoval;
            v.destructionSS->collisionClip.clear();
            v.destroyWhenFullyDestroyed = destroyWhenFullyDestroyed;
            events.Listen(v);
        });
        Steps(2);
        // The weak reference tells whether the object still exists. In the first round the raw
        // pointer is no longer usable after the steps, so only the second branch goes through it.
        pf::Ref<VoxelObject> ref(vo);
        vo->AddDestruction(1.0f, WorldOfCell(*vo, glm::vec3(0)), glm::vec3(0, 1, 0));
        Steps(4);
        EXPECT_EQ(events.fully, 1);
        if (destroyWhenFullyDestroyed) {
            EXPECT_FALSE(ref);
        } else {
            ASSERT_TRUE(ref);
            EXPECT_FALSE(vo->destructible);
            EXPECT_FALSE(vo->meshFiler->HasMesh());
            // The survivor is removed by hand while the log it reports to is still alive, and
            // before the round ends.
            vo->object().world().destroy(&vo->object());
            Steps(1);
        }
    }
}

TEST_F(VoxelObjectTest, CollapseThrowsTheCutOffPartAsAPieceWithABody) {
    // Two towers joined by a one-cell bridge at (2, 0, 0); cutting the bridge leaves the smaller
    // tower unsupported.
    std::vector<Cell> cells = Box({0, 0, 0}, {1, 1, 3});                 // 16 cells
    for (const Cell& c : Box({3, 0, 0}, {3, 0, 1})) cells.push_back(c);  // 2 cells
    // The bridge touches (1, 0, 0) and (3, 0, 0) and is the only link between the towers. The
    // model has 16 + 2 + 1 = 19 cells.
    cells.push_back({2, 0, 0});
    const std::string path = WriteModel("towers", {4, 2, 4}, cells);
    VoxelObject* vo = Make("Towers", [&](VoxelObject& v) {
        v.path = path;
        v.destructible = true;
        v.collapse = true;
        v.destructionType = DestructionType::PassiveVoxelRemoval;
        v.destructionSS->collisionClip.clear();
        v.destructionGS->collisionStrength = 1.0f;  // one voxel per unit of strength
    });
    Steps(2);
    ASSERT_EQ(vo->GetVoxelCount(), 19);
    // A strength of 1 times a collisionStrength of 1 removes a single voxel, the bridge under the
    // hit. Anything more would cut into a tower and spoil the counts.
    vo->AddDestruction(1.0f, WorldOfCell(*vo, glm::vec3(2, 0, 0)), glm::vec3(0, 1, 0));
    // The steps have to cover the hit, the collapse that follows it and the release of the piece.
    Steps(6);
    // Three cells are gone: the bridge by the hit and the two of the small tower by the collapse.
    EXPECT_EQ(vo->GetVoxelCount(), 16)
        << "needs " << vo->needsCollapsing << " active " << vo->activeCollapsing;
    auto pieces = Named("Towers Fragment Collapsed");
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_NE(pieces[0]->get_component<pf::Rigidbody>(), nullptr);
    EXPECT_TRUE(pieces[0]->active_self());
    EXPECT_EQ(vo->GetVoxelCount(), 16);
    // The foot of the small tower must be cleared in the grid as well, or it would be drawn both
    // in the block and in the thrown piece.
    EXPECT_FALSE(vo->data.Blocks[size_t(vo->data.Index(3, 0, 0))].active);
    EXPECT_FALSE(vo->activeCollapsing);
}

// ------------------------------------------------------------------ fragment texts

TEST_F(VoxelObjectTest, FragmentTextSlotsFollowItsEntriesAndMalformedEntriesAreReported) {
    const std::string path = WriteModel("row", {4, 1, 1}, Box({0, 0, 0}, {3, 0, 0}));
    // Semicolons separate five entries, and the grid has cells 0 to 3. The empty entry is allowed
    // and isn't reported, so the two malformed ones are \"x,2\" and \"99\".
    WriteText("models/row_0.txt", "0,1;;3;x,2;99");
    pf::LogCapture cap;
    VoxelObject* vo = Make("Row", [&](VoxelObject& v) {
        v.path = path;
        v.destructible = true;
        v.destructionSS->collisionClip.clear();
    });
    // Each entry keeps its slot even when it gives no fragment, so positions in the list match
    // positions in the text.
    ASSERT_EQ(vo->fragmentsT.size(), 5u);
    EXPECT_TRUE(vo->fragmentsT[0]);
    EXPECT_FALSE(vo->fragmentsT[1]);  // empty entry: empty slot
    EXPECT_TRUE(vo->fragmentsT[2]);
    EXPECT_FALSE(vo->fragmentsT[3]);  // not a list of numbers
    EXPECT_FALSE(vo->fragmentsT[4]);  // index outside the grid
    EXPECT_TRUE(cap.contains("models/row_0.txt"));
    EXPECT_TRUE(cap.contains("2 malformed entries"));
    auto* frag = vo->fragmentsT[0]->get_component<VoxelFragment>();
    ASSERT_NE(frag, nullptr);
    EXPECT_EQ(frag->fragment, (std::vector<int>{0, 1}));
    EXPECT_EQ(frag->voxOrigin.get(), vo);
    // Until it is released, a fragment waits inactive under fragmentParent and doesn't show in
    // front of the model.
    EXPECT_FALSE(vo->fragmentsT[0]->active_self());
    EXPECT_EQ(vo->fragmentsT[0]->parent(), vo->fragmentParent.get());
    EXPECT_EQ(vo->fragmentsT[0]->name(), "Row Fragment 0");
    // The number in the name is the slot and not a running count: this is the second fragment
    // made, but it is called 2 because slot 1 is empty.
    EXPECT_EQ(vo->fragmentsT[2]->name(), "Row Fragment 2");
    Steps(2);
    // The unusable entries must not keep the model itself from being built.
    EXPECT_TRUE(vo->meshFiler->HasMesh());
}

TEST_F(VoxelObjectTest, WithoutFragmentTextFragmentsAreComputedAndCoverTheModel) {
    const std::string path = WriteModel("slab", {6, 6, 1}, Box({0, 0, 0}, {5, 5, 0}));
    pf::LogCapture cap;
    VoxelObject* vo = Make("Slab", [&](VoxelObject& v) {
        v.path = path;
        v.destructible = true;
        v.destructionSS->collisionClip.clear();
    });
    EXPECT_TRUE(
        cap.contains("No Fragment File found, consider precaulculating Fragments in the Editor"));
    ASSERT_FALSE(vo->fragmentsT.empty());
    // The fragment sizes must add up to the 6 * 6 cells of the slab. A single cell left out or
    // taken twice would change the sum.
    size_t covered = 0;
    for (auto& ref : vo->fragmentsT) {
        ASSERT_TRUE(ref);
        covered += ref->get_component<VoxelFragment>()->fragment.size();
    }
    EXPECT_EQ(covered, 36u);
    // Nothing is written at run time.
    EXPECT_FALSE(std::filesystem::exists(root / "models/slab_0.txt"));
}

TEST_F(VoxelObjectTest, ResetModelRestoresTheGridAndPutsFragmentsBack) {
    const std::string path = WriteModel("block", {4, 4, 4}, Box({0, 0, 0}, {3, 3, 3}));
    // Each fragment is a full row of four cells: y = 0 and y = 1 in the layer z = 0.
    WriteText("models/block_0.txt", "0,1,2,3;4,5,6,7");
    VoxelObject* vo = Make("Block", [&](VoxelObject& v) {
        v.path = path;
        v.destructible = true;
        v.isResetable = true;
        v.destructionSS->collisionClip.clear();
    });
    Steps(2);
    // The position is taken while the fragment still waits in its place, as the reference for the
    // comparison after each reset.
    const glm::vec3 start0 = vo->fragmentsT[0]->transform().position();
    vo->AddDestruction(0.5f, WorldOfCell(*vo, glm::vec3(1, 0, 0)), glm::vec3(0, 0, -1));
    // More steps than the hit needs give the released fragment time to move away, so the reset has
    // a real distance to undo.
    Steps(10);
    ASSERT_TRUE(vo->fragmentsT[0]->active_self());
    ASSERT_LT(vo->GetVoxelCount(), 64);
    // The second round repeats the reset on an object that has been reset and hit again, which
    // would expose state left over from the first.
    for (int round = 0; round < 2; ++round) {
        vo->ResetModel(true);
        Steps(2);
        EXPECT_EQ(vo->GetVoxelCount(), 64);
        EXPECT_TRUE(vo->destructible);
        EXPECT_EQ(vo->destructionPercentage, 0.0f);
        // Going back means both hiding the fragment and putting it under its parent again; release
        // had undone both.
        for (auto& ref : vo->fragmentsT) {
            EXPECT_FALSE(ref->active_self());
            EXPECT_EQ(ref->parent(), vo->fragmentParent.get());
        }
        EXPECT_NEAR(glm::length(vo->fragmentsT[0]->transform().position() - start0), 0.0f, 1e-5f);
        // The new hit gives the next round some damage to reset and shows that the object can
        // still be hit after a reset.
        vo->AddDestruction(0.5f, WorldOfCell(*vo, glm::vec3(1, 0, 0)), glm::vec3(0, 0, -1));
        Steps(4);
    }

    pf::LogCapture cap;
    // With the flag off the call is refused with a message, even though this object could be reset
    // a moment ago.
    vo->isResetable = false;
    vo->ResetModel(false);
    EXPECT_TRUE(cap.contains("You can not reset a Voxel Object that is not set to be resetable."));
}

// ------------------------------------------------------------------ damage from bodies

TEST_F(VoxelObjectTest, BombAndVoxelColliderDamageTheObject) {
    const std::string path = WriteModel("wall", {8, 2, 6}, Box({0, 0, 0}, {7, 1, 5}));
    EventLog events;
    VoxelObject* vo = Make("Wall", [&](VoxelObject& v) {
        v.path = path;
        v.destructible = true;
        v.destructionType = DestructionType::PassiveVoxelRemoval;
        v.destructionSS->collisionClip.clear();
        events.Listen(v);
    });
    Steps(2);  // the mesh collider comes with the first mesh
    ASSERT_NE(vo->MeshObject()->get_component<pf::MeshCollider>(), nullptr);

    pf::Object* bombObject = world().create_object("Bomb");
    // The wall fills y = 0 and 1, so the bomb starts two cells in front of it, at half its length
    // and height.
    bombObject->transform().set_position(WorldOfCell(*vo, glm::vec3(3, -2, 3)));
    // The bomb stays inactive until its radius, force and delay are set, so the delay starts with
    // those values.
    bombObject->set_active(false);
    auto* bomb = bombObject->add_component<Demo_Bomb>();
    bomb->radius = 20.0f;
    bomb->force = 0.4f;  // 12 voxels
    bomb->triggerDelay = 0.1f;
    pf::Ref<pf::Object> bombRef(bombObject);
    bombObject->set_active(true);
    // The explosion has to come after the fourth step and no later than the twelfth, which
    // brackets the delay from both sides.
    Steps(4);
    EXPECT_EQ(events.destructions, 0);
    Steps(8);
    EXPECT_FALSE(bombRef);
    EXPECT_EQ(events.destructions, 1);
    // The wall has 8 * 2 * 6 = 96 cells, and a force of 0.4 times a collisionStrength of 30
    // removes 12.
    EXPECT_EQ(vo->GetVoxelCount(), 96 - 12);

    // A falling stone with a VoxelCollider hits the top and goes.
    pf::Object* stone = world().create_object("Stone");
    // The wall's top layer is z = 5, and the mesh's z axis points up in the world. Cell height 9
    // therefore starts the stone above the wall, and the downward velocity drives it into the top.
    stone->transform().set_position(WorldOfCell(*vo, glm::vec3(4, 0, 9)));
    stone->add_component<pf::SphereCollider>();
    auto* rb = stone->add_component<pf::Rigidbody>();
    auto* vc = stone->add_component<VoxelCollider>();
    vc->collisionScale = 0.05f;  // about 8 m/s × 0.05 × 30: a dozen voxels
    rb->set_velocity(glm::vec3(0, -8, 0));
    pf::Ref<pf::Object> stoneRef(stone);
    pf::Ref<VoxelObject> wall(vo);
    // The loop stops as soon as the stone has removed itself. The limit of 60 steps turns a miss
    // into a failure instead of an endless run.
    for (int i = 0; i < 60 && stoneRef; ++i) engine->step();
    EXPECT_FALSE(stoneRef);
    Steps(4);
    // The wall has to have survived the second hit before the raw pointer is used again.
    ASSERT_TRUE(wall);
    EXPECT_EQ(events.destructions, 2);
    // 84 is what the bomb left. The speed at impact isn't exact, so only a further loss is checked
    // and not its size.
    EXPECT_LT(vo->GetVoxelCount(), 84);
}

// ------------------------------------------------------------------ builder reuse

class MeshReuseTest : public VoxelObjectTest,
                      public ::testing::WithParamInterface<GenerationType> {};

TEST_P(MeshReuseTest, RebuildsKeepTheirBuilderAndRefillTheReplacedMeshUnlessItIsStillHeld) {
    // A row of alternating colours: each hit removes an end cell and leaves fewer quads, so a
    // recycled mesh always has room for the next one.
    std::vector<Cell> cells;
    // Neighbours of different colour can't be merged, so the number of quads follows the length of
    // the row. The plain mesher makes 4 * 8 + 2 = 34 quads for eight cells and 30 for seven; with
    // a single colour it would make 6 each time.
    for (int x = 0; x < 8; ++x) cells.push_back({x, 0, 0, std::uint8_t(1 + x % 2)});
    const std::string path = WriteModel("row", {8, 1, 1}, cells);
    VoxelObject* vo = Make("Row", [&](VoxelObject& v) {
        v.path = path;
        v.generationType = GetParam();
        v.destructible = true;
        v.destructionType = DestructionType::PassiveVoxelRemoval;
        v.destructionSS->collisionClip.clear();
        v.destructionGS->collisionStrength = 1.0f;  // one voxel per hit
    });
    Steps(2);
    VoxelMeshFilter* f = vo->meshFiler.get();
    ASSERT_TRUE(f && f->HasMesh());
    // The address of the quad storage identifies a mesh's memory: an equal address after a rebuild
    // means the old storage was filled again.
    auto arrays = [&](const VoxelMesh& m) {
        return reinterpret_cast<std::uintptr_t>(m.quads.data());
    };
    int builds = 1;
    // Calls must go x = 0, 1, 2 and so on without a gap, since the expected count assumes that
    // every cell before x is gone: after x = 1 there are 8 - 1 - 1 = 6. An assertion that fails in
    // here leaves only the lambda, not the test.
    auto hitEnd = [&](int x) {
        vo->AddDestruction(1.0f, WorldOfCell(*vo, glm::vec3(x, 0, 0)), glm::vec3(0, 1, 0));
        Steps(4);
        ASSERT_EQ(vo->meshBuildsStarted, ++builds);
        ASSERT_EQ(vo->GetVoxelCount(), 8 - x - 1);
    };
    // The address is noted as a plain number, because the first mesh is about to be replaced and
    // must not be kept alive by this test.
    const std::uintptr_t first = arrays(*f->mesh);

    // The first rebuild makes the kept builder; the first mesh, shown by no one now, goes to it.
    hitEnd(0);
    const voxel::MeshBuilderBase* kept = vo->KeptBuilder(GetParam());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(vo->meshesRecycled, 1);
    // The second rebuild runs on the same builder and fills the first mesh's arrays in place,
    // with exactly what a fresh builder makes of the grid.
    hitEnd(1);
    EXPECT_EQ(vo->KeptBuilder(GetParam()), kept);
    EXPECT_EQ(arrays(*f->mesh), first);
    EXPECT_EQ(vo->meshesRecycled, 2);
    // The Safe builder is the reference for all three kinds, so this also checks that Normal and
    // Fast give the same quads in the same order.
    MeshBuilderSafe fresh;
    fresh.StartMeshDrawing(vo->data);
    const std::optional<VoxelMesh> expected = fresh.GetVoxelObject(false);
    ASSERT_TRUE(expected);
    EXPECT_TRUE(f->mesh->Compact());
    EXPECT_EQ(f->mesh->quads, expected->quads);
    EXPECT_EQ(f->mesh->vertices, expected->vertices);
    EXPECT_EQ(f->mesh->triangles, expected->triangles);
    EXPECT_EQ(f->mesh->colors, expected->colors);
    EXPECT_EQ(f->mesh->uvs, expected->uvs);
    EXPECT_EQ(f->mesh->boundsMin, expected->boundsMin);
    EXPECT_EQ(f->mesh->boundsMax, expected->boundsMax);

    // A mesh someone else still holds is never refilled: not when a rebuild replaces it, nor by
    // the rebuilds after.
    const std::shared_ptr<const VoxelMesh> held = f->mesh;
    const VoxelMesh copy = *held;
    hitEnd(2);
    // The count stays at 2 because the mesh just replaced is the held one. The next hit replaces a
    // mesh that nobody else holds, and the count goes on to 3.
    EXPECT_EQ(vo->meshesRecycled, 2);
    hitEnd(3);
    EXPECT_EQ(vo->meshesRecycled, 3);
    EXPECT_NE(arrays(*f->mesh), arrays(*held));
    EXPECT_EQ(held->quads, copy.quads);
    EXPECT_EQ(held->vertices, copy.vertices);
    EXPECT_EQ(held->triangles, copy.triangles);
    EXPECT_EQ(held->colors, copy.colors);
    EXPECT_EQ(vo->KeptBuilder(GetParam()), kept);
}

INSTANTIATE_TEST_SUITE_P(AllBuilders, MeshReuseTest,
                         ::testing::Values(GenerationType::Safe, GenerationType::Normal,
                                           GenerationType::Fast),
                         [](const ::testing::TestParamInfo<GenerationType>& info) {
                             // The returned text becomes part of the test's name, so it has to be
                             // unique for each value and made of letters, digits or underscores.
                             switch (info.param) {
                                 case GenerationType::Safe:
                                     return "Safe";
                                 case GenerationType::Normal:
                                     return "Normal";
                                 case GenerationType::Fast:
                                     return "Fast";
                             }
                             return "Other";
                         });

TEST_F(VoxelObjectTest, DestroyingTheObjectWhileItsMeshIsBuildingIsSafe) {
    // Enough faces to be meshed on worker jobs; loadingTime keeps every build open for frames.
    const std::string path = WriteModel("cube", {40, 40, 40}, Box({0, 0, 0}, {39, 39, 39}));
    pf::LogCapture cap;
    // Stage 0: the first build; 1: the first rebuild; 2: a rebuild refilling a recycled mesh.
    for (int stage = 0; stage < 3; ++stage) {
        // Three stages with three builders make nine runs. One log capture spans them all, so an
        // error in any of them fails the check at the end.
        for (GenerationType kind :
             {GenerationType::Normal, GenerationType::Fast, GenerationType::Safe}) {
            SCOPED_TRACE(stage);
            VoxelObject* vo = Make("Cube", [&](VoxelObject& v) {
                v.path = path;
                v.generationType = kind;
                v.scheduleParallel = true;
                // The margins around this value matter: four steps are enough to finish a build,
                // and two after a hit are enough to start the next one but not to install it.
                v.loadingTime = 3;
                v.destructible = true;
                v.destructionType = DestructionType::PassiveVoxelRemoval;
                v.destructionSS->collisionClip.clear();
            });
            pf::Ref<VoxelObject> ref(vo);
            VoxelMeshFilter* f = vo->meshFiler.get();
            ASSERT_NE(f, nullptr);
            // Stage 0 skips the loop and keeps the first build open. Each further stage lets one
            // more build finish and starts another with a hit on the next cell along x.
            for (int hit = 0; hit < stage; ++hit) {
                Steps(4);  // the build so far is installed
                ASSERT_EQ(f->installCount, hit + 1);
                vo->AddDestruction(1.0f, WorldOfCell(*vo, glm::vec3(float(hit), 0, 0)),
                                   glm::vec3(0, 1, 0));
                Steps(2);  // the hit lands and its rebuild starts
            }
            // These checks make sure the test destroys the object at the intended moment. In stage
            // 2, for example, three builds have started and two are installed.
            ASSERT_EQ(vo->meshBuildsStarted, stage + 1);
            ASSERT_EQ(f->installCount, stage);  // that build is still running
            // Only by stage 2 has a rebuild been installed over an earlier mesh, so only then has
            // one been handed back for reuse.
            EXPECT_EQ(vo->meshesRecycled, stage == 2 ? 1 : 0);
            // The object goes while its build is still open. The steps after it carry out the
            // removal and give work left behind a chance to show itself as an error.
            world().destroy(&vo->object());
            Steps(2);
            EXPECT_FALSE(ref);
        }
    }
    EXPECT_FALSE(cap.contains("ERROR"));
}
