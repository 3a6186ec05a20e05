#include "voxel/mesh_grid.h"

#include <algorithm>
#include <cstring>

namespace voxel {

void Transpose64(std::uint64_t a[64]) {
    std::uint64_t m = 0x00000000FFFFFFFFull;
    for (int j = 32; j != 0; j >>= 1, m ^= m << j) {
        for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
            const std::uint64_t t = ((a[k] >> j) ^ a[k | j]) & m;
            a[k | j] ^= t;
            a[k] ^= t << j;
        }
    }
}

namespace {

int WordsFor(int bitsCount) {
    return (bitsCount + 63) / 64;
}

// Transposes a bit matrix: rows r < R (row r at src + r * srcStride words), columns c < C.
// Writes, for every column c, a row at dst + c * dstStride holding bit r = src row r bit c.
void TransposeRows(const std::uint64_t* src, std::size_t srcStride, int R, int C,
                   std::uint64_t* dst, std::size_t dstStride) {
    std::uint64_t tile[64];
    for (int rb = 0; rb * 64 < R; ++rb) {
        for (int cb = 0; cb * 64 < C; ++cb) {
            for (int k = 0; k < 64; ++k) {
                const int r = rb * 64 + k;
                tile[k] = r < R ? src[static_cast<std::size_t>(r) * srcStride + cb] : 0;
            }
            Transpose64(tile);
            const int cols = std::min(64, C - cb * 64);
            for (int c = 0; c < cols; ++c)
                dst[static_cast<std::size_t>(cb * 64 + c) * dstStride + rb] = tile[c];
        }
    }
}

}  // namespace

void MeshGrid::PlaneOf(int index, int& axis, int& slice) const {
    if (index < size_.x + 1) {
        axis = 0;
        slice = index - 1;
    } else if (index < size_.x + size_.y + 2) {
        axis = 1;
        slice = index - (size_.x + 2);
    } else {
        axis = 2;
        slice = index - (size_.x + size_.y + 3);
    }
}

bool MeshGrid::Take(const VoxelData& grid, const ForEach& parallel) {
    const auto forEach = [&](int count, const std::function<void(int)>& body) {
        if (parallel)
            parallel(count, body);
        else
            for (int i = 0; i < count; ++i) body(i);
    };
    if (!grid.IsValid()) return false;
    size_ = grid.Size;
    const int X = size_.x, Y = size_.y, Z = size_.z;
    // Layout of axis d holds bit rows along u = d + 1: x rows for z, y rows for x, z rows for y.
    words_[0] = WordsFor(Y);
    words_[1] = WordsFor(Z);
    words_[2] = WordsFor(X);
    const int Wx = words_[2];
    layout_[0].assign(static_cast<std::size_t>(X) * Z * words_[0], 0);
    layout_[1].assign(static_cast<std::size_t>(Y) * X * words_[1], 0);
    layout_[2].assign(static_cast<std::size_t>(Z) * Y * Wx, 0);
    scratch_words_ = 0;
    for (int d = 0; d < 3; ++d) {
        const std::size_t rows = static_cast<std::size_t>(size_[(d + 2) % 3]) * words_[d];
        scratch_words_ = std::max(scratch_words_, 2 * rows);
    }

    // Occupancy along x, straight from the grid, one z layer per task.
    std::uint64_t* L2 = layout_[2].data();
    const Voxel* blocks = grid.Blocks.data();
    forEach(Z, [&](int z) {
        for (int y = 0; y < Y; ++y) {
            const std::size_t r = static_cast<std::size_t>(z) * Y + y;
            const Voxel* cell = blocks + r * X;
            std::uint64_t* row = L2 + r * Wx;
            for (int w = 0; w < Wx; ++w) {
                const int n = std::min(64, X - w * 64);
                std::uint64_t word = 0;
                for (int b = 0; b < n; ++b) word |= std::uint64_t{cell[w * 64 + b].active} << b;
                row[w] = word;
            }
        }
    });

    // The other two layouts by transposing x rows: per z the (y rows, x bits) matrix gives rows
    // x with bits y; per y the (z rows, x bits) matrix gives rows x with bits z. Surface cells:
    // active with at least one empty (or outside) face neighbour.
    surface_.assign(layout_[2].size(), 0);
    surface_base_.assign(layout_[2].size(), 0);
    forEach(std::max(Z, Y), [&](int k) {
        if (k < Z)
            TransposeRows(L2 + static_cast<std::size_t>(k) * Y * Wx, Wx, Y, X,
                          layout_[0].data() + static_cast<std::size_t>(k) * words_[0],
                          static_cast<std::size_t>(Z) * words_[0]);
        if (k < Y)
            TransposeRows(L2 + static_cast<std::size_t>(k) * Wx, static_cast<std::size_t>(Y) * Wx,
                          Z, X, layout_[1].data() + static_cast<std::size_t>(k) * X * words_[1],
                          words_[1]);
        if (k >= Z) return;
        const int z = k;
        for (int y = 0; y < Y; ++y) {
            const std::size_t r = static_cast<std::size_t>(z * Y + y) * Wx;
            const std::uint64_t* row = L2 + r;
            const std::uint64_t* ym = y > 0 ? row - Wx : nullptr;
            const std::uint64_t* yp = y < Y - 1 ? row + Wx : nullptr;
            const std::uint64_t* zm = z > 0 ? row - static_cast<std::size_t>(Y) * Wx : nullptr;
            const std::uint64_t* zp = z < Z - 1 ? row + static_cast<std::size_t>(Y) * Wx : nullptr;
            for (int w = 0; w < Wx; ++w) {
                const std::uint64_t occ = row[w];
                std::uint64_t inner = occ;
                inner &= (occ << 1) | (w > 0 ? row[w - 1] >> 63 : 0);
                inner &= (occ >> 1) | (w + 1 < Wx ? row[w + 1] << 63 : 0);
                inner &= ym ? ym[w] : 0;
                inner &= yp ? yp[w] : 0;
                inner &= zm ? zm[w] : 0;
                inner &= zp ? zp[w] : 0;
                surface_[r + w] = occ & ~inner;
            }
        }
    });
    std::uint32_t count = 0;
    for (std::size_t w = 0; w < surface_.size(); ++w) {
        surface_base_[w] = count;
        count += static_cast<std::uint32_t>(std::popcount(surface_[w]));
    }
    colors_.resize(count);
    forEach(Z, [&](int z) {
        for (int y = 0; y < Y; ++y) {
            const std::size_t r = static_cast<std::size_t>(z) * Y + y;
            const Voxel* cell = blocks + r * X;
            for (int w = 0; w < Wx; ++w) {
                std::uint64_t surf = surface_[r * Wx + w];
                std::uint32_t k = surface_base_[r * Wx + w];
                while (surf) {
                    const int b = std::countr_zero(surf);
                    surf &= surf - 1;
                    colors_[k++] = cell[w * 64 + b].color;
                }
            }
        }
    });
    uniform_ = true;
    if (!colors_.empty()) {
        const glm::vec4 first = colors_[0];
        uniform_ = ColorsEqual(first, first);  // NaN or infinite colours never merge
        for (std::size_t i = 1; i < colors_.size() && uniform_; ++i)
            uniform_ = std::memcmp(&colors_[i], &first, sizeof first) == 0;
    }
    return true;
}

}  // namespace voxel
