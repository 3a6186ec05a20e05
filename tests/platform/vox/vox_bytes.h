// Builds small .vox files in a test, chunk by chunk, remembering where each chunk starts so a
// test can name the byte an error must point at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vox_test {

using Bytes = std::vector<std::uint8_t>;

inline void put_i32(Bytes& b, std::int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(std::uint32_t(v) >> (8 * i)));
}

inline Bytes chunk(const char* id, const Bytes& content) {
    Bytes c(id, id + 4);
    put_i32(c, static_cast<std::int32_t>(content.size()));
    put_i32(c, 0);
    c.insert(c.end(), content.begin(), content.end());
    return c;
}

inline Bytes size_chunk(int x, int y, int z) {
    Bytes c;
    for (int v : {x, y, z}) put_i32(c, v);
    return chunk("SIZE", c);
}

struct Cell {
    std::uint8_t x, y, z, colour;
};
inline Bytes xyzi(const std::vector<Cell>& cells) {
    Bytes c;
    put_i32(c, static_cast<std::int32_t>(cells.size()));
    for (const Cell& v : cells) c.insert(c.end(), {v.x, v.y, v.z, v.colour});
    return chunk("XYZI", c);
}

// Transform `id` owning `child`, no attributes, one empty frame.
inline Bytes trn(int id, int child) {
    Bytes c;
    for (int v : {id, 0, child, -1, 0, 1, 0}) put_i32(c, v);
    return chunk("nTRN", c);
}
inline Bytes grp(int id, const std::vector<int>& children) {
    Bytes c;
    for (int v : {id, 0, static_cast<int>(children.size())}) put_i32(c, v);
    for (int ch : children) put_i32(c, ch);
    return chunk("nGRP", c);
}
inline Bytes shp(int id, const std::vector<int>& models) {
    Bytes c;
    for (int v : {id, 0, static_cast<int>(models.size())}) put_i32(c, v);
    for (int m : models) {
        put_i32(c, m);
        put_i32(c, 0);
    }
    return chunk("nSHP", c);
}
// Byte of a group's child id k, from the group chunk's start (id, empty dict, count, ids).
inline std::size_t group_child_at(std::size_t chunk_start, std::size_t k) {
    return chunk_start + 12 + 12 + 4 * k;
}
// Byte of voxel record i of an XYZI chunk, from the chunk's start.
inline std::size_t voxel_at(std::size_t chunk_start, std::size_t i) {
    return chunk_start + 12 + 4 + 4 * i;
}

// A whole file: "VOX ", the version and MAIN holding the chunks in order.
struct VoxBytes {
    Bytes bytes;
    std::vector<std::size_t> starts;  // byte where each chunk begins
};
inline VoxBytes vox_file(int version, const std::vector<Bytes>& chunks) {
    VoxBytes f;
    Bytes body;
    for (const Bytes& c : chunks) {
        f.starts.push_back(8 + 12 + body.size());
        body.insert(body.end(), c.begin(), c.end());
    }
    f.bytes = {'V', 'O', 'X', ' '};
    put_i32(f.bytes, version);
    f.bytes.insert(f.bytes.end(), {'M', 'A', 'I', 'N'});
    put_i32(f.bytes, 0);
    put_i32(f.bytes, static_cast<std::int32_t>(body.size()));
    f.bytes.insert(f.bytes.end(), body.begin(), body.end());
    return f;
}

}  // namespace vox_test
