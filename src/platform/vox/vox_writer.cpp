/*
 * Serialises a VoxFile into a byte vector in one pass. Small append helpers write little-endian
 * integers, strings, dictionaries and whole chunks. write_vox fills a scratch buffer with one
 * chunk's content, appends it to a body with put_chunk, and puts the file header and the MAIN
 * chunk in front once the body's size is known. Chunk order matters, because scene shapes refer to
 * models by their position among the SIZE/XYZI pairs.
 */
#include "platform/vox/vox_writer.h"

#include <cstring>
#include <string>

namespace pf::vox {

namespace {

// Lowest byte first, whatever the host's byte order: 150 becomes 96 00 00 00 in hex.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put_i32(std::vector<std::uint8_t>& out, std::int32_t v) {
    put_u32(out, static_cast<std::uint32_t>(v));
}
void put_string(std::vector<std::uint8_t>& out, const std::string& s) {
    put_i32(out, static_cast<std::int32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}
// Pairs keep the vector's order, and an empty dictionary is still written, as a zero count.
void put_dict(std::vector<std::uint8_t>& out,
              const std::vector<std::pair<std::string, std::string>>& d) {
    put_i32(out, static_cast<std::int32_t>(d.size()));
    for (const auto& [k, v] : d) {
        put_string(out, k);
        put_string(out, v);
    }
}
// Reads exactly four characters from id. The second size is the length of nested chunks, zero here
// because only MAIN has children, and write_vox writes that header itself.
void put_chunk(std::vector<std::uint8_t>& out, const char* id,
               const std::vector<std::uint8_t>& content) {
    out.insert(out.end(), id, id + 4);
    put_u32(out, static_cast<std::uint32_t>(content.size()));
    put_u32(out, 0);
    out.insert(out.end(), content.begin(), content.end());
}

}  // namespace

std::vector<std::uint8_t> write_vox(const VoxFile& file) {
    const int version = file.version ? file.version : 150;
    std::vector<std::uint8_t> body;
    std::vector<std::uint8_t> c;
    // The model count goes out only for version 150 with several models; c is still empty at this
    // point.
    if (file.models.size() > 1 && version == 150) {
        put_i32(c, static_cast<std::int32_t>(file.models.size()));
        put_chunk(body, "PACK", c);
    }
    for (const Model& m : file.models) {
        c.clear();
        put_i32(c, m.size.x);
        put_i32(c, m.size.y);
        put_i32(c, m.size.z);
        put_chunk(body, "SIZE", c);
        // Four bytes for the count, then the voxels copied as they lie in memory, so the layout of
        // ModelVoxel is part of the output format.
        c.assign(4 + m.voxels.size() * sizeof(ModelVoxel), 0);
        const std::uint32_t n = static_cast<std::uint32_t>(m.voxels.size());
        for (int i = 0; i < 4; ++i) c[i] = static_cast<std::uint8_t>(n >> (8 * i));
        // An empty vector may have a null data(), which memcpy must not be given even for zero
        // bytes.
        if (n) std::memcpy(c.data() + 4, m.voxels.data(), n * sizeof(ModelVoxel));
        put_chunk(body, "XYZI", c);
    }
    if (version >= 200 && !file.models.empty()) {
        // Root transform 0 -> group 1 -> per placement a transform (2 + 2i) owning a shape (3 +
        // 2i).
        std::vector<Placement> places = file.placements;
        // Works on the local copy, so the caller's file keeps its empty placement list.
        if (places.empty())
            for (std::size_t i = 0; i < file.models.size(); ++i) {
                Placement p;
                p.model_index = static_cast<int>(i);
                places.push_back(p);
            }
        c.clear();
        put_i32(c, 0);
        put_dict(c, {});
        put_i32(c, 1);
        put_i32(c, -1);
        put_i32(c, -1);
        put_i32(c, 1);
        put_dict(c, {});
        put_chunk(body, "nTRN", c);
        c.clear();
        put_i32(c, 1);
        put_dict(c, {});
        put_i32(c, static_cast<std::int32_t>(places.size()));
        // The group lists its children by the same formula the loop below uses for node ids:
        // placement 1 gets transform 4 and shape 5.
        for (std::size_t i = 0; i < places.size(); ++i)
            put_i32(c, static_cast<std::int32_t>(2 + 2 * i));
        put_chunk(body, "nGRP", c);
        for (std::size_t i = 0; i < places.size(); ++i) {
            const Placement& p = places[i];
            std::vector<std::pair<std::string, std::string>> attrs;
            if (!p.name.empty()) attrs.emplace_back("_name", p.name);
            if (p.hidden) attrs.emplace_back("_hidden", "1");
            std::vector<std::pair<std::string, std::string>> frame;
            // Rotation 4 is the identity in the .vox encoding, so an unrotated placement at the
            // origin gets an empty frame dictionary.
            if (p.rotation_bits != 4) frame.emplace_back("_r", std::to_string(p.rotation_bits));
            if (p.translation != glm::ivec3(0))
                frame.emplace_back("_t", std::to_string(p.translation.x) + " " +
                                             std::to_string(p.translation.y) + " " +
                                             std::to_string(p.translation.z));
            c.clear();
            put_i32(c, static_cast<std::int32_t>(2 + 2 * i));
            put_dict(c, attrs);
            put_i32(c, static_cast<std::int32_t>(3 + 2 * i));
            put_i32(c, -1);
            // A negative layer is written as layer 0.
            put_i32(c, p.layer_id < 0 ? 0 : p.layer_id);
            put_i32(c, 1);
            put_dict(c, frame);
            put_chunk(body, "nTRN", c);
            c.clear();
            put_i32(c, static_cast<std::int32_t>(3 + 2 * i));
            put_dict(c, {});
            put_i32(c, 1);
            put_i32(c, p.model_index);
            put_dict(c, {});
            put_chunk(body, "nSHP", c);
        }
    }
    if (file.has_palette) {
        c.clear();
        for (const Rgba& col : file.palette) c.insert(c.end(), {col.r, col.g, col.b, col.a});
        put_chunk(body, "RGBA", c);
    }
    std::vector<std::uint8_t> out = {'V', 'O', 'X', ' '};
    put_i32(out, version);
    out.insert(out.end(), {'M', 'A', 'I', 'N'});
    // MAIN has no content of its own; the whole body counts as its children. With an empty body
    // the result is 20 bytes.
    put_u32(out, 0);
    put_u32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace pf::vox
