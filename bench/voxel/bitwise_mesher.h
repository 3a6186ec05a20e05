// Second reference for the mesh builders: a bitwise greedy mesher for grids of at most 62 cells
// per axis. The grid arrives as one byte per cell of a 64^3 block padded by one empty cell on
// every side; occupancy becomes 64-bit columns along x, faces are culled by shifts (across x) and
// by neighbour columns (across y and z), each face plane is merged by bit operations and every
// quad is 8 bytes. Given a colour per cell as well (packed RGBA, the same padded block), it merges
// only faces of equal colour, the relation the builders use; without one it ignores colour, the
// same relation on a grid of one colour. Owned by one benchmark; its buffers are kept from build
// to build. Planes across x merge along y then z, planes across y and z along x then z or y, so
// its quads are as many as a greedy mesher's but not always the same rectangles as the builders'.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "voxel/voxel_data.h"

namespace bitwise {

inline constexpr int kPad = 64;  // cells per axis of the padded block
inline constexpr std::size_t kCells = std::size_t{kPad} * kPad * kPad;

// The padded byte block of a grid of at most 62^3 cells: 1 for an active cell, 0 elsewhere.
inline std::vector<std::uint8_t> PaddedBytes(const VoxelData& g) {
    std::vector<std::uint8_t> out(kCells, 0);
    for (int z = 0; z < g.Size.z; ++z)
        for (int y = 0; y < g.Size.y; ++y)
            for (int x = 0; x < g.Size.x; ++x)
                if (g.Blocks[g.Index(x, y, z)].active)
                    out[(x + 1) + (y + 1) * kPad + (z + 1) * kPad * kPad] = 1;
    return out;
}

// The colour of every cell of the padded block as packed RGBA (0 outside the grid and for empty
// cells): equal packed values are equal colours, as the builders compare them.
inline std::vector<std::uint32_t> PaddedColours(const VoxelData& g) {
    std::vector<std::uint32_t> out(kCells, 0);
    const auto channel = [](float v) { return std::uint32_t(v * 255.0f + 0.5f) & 255u; };
    for (int z = 0; z < g.Size.z; ++z)
        for (int y = 0; y < g.Size.y; ++y)
            for (int x = 0; x < g.Size.x; ++x) {
                const Voxel& v = g.Blocks[g.Index(x, y, z)];
                if (!v.active) continue;
                out[(x + 1) + (y + 1) * kPad + (z + 1) * kPad * kPad] =
                    channel(v.color.r) | channel(v.color.g) << 8 | channel(v.color.b) << 16 |
                    channel(v.color.a) << 24;
            }
    return out;
}

// One quad in 8 bytes: position (6 bits each), width and height (6 bits each, minus one),
// face direction (3 bits: axis * 2 + positive).
inline std::uint64_t PackQuad(int a, int b, int c, int w, int h, int face) {
    return std::uint64_t(a) | std::uint64_t(b) << 6 | std::uint64_t(c) << 12 |
           std::uint64_t(w - 1) << 18 | std::uint64_t(h - 1) << 24 | std::uint64_t(face) << 30;
}

// One level of the transpose below: j x j bit blocks swap across the diagonal (constant j, so
// the inner loops become vector code).
template <int j>
inline void TransposeLevel(std::uint64_t* a, std::uint64_t m) {
    for (int k0 = 0; k0 < 64; k0 += 2 * j)
        for (int k = k0; k < k0 + j; ++k) {
            const std::uint64_t t = ((a[k] >> j) ^ a[k + j]) & m;
            a[k + j] ^= t;
            a[k] ^= t << j;
        }
}

// Transposes a 64x64 bit block: bit c of a[r] moves to bit r of a[c].
inline void Transpose(std::uint64_t a[64]) {
    TransposeLevel<32>(a, 0x00000000FFFFFFFFull);
    TransposeLevel<16>(a, 0x0000FFFF0000FFFFull);
    TransposeLevel<8>(a, 0x00FF00FF00FF00FFull);
    TransposeLevel<4>(a, 0x0F0F0F0F0F0F0F0Full);
    TransposeLevel<2>(a, 0x3333333333333333ull);
    TransposeLevel<1>(a, 0x5555555555555555ull);
}

class Mesher {
public:
    // Meshes the padded block into quads() and returns their number; with colours (the padded
    // block of PaddedColours) only faces of equal colour merge.
    std::size_t Build(const std::uint8_t* cells, const std::uint32_t* colours = nullptr) {
        colours_ = colours;
        // Columns along x, indexed (z, y): 64 bytes become one word, 16 at a time.
        for (int r = 0; r < kPad * kPad; ++r) {
            const std::uint8_t* row = cells + static_cast<std::size_t>(r) * kPad;
            std::uint64_t xs = 0;
#if defined(__SSE2__)
            const __m128i zero = _mm_setzero_si128();
            for (int k = 0; k < 4; ++k) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16 * k));
                const auto empty =
                    static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
                xs |= static_cast<std::uint64_t>(~empty & 0xFFFFu) << (16 * k);
            }
#else
            for (int x = 0; x < kPad; ++x) xs |= std::uint64_t(row[x] != 0) << x;
#endif
            col_[r] = xs;
        }
        constexpr std::uint64_t kInner = ~(1ull | 1ull << 63);
        quads_.clear();
        // Faces across x: culled by shifts along each column, then per z the (y, x) block is
        // transposed into rows x of bits y, one plane row per slice.
        for (int dir = 0; dir < 2; ++dir) {
            for (int z = 1; z < kPad - 1; ++z) {
                std::uint64_t block[64];
                for (int y = 0; y < kPad; ++y) {
                    const std::uint64_t c = col_[z * kPad + y];
                    block[y] = (dir == 0 ? c & ~(c << 1) : c & ~(c >> 1)) & kInner;
                }
                Transpose(block);
                for (int x = 0; x < kPad; ++x) xPlanes_[dir][x][z] = block[x];
            }
            for (int x = 1; x < kPad - 1; ++x) {
                xPlanes_[dir][x][0] = xPlanes_[dir][x][kPad - 1] = 0;
                MergePlane(xPlanes_[dir][x], 0 * 2 + dir, x, {x, kPad * kPad, kPad});
            }
        }
        // Faces across y and z: a column against its neighbour column; the plane rows are the
        // columns themselves (bits x).
        for (int dir = 0; dir < 2; ++dir) {
            const int dy = dir == 0 ? -1 : 1;
            for (int z = 1; z < kPad - 1; ++z)
                for (int y = 1; y < kPad - 1; ++y) {
                    const std::uint64_t c = col_[z * kPad + y];
                    yFaces_[y * kPad + z] = c & ~col_[z * kPad + y + dy];
                    zFaces_[z * kPad + y] = c & ~col_[(z + dy) * kPad + y];
                }
            for (int y = 1; y < kPad - 1; ++y)
                MergePlane(yFaces_ + y * kPad, 2 + dir, y, {y * kPad, kPad * kPad, 1});
            for (int z = 1; z < kPad - 1; ++z)
                MergePlane(zFaces_ + z * kPad, 4 + dir, z, {z * kPad * kPad, kPad, 1});
        }
        return quads_.size();
    }
    const std::vector<std::uint64_t>& quads() const {
        return quads_;
    }
    void Reserve(std::size_t n) {
        quads_.reserve(n);
    }

