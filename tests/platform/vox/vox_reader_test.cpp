/*
 * Checks the .vox reader from three sides: committed fixtures with known contents, small files
 * assembled chunk by chunk, and files produced by the writer. A successful read is compared field
 * by field, covering models, palette and placements. A refused read must name the chunk, the
 * absolute byte offset and a readable message, and the message has to repeat that offset.
 * Corrupted inputs may be read or refused, but an accepted one must still hold valid model
 * indices.
 */
#include "platform/vox/vox_reader.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/vox/vox_writer.h"
#include "vox_bytes.h"
#include "vox_test_files.h"

namespace {

using namespace pf::vox;
using vox_test::load_fixture;

// Failures here are non-fatal, because a function that returns a value cannot use ASSERT. On
// failure the caller gets an empty VoxFile, so tests assert the model or placement count before
// indexing.
VoxFile read_ok(const std::string& name) {
    const auto bytes = load_fixture(name);
    EXPECT_FALSE(bytes.empty()) << "missing fixture " << name;
    VoxResult r = read_vox(bytes);
    EXPECT_TRUE(r.ok()) << name << ": " << r.error.message;
    return r.ok() ? std::move(*r.file) : VoxFile{};
}

bool same_voxel(const ModelVoxel& a, const ModelVoxel& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.colour_index == b.colour_index;
}

// Red is the lowest byte and alpha the highest. For example 0xffccffff becomes red 255, green 255,
// blue 204, alpha 255.
Rgba from_argb_table(std::uint32_t v) {  // the format's 0xAABBGGRR notation
    return Rgba{std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                std::uint8_t(v >> 24)};
}

TEST(VoxReader, SingleModelWithPalette) {
    const VoxFile f = read_ok("single.vox");
    EXPECT_EQ(f.version, 150);
    ASSERT_EQ(f.models.size(), 1u);
    EXPECT_EQ(f.models[0].size, glm::ivec3(3, 4, 5));
    // File order kept, a repeated cell included (the later one wins when a grid is built).
    const std::vector<ModelVoxel> want = {{0, 0, 0, 1}, {2, 3, 4, 7}, {1, 1, 1, 255}, {2, 3, 4, 9}};
    ASSERT_EQ(f.models[0].voxels.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_TRUE(same_voxel(f.models[0].voxels[i], want[i])) << i;
    EXPECT_TRUE(f.has_palette);
    EXPECT_FALSE(f.has_scene_graph);
    // Entry k of the fixture palette is (k, 255 - k, k / 2, 255); colour index i is entry i - 1.
    EXPECT_EQ(f.palette[10], (Rgba{10, 245, 5, 255}));
    // Index 7 reads entry 6, which is (6, 255 - 6, 6 / 2, 255).
    EXPECT_EQ(f.colour(7), (Rgba{6, 249, 3, 255}));
    EXPECT_EQ(f.colour(1), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(f.colour(255), (Rgba{254, 1, 127, 255}));
    // Index 0 has no entry before it and wraps round to the last one, 255.
    EXPECT_EQ(f.colour(0), (Rgba{255, 0, 127, 255}));
    // With no scene graph in the file, the reader still supplies one placement per model, so
    // callers can go through placements in either case.
    ASSERT_EQ(f.placements.size(), 1u);
    EXPECT_EQ(f.placements[0].model_index, 0);
}

TEST(VoxReader, SeveralModelsInFileOrderWithoutSceneGraph) {
    const VoxFile f = read_ok("several.vox");
    ASSERT_EQ(f.models.size(), 3u);
    EXPECT_EQ(f.declared_model_count, 3);
    EXPECT_EQ(f.models[0].size, glm::ivec3(2, 2, 2));
    EXPECT_EQ(f.models[1].size, glm::ivec3(1, 1, 1));
    EXPECT_EQ(f.models[2].size, glm::ivec3(4, 3, 2));
    EXPECT_EQ(f.models[0].voxels.size(), 2u);
    EXPECT_EQ(f.models[1].voxels.size(), 1u);
    // A model without voxels is kept rather than dropped, otherwise the indices of later models
    // would shift.
    EXPECT_TRUE(f.models[2].voxels.empty());
    ASSERT_EQ(f.placements.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.placements[i].model_index, i);
}

TEST(VoxReader, DefaultPaletteMatchesTheFormatTable) {
    const VoxFile f = read_ok("no_palette.vox");
    EXPECT_FALSE(f.has_palette);
    EXPECT_EQ(f.palette, default_palette());
    // Spot values of the published table, by colour index.
    const std::pair<int, std::uint32_t> table[] = {
        {1, 0xffffffff},   {2, 0xffccffff},   {7, 0xffffccff},   {36, 0xff0000ff},
        {37, 0xffffffcc},  {100, 0xff663399}, {215, 0xff330000}, {216, 0xff0000ee},
        {225, 0xff000011}, {226, 0xff00ee00}, {236, 0xffee0000}, {246, 0xffeeeeee},
        {255, 0xff111111}, {0, 0x00000000}};
    // Going through colour() tests the shift by one as well as the table: index 1 is palette entry
    // 0, and index 0 is entry 255.
    for (auto [index, value] : table)
        EXPECT_EQ(f.colour(static_cast<std::uint8_t>(index)), from_argb_table(value)) << index;
}

// The fixture nests one model under a transformed, hidden group and places the other directly. It
// pins placement order, inherited visibility and the way local and world transforms differ. A
// cell's global position is the placement's translation plus the cell minus half the model size,
// so x is 10 + 1 - 1.5 = 9.5 for the tower's first voxel.
TEST(VoxReader, SceneGraphOrdersAndPlacesModels) {
    const VoxFile f = read_ok("scene_v200.vox");
    EXPECT_EQ(f.version, 200);
    EXPECT_TRUE(f.has_scene_graph);
    ASSERT_EQ(f.models.size(), 2u);
    ASSERT_EQ(f.placements.size(), 2u);
    // Transform nodes in file order: "tower" (model 1) comes before model 0.
    const Placement& tower = f.placements[0];
    EXPECT_EQ(tower.model_index, 1);
    EXPECT_EQ(tower.name, "tower");
    EXPECT_EQ(tower.transform_node_id, 2);
    EXPECT_EQ(tower.shape_node_id, 3);
    EXPECT_FALSE(tower.hidden);
    EXPECT_EQ(tower.world_translation, glm::vec3(10, 0, 0));
    EXPECT_EQ(tower.world_rotation, glm::mat3(1.0f));
    // Cell (1, 1, 1) of a 3-cube at (10, 0, 0): minus half the size.
    EXPECT_EQ(f.global_position(tower, f.models[1].voxels[0]), glm::vec3(9.5f, -0.5f, -0.5f));

    const Placement& inner = f.placements[1];
    EXPECT_EQ(inner.model_index, 0);
    EXPECT_TRUE(inner.hidden);  // its group's transform is hidden
    EXPECT_EQ(inner.translation, glm::ivec3(1, 1, -1));
    // The two translations are added as they stand. Turning (1, 1, -1) by the group's rotation
    // first would have given (-1, 6, -1).
    EXPECT_EQ(inner.world_translation, glm::vec3(1, 6, -1));  // its own plus its group's (0, 5, 0)
    // The group transform's rotation 17: row 0 = (0, -1, 0), row 1 = (1, 0, 0), row 2 = (0, 0, 1).
    EXPECT_EQ(inner.world_rotation * glm::vec3(1, 0, 0), glm::vec3(0, 1, 0));
    // Only row 0 has a non-zero entry in column 1, and it is -1, so the y axis maps to negative x.
    EXPECT_EQ(inner.world_rotation * glm::vec3(0, 1, 0), glm::vec3(-1, 0, 0));
    EXPECT_EQ(inner.world_rotation * glm::vec3(0, 0, 1), glm::vec3(0, 0, 1));
    // The local rotation stays the identity: the whole world rotation was inherited from the
    // group.
    EXPECT_EQ(inner.rotation, glm::mat3(1.0f));
}

TEST(VoxReader, ShapePlacedTwiceYieldsTwoPlacements) {
    const VoxFile f = read_ok("shape_twice.vox");
    ASSERT_EQ(f.placements.size(), 3u);
    EXPECT_EQ(f.placements[0].model_index, 0);
    // Both placements refer to the same model by index and differ in translation, so the model is
    // not duplicated in the file's list.
    EXPECT_EQ(f.placements[1].model_index, 0);
    EXPECT_EQ(f.placements[2].model_index, 1);
    EXPECT_EQ(f.placements[0].world_translation, glm::vec3(-4, 0, 0));
    EXPECT_EQ(f.placements[1].world_translation, glm::vec3(4, 0, 0));
}

TEST(VoxReader, LargestSizeIsAccepted) {
    const VoxFile f = read_ok("size_256.vox");
    ASSERT_EQ(f.models.size(), 1u);
    EXPECT_EQ(f.models[0].size, glm::ivec3(256));
    // At size 256 the last valid coordinate is 255, the largest a voxel's single byte can hold.
    EXPECT_TRUE(same_voxel(f.models[0].voxels[1], {255, 255, 255, 2}));
}

// One fixture and the error it must give: the chunk id, the offset from the start of the file, and
// a piece of the message.
struct Broken {
    const char* file;
    const char* chunk;
    std::size_t offset;
    const char* fragment;
};

TEST(VoxReader, BrokenAndHostileFilesGiveOneClearError) {
    // Offsets point at the field at fault. A voxel count at 56 follows 8 header bytes, 12 for
    // MAIN, a 24-byte SIZE chunk and 12 for XYZI's own header. Two counts are chosen to overflow
    // 32-bit arithmetic: 1073741825 records of 4 bytes wrap to 4, and 536870913 entries of 8 bytes
    // wrap to 8, so a wrapped size would look small enough to fit.
    const Broken cases[] = {
        {"bad_header_short.vox", "header", 0, "needs 8"},
        {"bad_magic.vox", "header", 0, "expected \"VOX \""},
        {"bad_version.vox", "header", 4, "version 151"},
        {"truncated.vox", "MAIN", 16, "children size"},
        {"huge_voxel_count.vox", "XYZI", 56, "voxel count 2147483647"},
        {"count_overflow.vox", "XYZI", 56, "voxel count 1073741825"},
        {"negative_count.vox", "XYZI", 56, "is negative"},
        {"size_0.vox", "SIZE", 32, "0 x 4 x 4 is outside 1-256"},
        {"size_257.vox", "SIZE", 32, "4 x 257 x 4"},
        {"size_negative.vox", "SIZE", 32, "-256"},
        {"chunk_past_end.vox", "XYZI", 48, "content size 240 runs past"},
        {"main_past_end.vox", "MAIN", 16, "children size 45"},
        {"chunk_header_cut.vox", "chunk", 60, "chunk header needs 12"},
        {"xyzi_without_size.vox", "XYZI", 20, "without a SIZE"},
        {"size_without_xyzi.vox", "SIZE", 60, "2 SIZE chunks but 1 XYZI chunks"},
        {"pack_mismatch.vox", "PACK", 32, "declares 2 models but the file holds 1"},
        {"node_cycle.vox", "nTRN", 132, "cycle"},
        {"node_self_cycle.vox", "nTRN", 64, "cycle"},
        {"dangling_node.vox", "nGRP", 132, "child node 99, which does not exist"},
        {"dangling_model.vox", "nSHP", 128, "names model 5 but the file holds 1 model"},
        {"duplicate_node.vox", "nSHP", 148, "node id 1 is already used"},
        {"bad_rotation.vox", "nTRN", 100, "rotation \"3\""},
        {"bad_translation.vox", "nTRN", 100, "translation \"1 2\""},
        {"huge_string.vox", "nTRN", 84, "string length 2147483647"},
        {"placement_flood.vox", "nTRN", 11152, "places more than 65536 models"},
        {"huge_dict.vox", "nTRN", 80, "dictionary entry count 536870913"},
    };
    for (const Broken& c : cases) {
        // Adds the file name to any failure below, since all the cases share the same assertions.
        SCOPED_TRACE(c.file);
        const auto bytes = load_fixture(c.file);
        ASSERT_FALSE(bytes.empty());
        const VoxResult r = read_vox(bytes);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error.chunk, c.chunk);
        EXPECT_EQ(r.error.offset, c.offset);
        EXPECT_NE(r.error.message.find(c.fragment), std::string::npos) << r.error.message;
        // The offset must appear in the text too, so the message and the structured field cannot
        // drift apart.
        EXPECT_NE(r.error.message.find("at byte " + std::to_string(c.offset)), std::string::npos)
            << r.error.message;
    }
}

// Every cut and every single-byte corruption of the scene fixture is either read or refused;
// run under the sanitizer build this also shows that no byte past the input is touched.
TEST(VoxReader, CutsAndCorruptionsNeverEscapeTheInput) {
    const auto full = load_fixture("scene_v200.vox");
    ASSERT_FALSE(full.empty());
    // Covers every proper prefix, from the empty input to one byte short of the whole. None may be
    // accepted, because MAIN's stated size no longer fits the data.
    for (std::size_t n = 0; n < full.size(); ++n) {
        const std::vector<std::uint8_t> cut(full.begin(), full.begin() + n);
        const VoxResult r = read_vox(cut);
        EXPECT_FALSE(r.ok()) << n;
        EXPECT_FALSE(r.error.message.empty()) << n;
    }
    for (std::size_t i = 0; i < full.size(); ++i) {
        // Zero, the largest positive signed byte and all bits set push sizes, counts and ids to
        // extremes. Where the byte already has the value the file is unchanged and simply reads.
        for (std::uint8_t v : {std::uint8_t(0x00), std::uint8_t(0x7f), std::uint8_t(0xff)}) {
            auto bytes = full;
            bytes[i] = v;
            const VoxResult r = read_vox(bytes);
            if (!r.ok()) {
                EXPECT_FALSE(r.error.message.empty());
                continue;
            }
            // A corrupted file that is accepted must still be usable. The cast turns a negative
            // index into a huge one, so this single comparison checks both ends of the range.
            for (const Placement& p : r.file->placements)
                ASSERT_LT(static_cast<std::size_t>(p.model_index), r.file->models.size());
        }
    }
}

// Size and scene-graph faults, built here so each case names the chunk and byte it must report.
TEST(VoxReader, SizeAndGraphFaultsNameTheirChunkAndByte) {
    using namespace vox_test;
    // A 4 x 4 x 4 model with one voxel, used by the graph cases so that only their node chunks can
    // be at fault.
    const Bytes one = size_chunk(4, 4, 4);
    const Bytes cube = xyzi({{0, 0, 0, 1}});
    // The expected offset is kept relative to a chunk, so a case stays correct when chunks before
    // it change size.
    struct Case {
        const char* what;
        VoxBytes file;
        const char* chunk;
        std::size_t chunk_index;  // which chunk of the file the error lies in
        std::size_t offset;       // from that chunk's start; ~0 for the chunk's own start
        const char* fragment;
    };
    // The largest size_t cannot be a real offset in these files, so it can stand for the start of
    // the chunk.
    constexpr std::size_t kStart = ~std::size_t(0);
    // In the first case the SIZE chunk starts at 20 and takes 24 bytes, so XYZI starts at 44.
    // Voxel 0 lies 12 header bytes and 4 count bytes further on, which makes the expected offset
    // 60.
    const Case cases[] = {
        {"voxel at x = size", vox_file(150, {one, xyzi({{4, 0, 0, 1}})}), "XYZI", 1, voxel_at(0, 0),
         "voxel 0 at (4, 0, 0) lies outside the model size 4 x 4 x 4"},
        {"voxel far outside after good ones",
         vox_file(150, {one, xyzi({{3, 3, 3, 1}, {0, 1, 2, 2}, {109, 0, 0, 3}})}), "XYZI", 1,
         voxel_at(0, 2), "voxel 2 at (109, 0, 0)"},
        {"second model's own size",
         vox_file(150, {size_chunk(8, 8, 8), xyzi({{7, 7, 7, 1}}), size_chunk(2, 3, 1),
                        xyzi({{1, 2, 1, 1}})}),
         "XYZI", 3, voxel_at(0, 0), "(1, 2, 1) lies outside the model size 2 x 3 x 1"},
        {"empty MAIN", vox_file(150, {}), "MAIN", 0, 8, "no models"},
        {"MAIN with a palette only", vox_file(200, {chunk("RGBA", Bytes(1024, 7))}), "MAIN", 0, 8,
         "scene is empty"},
        {"orphan transform placing a shape",
         vox_file(200, {one, cube, trn(0, 1), grp(1, {2}), trn(2, 3), shp(3, {0}), trn(4, 3)}),
         "nTRN", 6, kStart, "node 4 has no parent: it is not under the root node 0"},
        {"orphan group with its own transforms",
         vox_file(200, {one, cube, trn(0, 1), grp(1, {2}), trn(2, 3), shp(3, {0}), grp(5, {6}),
                        trn(6, 3)}),
         "nGRP", 6, kStart, "node 5 has no parent"},
        {"transform under two groups",
         vox_file(200, {one, cube, trn(0, 1), grp(1, {2, 4}), trn(2, 3), grp(3, {6}), trn(4, 5),
                        grp(5, {6}), trn(6, 7), shp(7, {0})}),
         "nGRP", 7, group_child_at(0, 0),
         "node 5 names child node 6, which already has parent node 3"},
        {"transform named twice by one group",
         vox_file(200, {one, cube, trn(0, 1), grp(1, {2, 2}), trn(2, 3), shp(3, {0})}), "nGRP", 3,
         group_child_at(0, 1), "only shape nodes may have several parents"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const VoxResult r = read_vox(c.file.bytes);
        EXPECT_FALSE(r.ok());
        // The failure is already recorded; moving on lets the remaining cases run instead of
        // ending the test.
        if (r.ok()) continue;
        // A file with an empty MAIN has no chunk starts, so the list must not be indexed for it.
        const std::size_t base = c.file.starts.empty() ? 0 : c.file.starts[c.chunk_index];
        // MAIN is not among the recorded starts, so its offset is already counted from the start
        // of the file. Comparing with a std::string compares the characters, not the two pointers.
        const std::size_t want = c.offset == kStart               ? base
                                 : c.chunk == std::string("MAIN") ? c.offset
                                                                  : base + c.offset;
        EXPECT_EQ(r.error.chunk, c.chunk);
        EXPECT_EQ(r.error.offset, want);
        EXPECT_NE(r.error.message.find(c.fragment), std::string::npos) << r.error.message;
        EXPECT_NE(r.error.message.find("at byte " + std::to_string(want)), std::string::npos)
            << r.error.message;
    }
    // The limits themselves, a shared shape and a node id other than 0 at the root are fine.
    const VoxBytes good[] = {
        vox_file(150, {size_chunk(1, 2, 256), xyzi({{0, 1, 255, 1}, {0, 0, 0, 2}})}),
        vox_file(200, {one, cube, trn(0, 1), grp(1, {2, 3}), trn(2, 4), trn(3, 4), shp(4, {0})}),
        vox_file(200, {one, cube, trn(9, 5), grp(5, {6}), trn(6, 7), shp(7, {0})}),
    };
    // The first file puts a voxel at size minus one on each axis, (0, 1, 255) in 1 x 2 x 256. The
    // second hangs shape 4 under two transforms, and the third has its root at node 9.
    for (const VoxBytes& f : good) {
        const VoxResult r = read_vox(f.bytes);
        EXPECT_TRUE(r.ok()) << r.error.message;
    }
}

TEST(VoxReader, VoxelsOutsideTheModelBoxAreRefused) {
    VoxFile in;
    // Voxel 0 sits on the last valid cell of the 2-cube and voxel 1 is outside it, so the error
    // must name the second record, counting from zero.
    in.models.push_back(Model{{2, 2, 2}, {{1, 1, 1, 1}, {5, 0, 0, 1}}});
    const VoxResult r = read_vox(write_vox(in));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error.chunk, "XYZI");
    EXPECT_NE(r.error.message.find("voxel 1 at (5, 0, 0)"), std::string::npos) << r.error.message;
}

TEST(VoxReader, WriterRoundTripsBothVersions) {
    // The fixed seed gives the same models on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    VoxFile in;
    for (int m = 0; m < 3; ++m) {
        Model model;
        model.size = {1 + int(rng() % 40), 1 + int(rng() % 40), 1 + int(rng() % 40)};
        // Random cells may repeat within a model, and the repeats have to survive in order because
        // voxels are compared one by one. Coordinates stay below the size and colours run from 1
        // to 255, never 0.
        for (int i = 0; i < 500; ++i)
            model.voxels.push_back(
                {std::uint8_t(rng() % model.size.x), std::uint8_t(rng() % model.size.y),
                 std::uint8_t(rng() % model.size.z), std::uint8_t(1 + rng() % 255)});
        in.models.push_back(model);
    }
    in.has_palette = true;
    // Every entry has a different red value, so a palette shifted by one would not compare equal.
    for (int k = 0; k < 256; ++k) in.palette[k] = Rgba{std::uint8_t(k), 1, 2, 3};

    for (int version : {150, 200}) {
        SCOPED_TRACE(version);
        in.version = version;
        // The same input serves both versions, so placements are reset on each pass and exist only
        // for version 200.
        in.placements.clear();
        if (version == 200) {
            Placement a;
            a.model_index = 2;
            a.name = "roof";
            a.translation = {3, -7, 12};
            // Bits 0-1 hold 1 and bits 2-3 hold 2, the columns of the non-zero entries in rows 0
            // and 1; row 2 takes the column left over, 0. Bits 4 to 6 are the row signs 0, 1, 1,
            // so rows 1 and 2 are negative.
            a.rotation_bits = 105;  // the format's worked example
            Placement b;
            b.model_index = 0;
            b.hidden = true;
            // Using a twice checks that two placements of one model both come back, and in their
            // original order.
            in.placements = {a, b, a};
        }
        // The written bytes are a temporary that is gone after this statement, so the result must
        // own all it holds.
        const VoxResult r = read_vox(write_vox(in));
        ASSERT_TRUE(r.ok()) << r.error.message;
        const VoxFile& out = *r.file;
        EXPECT_EQ(out.version, version);
        ASSERT_EQ(out.models.size(), in.models.size());
        for (std::size_t m = 0; m < in.models.size(); ++m) {
            EXPECT_EQ(out.models[m].size, in.models[m].size);
            ASSERT_EQ(out.models[m].voxels.size(), in.models[m].voxels.size());
            for (std::size_t i = 0; i < in.models[m].voxels.size(); ++i)
                ASSERT_TRUE(same_voxel(out.models[m].voxels[i], in.models[m].voxels[i]));
        }
        EXPECT_EQ(out.palette, in.palette);
        if (version == 150) {
            EXPECT_EQ(out.declared_model_count, 3);
            // No placements were given for version 150; these three are the ones the reader
            // supplies, one per model.
            ASSERT_EQ(out.placements.size(), 3u);
        } else {
            ASSERT_EQ(out.placements.size(), 3u);
            EXPECT_EQ(out.placements[0].model_index, 2);
            EXPECT_EQ(out.placements[0].name, "roof");
            EXPECT_EQ(out.placements[0].world_translation, glm::vec3(3, -7, 12));
            EXPECT_TRUE(out.placements[1].hidden);
            EXPECT_EQ(out.placements[2].model_index, 2);
            // 105: rows (0, 1, 0), (0, 0, -1), (-1, 0, 0).
            const glm::mat3& rot = out.placements[0].rotation;
            // Each row is multiplied with (1, 2, 3): row 0 picks 2, row 1 gives -3 and row 2 gives
            // -1. A transposed matrix would give a different vector.
            EXPECT_EQ(rot * glm::vec3(1, 2, 3), glm::vec3(2, -3, -1));
        }
    }
}

}  // namespace
