// Writes the small .vox files the reader's tests use: valid files of both versions and hostile
// variants (truncated, huge counts, bad sizes, broken scene graphs).
// Usage: vox_fixtures [output folder, default tests/data/vox]
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Dict = std::vector<std::pair<std::string, std::string>>;

// Builds byte buffers by appending, then lets them nest: the helpers below fill a buffer with
// fields, chunk() puts a sized header in front, and file() wraps the finished chunks in MAIN after
// the file header. fixtures() combines these into named files in memory, some damaged by patching
// or cutting finished bytes, and main() writes them to disk. Each append returns the same object,
// so the order of calls in a chain is the order of fields in the file.
struct B {
    Bytes b;
    B& u32(std::uint32_t v) {
        // Shifting out the low byte first gives little-endian output on any host: 150 becomes 96
        // 00 00 00 in hex.
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    // The cast keeps the two's complement bits, so -1 is stored as four FF bytes.
    B& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    B& bytes(const Bytes& x) {
        b.insert(b.end(), x.begin(), x.end());
        return *this;
    }
    B& str(const std::string& s) {
        // The length prefix counts only the characters; no terminator is written.
        i32(static_cast<std::int32_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    B& dict(const Dict& d) {
        // The prefix counts pairs, not bytes, so an empty dictionary still takes four zero bytes.
        // Pairs keep the order given and duplicate keys are not merged.
        i32(static_cast<std::int32_t>(d.size()));
        for (const auto& [k, v] : d) str(k).str(v);
        return *this;
    }
};

// The header is 12 bytes: id, content size, children size. Both sizes are in bytes and exclude the
// header itself. The id must have at least four characters, since exactly four are copied.
Bytes chunk(const char* id, const Bytes& content, const Bytes& children = {}) {
    B c;
    c.b.assign(id, id + 4);
    c.u32(static_cast<std::uint32_t>(content.size()))
        .u32(static_cast<std::uint32_t>(children.size()));
    return c.bytes(content).bytes(children).b;
}

// MAIN has no content of its own; all chunks are its children. The first chunk therefore starts at
// byte 20, after 8 bytes of file header and 12 of MAIN header, an offset the patched fixtures rely
// on.
Bytes file(int version, const std::vector<Bytes>& chunks) {
    Bytes children;
    for (const Bytes& c : chunks) children.insert(children.end(), c.begin(), c.end());
    B f;
    f.b = {'V', 'O', 'X', ' '};
    f.i32(version);
    return f.bytes(chunk("MAIN", {}, children)).b;
}

// Values are not range-checked, so the invalid-size fixtures can pass 0, 257 or -256 through here.
Bytes size_chunk(int x, int y, int z) {
    return chunk("SIZE", B().i32(x).i32(y).i32(z).b);
}

struct V {
    std::uint8_t x, y, z, c;
};
// Content is a count followed by 4 bytes per voxel, so two voxels give 12 bytes and an empty list
// gives just a zero count. Coordinates are not compared with the model size.
Bytes xyzi(const std::vector<V>& voxels) {
    B c;
    c.i32(static_cast<std::int32_t>(voxels.size()));
    for (const V& v : voxels) c.b.insert(c.b.end(), {v.x, v.y, v.z, v.c});
    return chunk("XYZI", c.b);
}

// Palette entry k holds (k, 255 - k, k / 2, 255): easy to check from a colour index.
Bytes rgba() {
    B c;
    // All 256 entries are written, 1024 bytes in total. Entry 255, for example, is (255, 0, 127,
    // 255), as k / 2 rounds down.
    for (int k = 0; k < 256; ++k)
        c.b.insert(c.b.end(), {std::uint8_t(k), std::uint8_t(255 - k), std::uint8_t(k / 2), 255});
    return chunk("RGBA", c.b);
}

// After the child id come the reserved id -1, layer 0 and a frame count of 1, which is why exactly
// one frame dictionary follows. With the defaults both dictionaries are empty but still present.
Bytes trn(int id, int child, const Dict& attrs = {}, const Dict& frame = {}) {
    return chunk("nTRN", B().i32(id).dict(attrs).i32(child).i32(-1).i32(0).i32(1).dict(frame).b);
}
Bytes grp(int id, const std::vector<int>& children) {
    B c;
    c.i32(id).dict({}).i32(static_cast<std::int32_t>(children.size()));
    for (int ch : children) c.i32(ch);
    return chunk("nGRP", c.b);
}
// Each model reference carries its own dictionary, empty here, so it takes 8 bytes.
Bytes shp(int id, const std::vector<int>& models) {
    B c;
    c.i32(id).dict({}).i32(static_cast<std::int32_t>(models.size()));
    for (int m : models) c.i32(m).dict({});
    return chunk("nSHP", c.b);
}

// The second and last voxels share the cell (2, 3, 4), the far corner of the 3x4x5 model, with
// colours 7 and 9, so a reader's handling of duplicates is exercised too.
const std::vector<V> kSingleVoxels = {{0, 0, 0, 1}, {2, 3, 4, 7}, {1, 1, 1, 255}, {2, 3, 4, 9}};

// The chunks the reader tolerates without using, filled with plausible content.
std::vector<Bytes> tolerated_chunks() {
    // The last entry nests a zero-sized SIZE chunk inside an unknown chunk. A reader has to step
    // over the children as well as the content, or it would meet an invalid model size.
    return {
        chunk("MATL", B().i32(1).dict({{"_type", "_metal"}, {"_weight", "0.5"}}).b),
        chunk("LAYR", B().i32(0).dict({{"_name", "walls"}}).i32(-1).b),
        chunk("IMAP", Bytes(256, 3)),
        chunk("NOTE", B().i32(2).str("first").str("second").b),
        chunk("rOBJ", B().dict({{"_type", "_inf"}, {"_i", "0.8"}}).b),
        chunk("rCAM", B().i32(0).dict({{"_mode", "pers"}, {"_focus", "0 0 0"}}).b),
        chunk("zUNK", B().i32(42).b, chunk("SIZE", B().i32(0).i32(0).i32(0).b)),
    };
}

std::vector<std::pair<std::string, Bytes>> fixtures() {
    std::vector<std::pair<std::string, Bytes>> out;
    const Bytes single = file(150, {size_chunk(3, 4, 5), xyzi(kSingleVoxels), rgba()});
    out.emplace_back("single.vox", single);
    out.emplace_back("several.vox",
                     file(150, {chunk("PACK", B().i32(3).b), size_chunk(2, 2, 2),
                                xyzi({{0, 0, 0, 1}, {1, 1, 1, 2}}), size_chunk(1, 1, 1),
                                xyzi({{0, 0, 0, 3}}), size_chunk(4, 3, 2), xyzi({}), rgba()}));
    // Colour 216 is used with no RGBA chunk present, so the colours must come from a default
    // palette.
    out.emplace_back("no_palette.vox",
                     file(150, {size_chunk(2, 1, 1), xyzi({{0, 0, 0, 1}, {1, 0, 0, 216}})}));
    // 256 is the largest size whose coordinates still fit in one byte, 0 to 255.
    out.emplace_back("size_256.vox", file(150, {size_chunk(256, 256, 256),
                                                xyzi({{0, 0, 0, 1}, {255, 255, 255, 2}})}));

    // Version 200: the scene graph places model 1 first ("tower", at x 10), then model 0 under a
    // rotated group transform; every tolerated chunk type sits in between.
    std::vector<Bytes> scene = {size_chunk(2, 2, 2), xyzi({{0, 0, 0, 1}}), size_chunk(3, 3, 3),
                                xyzi({{1, 1, 1, 2}, {2, 2, 2, 3}})};
    const auto extra = tolerated_chunks();
    scene.insert(scene.end(), extra.begin(), extra.end());
    // The "_r" value 17 is binary 0010001: the first row has its entry in column 1 and is
    // negative, the second has its entry in column 0. That maps (x, y, z) to (-y, x, z), a quarter
    // turn about z.
    for (const Bytes& b :
         {trn(0, 1), grp(1, {2, 4}), trn(2, 3, {{"_name", "tower"}}, {{"_t", "10 0 0"}}),
          shp(3, {1}), trn(4, 5, {{"_hidden", "1"}}, {{"_r", "17"}, {"_t", "0 5 0"}}), grp(5, {6}),
          trn(6, 7, {}, {{"_t", "1 1 -1"}}), shp(7, {0}), rgba()})
        scene.push_back(b);
    out.emplace_back("scene_v200.vox", file(200, scene));

    // One shape node owned by two transforms, and a second shape: three placements.
    out.emplace_back("shape_twice.vox",
                     file(200, {size_chunk(1, 2, 3), xyzi({{0, 1, 2, 4}}), size_chunk(2, 2, 2),
                                xyzi({{1, 1, 1, 5}}), trn(0, 1), grp(1, {2, 3, 4}),
                                trn(2, 5, {}, {{"_t", "-4 0 0"}}), trn(3, 5, {}, {{"_t", "4 0 0"}}),
                                trn(4, 6), shp(5, {0}), shp(6, {1})}));

    // Hostile and broken variants.
    out.emplace_back("bad_header_short.vox", Bytes{'V', 'O', 'X'});
    Bytes bad_magic = single;
    bad_magic[0] = 'W';
    out.emplace_back("bad_magic.vox", bad_magic);
    out.emplace_back("bad_version.vox", file(151, {size_chunk(1, 1, 1), xyzi({})}));
    // The XYZI chunk starts at byte 44 (20 + 24 for SIZE), so 50 bytes end inside its header, two
    // bytes into the content size.
    out.emplace_back("truncated.vox", Bytes(single.begin(), single.begin() + 50));
    out.emplace_back(
        "huge_voxel_count.vox",
        file(150, {size_chunk(4, 4, 4), chunk("XYZI", B().i32(0x7fffffff).u32(0x01010101).b)}));
    // 0x40000001 voxels of 4 bytes wrap to 4 bytes in 32-bit arithmetic.
    out.emplace_back(
        "count_overflow.vox",
        file(150, {size_chunk(4, 4, 4), chunk("XYZI", B().u32(0x40000001).u32(0x01010101).b)}));
    out.emplace_back("negative_count.vox",
                     file(150, {size_chunk(4, 4, 4), chunk("XYZI", B().i32(-1).b)}));
    out.emplace_back("size_0.vox", file(150, {size_chunk(0, 4, 4), xyzi({})}));
    out.emplace_back("size_257.vox", file(150, {size_chunk(4, 257, 4), xyzi({})}));
    out.emplace_back("size_negative.vox", file(150, {size_chunk(4, 4, -256), xyzi({})}));
    {
        // A chunk whose content size runs past the end of the file.
        Bytes f = file(150, {size_chunk(1, 1, 1), xyzi({{0, 0, 0, 1}})});
        // Skips the file header (8), MAIN's header (12) and the whole SIZE chunk (12 + 12).
        const std::size_t xyzi_at = 8 + 12 + 24;
        // The low byte of the content size goes from 8 to 240, while only 8 bytes follow the
        // header.
        f[xyzi_at + 4] = 0xf0;
        out.emplace_back("chunk_past_end.vox", f);
        Bytes m = file(150, {size_chunk(1, 1, 1), xyzi({{0, 0, 0, 1}})});
        // MAIN starts at byte 8 and its children size lies 8 bytes further on. The value rises
        // from 44 to 45, so changing the low byte needs no carry.
        m[8 + 8] += 1;  // MAIN children one byte longer than the file
        out.emplace_back("main_past_end.vox", m);
    }
    // The last chunk has its id and only two bytes of its content size. MAIN's children size
    // counts these 6 bytes, so only the inner header is cut short.
    out.emplace_back("chunk_header_cut.vox",
                     file(150, {size_chunk(1, 1, 1), xyzi({}), Bytes{'R', 'G', 'B', 'A', 0, 4}}));
    out.emplace_back("xyzi_without_size.vox", file(150, {xyzi({{0, 0, 0, 1}})}));
    out.emplace_back("size_without_xyzi.vox",
                     file(150, {size_chunk(1, 1, 1), xyzi({}), size_chunk(2, 2, 2)}));
    out.emplace_back("pack_mismatch.vox",
                     file(150, {chunk("PACK", B().i32(2).b), size_chunk(1, 1, 1), xyzi({})}));
    const std::vector<Bytes> one_model = {size_chunk(1, 1, 1), xyzi({{0, 0, 0, 1}})};
    // Puts the given nodes behind a fresh copy of one valid model, so the scene graph is the only
    // broken part and model 0 is the only valid reference.
    auto with = [&](std::vector<Bytes> nodes) {
        std::vector<Bytes> all = one_model;
        all.insert(all.end(), nodes.begin(), nodes.end());
        return file(200, all);
    };
    out.emplace_back("node_cycle.vox", with({trn(0, 1), grp(1, {2}), trn(2, 1)}));
    out.emplace_back("node_self_cycle.vox", with({trn(0, 0)}));
    out.emplace_back("dangling_node.vox",
                     with({trn(0, 1), grp(1, {2, 99}), trn(2, 3), shp(3, {0})}));
    out.emplace_back("dangling_model.vox", with({trn(0, 1), shp(1, {5})}));
    out.emplace_back("duplicate_node.vox", with({trn(0, 1), shp(1, {0}), shp(1, {0})}));
    // The low two bits of 3 select column 3 for the first row, but a 3x3 matrix only has columns 0
    // to 2.
    out.emplace_back("bad_rotation.vox", with({trn(0, 1, {}, {{"_r", "3"}}), shp(1, {0})}));
    out.emplace_back("bad_translation.vox", with({trn(0, 1, {}, {{"_t", "1 2"}}), shp(1, {0})}));
    out.emplace_back("huge_string.vox",
                     with({chunk("nTRN", B().i32(0).i32(1).i32(0x7fffffff).i32(0).b)}));
    // Each pair needs at least 8 bytes for its two length prefixes, and 0x20000001 * 8 wraps to 8
    // in 32-bit arithmetic.
    out.emplace_back("huge_dict.vox", with({chunk("nTRN", B().i32(0).u32(0x20000001).b)}));
    {
        // 100 transforms sharing one shape of 1000 model references: 100000 placements.
        std::vector<Bytes> nodes = {trn(0, 1)};
        std::vector<int> children;
        // Ids 0 to 2 belong to the root, the group and the shared shape, so the transforms take 3
        // to 102. The loop that creates them must use the same offset.
        for (int i = 0; i < 100; ++i) children.push_back(3 + i);
        nodes.push_back(grp(1, children));
        nodes.push_back(shp(2, std::vector<int>(1000, 0)));
        for (int i = 0; i < 100; ++i) nodes.push_back(trn(3 + i, 2));
        out.emplace_back("placement_flood.vox", with(nodes));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1 ? argv[1] : "tests/data/vox";
    std::error_code ec;
    // With the error code overload a failure does not throw; an unusable folder shows up below,
    // when the first file cannot be opened.
    std::filesystem::create_directories(dir, ec);
    int written = 0;
    for (const auto& [name, bytes] : fixtures()) {
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // A failed open also lands here, because write() does nothing on a failed stream. The run
        // stops at the first error and leaves earlier files in place.
        if (!out) {
            std::fprintf(stderr, "vox_fixtures: cannot write %s\n", (dir / name).string().c_str());
            return 1;
        }
        ++written;
    }
    std::printf("vox_fixtures: wrote %d files to %s\n", written, dir.string().c_str());
    return 0;
}