private:
    // Where the cell of a plane's row r and bit b lies in the padded block.
    struct PlaneCells {
        int base, row, bit;
        int at(int r, int b) const { return base + r * row + b * bit; }
    };

    // Greedy merge of the rows 1..62 of a plane (bits 1..62 in use): runs of set bits grow
    // downwards while the next row holds the whole run.
    void MergePlane(std::uint64_t* rows, int face, int p, PlaneCells cells) {
        if (colours_) return MergeColouredPlane(rows, face, p, cells);
        for (int r = 1; r < kPad - 1; ++r) {
            std::uint64_t bits = rows[r];
            while (bits) {
                const int b = std::countr_zero(bits);
                const int w = std::countr_one(bits >> b);
                const std::uint64_t m = (w == 64 ? ~0ull : (1ull << w) - 1) << b;
                bits &= ~m;
                int h = 1;
                while (r + h < kPad - 1 && (rows[r + h] & m) == m) {
                    rows[r + h] &= ~m;
                    ++h;
                }
                quads_.push_back(PackQuad(p - 1, r - 1, b - 1, w, h, face));
            }
        }
    }

    // The same merge among faces of one colour: a run ends at the first bit of another colour,
    // and grows downwards while the next row holds the whole run in that colour.
    void MergeColouredPlane(std::uint64_t* rows, int face, int p, PlaneCells cells) {
        for (int r = 1; r < kPad - 1; ++r) {
            std::uint64_t bits = rows[r];
            while (bits) {
                const int b = std::countr_zero(bits);
                const std::uint32_t colour = colours_[cells.at(r, b)];
                const int most = std::countr_one(bits >> b);
                int w = 1;
                while (w < most && colours_[cells.at(r, b + w)] == colour) ++w;
                const std::uint64_t m = (w == 64 ? ~0ull : (1ull << w) - 1) << b;
                bits &= ~m;
                int h = 1;
                while (r + h < kPad - 1 && (rows[r + h] & m) == m &&
                       SameColour(cells, r + h, b, w, colour)) {
                    rows[r + h] &= ~m;
                    ++h;
                }
                quads_.push_back(PackQuad(p - 1, r - 1, b - 1, w, h, face));
            }
        }
    }

    bool SameColour(PlaneCells cells, int r, int b, int w, std::uint32_t colour) const {
        for (int k = 0; k < w; ++k)
            if (colours_[cells.at(r, b + k)] != colour) return false;
        return true;
    }

    std::uint64_t col_[kPad * kPad];
    std::uint64_t xPlanes_[2][kPad][kPad];
    std::uint64_t yFaces_[kPad * kPad] = {};
    std::uint64_t zFaces_[kPad * kPad] = {};
    std::vector<std::uint64_t> quads_;
    const std::uint32_t* colours_ = nullptr;
};

}  // namespace bitwise
