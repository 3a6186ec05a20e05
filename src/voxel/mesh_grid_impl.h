// Template part of mesh_grid.h (greedy merge of one plane).
#pragma once

#include <bit>

namespace voxel {

namespace bits {

inline bool Test(const std::uint64_t* row, int i) {
    return (row[i >> 6] >> (i & 63)) & 1u;
}

// Mask of bits [lo, hi) of word w (lo, hi clipped to the word).
inline std::uint64_t WordRange(int w, int from, int to) {
    const int lo = std::max(from - w * 64, 0), hi = std::min(to - w * 64, 64);
    if (hi <= lo) return 0;
    const std::uint64_t upper = hi == 64 ? ~0ull : ((1ull << hi) - 1);
    return upper & ~((1ull << lo) - 1);
}

inline bool AllSet(const std::uint64_t* row, int from, int count) {
    const int to = from + count;
    for (int w = from >> 6; w <= (to - 1) >> 6; ++w) {
        const std::uint64_t m = WordRange(w, from, to);
        if ((row[w] & m) != m) return false;
    }
    return true;
}

inline void Clear(std::uint64_t* row, int from, int count) {
    const int to = from + count;
    for (int w = from >> 6; w <= (to - 1) >> 6; ++w) row[w] &= ~WordRange(w, from, to);
}

// Number of consecutive set bits from i, at most limit - i.
inline int RunLength(const std::uint64_t* row, int i, int limit) {
    int n = 0;
    while (i + n < limit) {
        const int w = (i + n) >> 6, b = (i + n) & 63;
        const std::uint64_t rest = ~(row[w] >> b);  // first zero at or after b
        const int run = rest == 0 ? 64 - b : std::countr_zero(rest);
        const int avail = 64 - b;
        n += std::min(run, avail);
        if (run < avail) break;
    }
    return std::min(n, limit - i);
}

}  // namespace bits

inline const glm::vec4& MeshGrid::ColorAt(int x, int y, int z) const {
    const std::size_t w = static_cast<std::size_t>(z * size_.y + y) * words_[2] + (x >> 6);
    const std::uint64_t below = surface_[w] & ((1ull << (x & 63)) - 1);
    return colors_[surface_base_[w] + std::popcount(below)];
}

inline const glm::vec4& MeshGrid::ColorOnPlane(int axis, int plane, int i, int j) const {
    // Axis u = axis + 1 carries i, axis v = axis + 2 carries j.
    switch (axis) {
        case 0:
            return ColorAt(plane, i, j);
        case 1:
            return ColorAt(j, plane, i);
        default:
            return ColorAt(i, j, plane);
    }
}

template <class Emit>
void MeshGrid::MergeMask(int d, int s, int cellPlane, int normal, std::uint64_t* mask,
                         Emit& emit) const {
    const int u = (d + 1) % 3, v = (d + 2) % 3;
    const int U = size_[u], V = size_[v], Wu = words_[d];
    for (int j = 0; j < V; ++j) {
        std::uint64_t* row = mask + static_cast<std::size_t>(j) * Wu;
        for (int w = 0; w < Wu; ++w) {
            while (row[w] != 0) {
                const int i = w * 64 + std::countr_zero(row[w]);
                int width = 1, height = 1;
                if (uniform_) {
                    width = bits::RunLength(row, i, U);
                    while (j + height < V && bits::AllSet(row + height * Wu, i, width)) ++height;
                } else {
                    const glm::vec4 c = ColorOnPlane(d, cellPlane, i, j);
                    while (i + width < U && bits::Test(row, i + width) &&
                           ColorsEqual(ColorOnPlane(d, cellPlane, i + width, j), c))
                        ++width;
                    for (; j + height < V; ++height) {
                        const std::uint64_t* next = row + height * Wu;
                        if (!bits::AllSet(next, i, width)) break;
                        bool same = true;
                        for (int k = 0; k < width && same; ++k)
                            same = ColorsEqual(ColorOnPlane(d, cellPlane, i + k, j + height), c);
                        if (!same) break;
                    }
                }
                for (int k = 0; k < height; ++k) bits::Clear(row + k * Wu, i, width);

                TempBlock face;
                face.color = ColorOnPlane(d, cellPlane, i, j);
                face.normal = normal;
                glm::vec3 b(0.0f), du(0.0f), dv(0.0f);
                b[u] = static_cast<float>(i) - 0.5f;
                b[v] = static_cast<float>(j) - 0.5f;
                b[d] = static_cast<float>(s + 1) - 0.5f;
                du[u] = static_cast<float>(width);
                dv[v] = static_cast<float>(height);
                emit(MeshQuad(b, b + du, b + du + dv, b + dv, face));
            }
        }
    }
}

template <class Emit>
void MeshGrid::MeshPlane(int d, int s, std::uint64_t* scratch, Emit&& emit) const {
    const int v = (d + 2) % 3;
    const int V = size_[v], Wu = words_[d], D = size_[d];
    if (V == 0 || Wu == 0 || D == 0) return;
    const std::size_t rowWords = static_cast<std::size_t>(V) * Wu;
    const std::uint64_t* L = layout_[d].data();
    const std::uint64_t* cur = s >= 0 ? L + static_cast<std::size_t>(s) * rowWords : nullptr;
    const std::uint64_t* nxt = s < D - 1 ? L + static_cast<std::size_t>(s + 1) * rowWords : nullptr;
    std::uint64_t* neg = scratch;
    std::uint64_t* pos = scratch + rowWords;
    std::uint64_t anyNeg = 0, anyPos = 0;
    for (std::size_t k = 0; k < rowWords; ++k) {
        const std::uint64_t c = cur ? cur[k] : 0, n = nxt ? nxt[k] : 0;
        neg[k] = c & ~n;
        pos[k] = n & ~c;
        anyNeg |= neg[k];
        anyPos |= pos[k];
    }
    // A face of normal -1 shows the cell of slice s, one of normal +1 the cell of slice s + 1.
    if (anyNeg) MergeMask(d, s, s, -1, neg, emit);
    if (anyPos) MergeMask(d, s, s + 1, +1, pos, emit);
}

}  // namespace voxel
