// Template part of mesh_grid.h (greedy merge of one plane).
#pragma once

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A 32-bit value kept in 64-bit scratch words (byte access, so no aliasing questions).
inline void PutU32(std::uint64_t* base, std::size_t n, std::uint32_t v) {
    std::memcpy(reinterpret_cast<unsigned char*>(base) + 4 * n, &v, 4);
}
inline std::uint32_t GetU32(const std::uint64_t* base, std::size_t n) {
    std::uint32_t v;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(base) + 4 * n, 4);
    return v;
}

// Bit k set where key k of a equals key k of b, for k < 4 * groups (groups <= 16), with no
// branch per key. The keys are 32-bit values at the bytes a and b (read as bytes, so any
// storage may hold them).
inline std::uint64_t EqualKeys(const unsigned char* a, const unsigned char* b, int groups) {
    std::uint64_t out = 0;
#if defined(__SSE2__)
    for (int g = 0; g < groups; ++g) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * g));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * g));
        const int m = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(x, y)));
        out |= static_cast<std::uint64_t>(m) << (4 * g);
    }
#else
    for (int k = 0; k < 4 * groups; ++k) {
        std::uint32_t x, y;
        std::memcpy(&x, a + 4 * k, 4);
        std::memcpy(&y, b + 4 * k, 4);
        out |= static_cast<std::uint64_t>(x == y) << k;
    }
#endif
    return out;
}

// Bit i set, for every bit i of `which`, where key i of a equals key i of b (32-bit keys at the
// bytes a and b, at least 4 * (highest bit of which / 4 + 1) of them readable). A few bits are
// compared one by one, many four at a time over the groups they span.
inline std::uint64_t EqualKeysAt(const unsigned char* a, const unsigned char* b,
                                 std::uint64_t which) {
    if (which == 0) return 0;
    if (std::popcount(which) <= 8) {
        std::uint64_t out = 0;
        for (std::uint64_t w = which; w; w &= w - 1) {
            const int k = std::countr_zero(w);
            std::uint32_t x, y;
            std::memcpy(&x, a + 4 * k, 4);
            std::memcpy(&y, b + 4 * k, 4);
            out |= static_cast<std::uint64_t>(x == y) << k;
        }
        return out;
    }
    const int g0 = std::countr_zero(which) / 4, g1 = (63 - std::countl_zero(which)) / 4;
    return (EqualKeys(a + 16 * g0, b + 16 * g0, g1 - g0 + 1) << (4 * g0)) & which;
}

}  // namespace bits

inline std::uint32_t MeshGrid::SlotAt(int x, int y, int z) const {
    const std::size_t w = static_cast<std::size_t>(z * size_.y + y) * words_[2] + (x >> 6);
    const std::uint64_t below = surface_.data()[w] & ((1ull << (x & 63)) - 1);
    return surface_base_.data()[w] + static_cast<std::uint32_t>(std::popcount(below));
}

inline std::uint32_t MeshGrid::SlotOnPlane(int axis, int plane, int i, int j) const {
    // Axis u = axis + 1 carries i, axis v = axis + 2 carries j.
    switch (axis) {
        case 0:
            return SlotAt(plane, i, j);
        case 1:
            return SlotAt(j, plane, i);
        default:
            return SlotAt(i, j, plane);
    }
}

template <bool kSingleWord, bool kUniform, class Emit>
void MeshGrid::MergeMask(int d, int s, int cellPlane, int normal, int rowFrom, int rowTo,
                         std::uint64_t* mask, Emit& emit) const {
    const int U = size_[(d + 1) % 3];
    const int Wu = kSingleWord ? 1 : words_[d];
    for (int j = rowFrom; j < rowTo; ++j) {
        std::uint64_t* row = mask + static_cast<std::size_t>(j) * Wu;
        for (int w = 0; w < Wu; ++w) {
            while (row[w] != 0) {
                const int i = w * 64 + std::countr_zero(row[w]);
                int width = 1, height = 1;
                std::uint32_t slot = 0;
                if constexpr (kUniform && kSingleWord) {
                    // Every face of the mask is alike: merge on the bits alone.
                    const std::uint64_t rest = ~(row[0] >> i);
                    width = rest == 0 ? 64 - i : std::countr_zero(rest);
                    const std::uint64_t m = (width >= 64 ? ~0ull : ((1ull << width) - 1)) << i;
                    row[0] &= ~m;
                    while (j + height < rowTo && (row[height] & m) == m) {
                        row[height] &= ~m;
                        ++height;
                    }
                } else if constexpr (kUniform) {
                    width = bits::RunLength(row, i, U);
                    bits::Clear(row, i, width);
                    for (; j + height < rowTo; ++height) {
                        std::uint64_t* next = row + static_cast<std::size_t>(height) * Wu;
                        if (!bits::AllSet(next, i, width)) break;
                        bits::Clear(next, i, width);
                    }
                } else {
                    slot = SlotOnPlane(d, cellPlane, i, j);
                    const glm::vec4 c = colors_[slot];
                    while (i + width < U && bits::Test(row, i + width) &&
                           ColorsEqual(colors_[SlotOnPlane(d, cellPlane, i + width, j)], c))
                        ++width;
                    for (; j + height < rowTo; ++height) {
                        const std::uint64_t* next = row + static_cast<std::size_t>(height) * Wu;
                        if (!bits::AllSet(next, i, width)) break;
                        bool same = true;
                        for (int k = 0; k < width && same; ++k)
                            same = ColorsEqual(
                                colors_[SlotOnPlane(d, cellPlane, i + k, j + height)], c);
                        if (!same) break;
                    }
                    for (int k = 0; k < height; ++k)
                        bits::Clear(row + static_cast<std::size_t>(k) * Wu, i, width);
                }
                emit(i, j, width, height, slot, s + 1, d, normal);
            }
        }
    }
}

template <class Emit>
void MeshGrid::MergeMaskKeyed(int d, int s, int cellPlane, int normal, int rowFrom, int rowTo,
                              std::uint64_t* mask, std::uint64_t* work, Emit& emit) const {
    const int U = size_[(d + 1) % 3], V = size_[(d + 2) % 3];
    const int Wu = words_[d];
    const std::size_t rowWords = static_cast<std::size_t>(V) * Wu;
    std::uint64_t* right = work;          // bit i of row j: cells i and i + 1 match
    std::uint64_t* up = work + rowWords;  // bit i of row j: cells (i, j) and (i, j + 1) match
    std::uint64_t* slots = work + 2 * rowWords;  // colour slot per mask cell, 32 bits each
    const std::uint32_t* keys = keys_.data();
    // Colour slots of every face, then the two equality masks from the faces as they stand.
    for (int j = rowFrom; j < rowTo; ++j) {
        const std::uint64_t* row = mask + static_cast<std::size_t>(j) * Wu;
        const std::size_t rowBase = static_cast<std::size_t>(j) * U;
        for (int w = 0; w < Wu; ++w)
            for (std::uint64_t b = row[w]; b; b &= b - 1) {
                const int i = w * 64 + std::countr_zero(b);
                bits::PutU32(slots, rowBase + i, SlotOnPlane(d, cellPlane, i, j));
            }
    }
    for (int j = rowFrom; j < rowTo; ++j) {
        const std::uint64_t* row = mask + static_cast<std::size_t>(j) * Wu;
        const std::uint64_t* above = j + 1 < rowTo ? row + Wu : nullptr;
        const std::size_t rowBase = static_cast<std::size_t>(j) * U;
        const auto key = [&](std::size_t n) { return keys[bits::GetU32(slots, n)]; };
        std::uint64_t* r = right + static_cast<std::size_t>(j) * Wu;
        std::uint64_t* u = up + static_cast<std::size_t>(j) * Wu;
        for (int w = 0; w < Wu; ++w) {
            const std::uint64_t nextBits = (row[w] >> 1) | (w + 1 < Wu ? row[w + 1] << 63 : 0);
            std::uint64_t rb = 0, ub = 0;
            for (std::uint64_t b = row[w] & nextBits; b; b &= b - 1) {
                const int k = std::countr_zero(b), i = w * 64 + k;
                if (key(rowBase + i) == key(rowBase + i + 1)) rb |= 1ull << k;
            }
            if (above)
                for (std::uint64_t b = row[w] & above[w]; b; b &= b - 1) {
                    const int k = std::countr_zero(b), i = w * 64 + k;
                    if (key(rowBase + i) == key(rowBase + i + U)) ub |= 1ull << k;
                }
            r[w] = rb;
            u[w] = ub;
        }
    }
    // Equality is transitive here, so a cell matching its left neighbour (or the one below)
    // matches the quad's first cell: width and height grow on bits alone.
    for (int j = rowFrom; j < rowTo; ++j) {
        std::uint64_t* row = mask + static_cast<std::size_t>(j) * Wu;
        const std::uint64_t* r = right + static_cast<std::size_t>(j) * Wu;
        for (int w = 0; w < Wu; ++w) {
            while (row[w] != 0) {
                const int i = w * 64 + std::countr_zero(row[w]);
                int width = 1, height = 1;
                while (i + width < U && bits::Test(row, i + width) && bits::Test(r, i + width - 1))
                    ++width;
                bits::Clear(row, i, width);
                for (; j + height < rowTo; ++height) {
                    std::uint64_t* next = row + static_cast<std::size_t>(height) * Wu;
                    const std::uint64_t* below = up + static_cast<std::size_t>(j + height - 1) * Wu;
                    if (!bits::AllSet(next, i, width) || !bits::AllSet(below, i, width)) break;
                    bits::Clear(next, i, width);
                }
                emit(i, j, width, height, bits::GetU32(slots, static_cast<std::size_t>(j) * U + i),
                     s + 1, d, normal);
            }
        }
    }
}

template <bool kSingleWord, int d, class Emit>
void MeshGrid::MergeMaskKeyRows(int s, int cellPlane, int normal, int rowFrom, int rowTo,
                                std::uint64_t* mask, std::uint64_t* work, Emit& emit) const {
    const int U = size_[(d + 1) % 3], V = size_[(d + 2) % 3];
    const int Wu = kSingleWord ? 1 : words_[d];
    // The grid's key of cell (i, j) of slice cellPlane (i along u, j along v) lies i * du +
    // j * dv after the slice's first: along z the rows of a slice are the grid's own rows, side
    // by side; across x and y their keys are gathered, a row at a time.
    const std::size_t X = static_cast<std::size_t>(size_.x);
    const std::size_t XY = X * static_cast<std::size_t>(size_.y);
    constexpr bool kRowsInPlace = d == 2;
    const std::size_t ds = d == 0 ? 1 : d == 1 ? X : XY;
    const std::size_t du = d == 0 ? X : d == 1 ? XY : 1;
    const std::size_t dv = d == 0 ? XY : d == 1 ? 1 : X;
    const std::uint32_t* keys = gridKeys_->data() + static_cast<std::size_t>(cellPlane) * ds;
    const auto keyPtr = [&](int i, int j) {
        return keys + static_cast<std::size_t>(i) * du + static_cast<std::size_t>(j) * dv;
    };
    const auto keyAt = [&](int i, int j) { return *keyPtr(i, j); };
    const std::size_t rowWords = static_cast<std::size_t>(V) * Wu;
    std::uint64_t* right = work;          // bit i of row j: cells i and i + 1 match
    std::uint64_t* up = work + rowWords;  // bit i of row j: cells (i, j) and (i, j + 1) match
    if constexpr (kSingleWord) {
        // Each mask row's keys side by side: the grid's row along z, otherwise gathered into
        // one of two row buffers (U + 8 keys each) after the bit rows. Keys of cells outside
        // the mask are stale (reads run up to four keys past a row) but every comparison is
        // masked by the rows' bits.
        std::uint32_t* gathered = reinterpret_cast<std::uint32_t*>(work + 2 * rowWords);
        const std::size_t gatheredRow = static_cast<std::size_t>(U) + 8;
        const auto rowAt = [&](int j) {
            if constexpr (kRowsInPlace)
                return reinterpret_cast<const unsigned char*>(keys +
                                                              static_cast<std::size_t>(j) * dv);
            return reinterpret_cast<const unsigned char*>(
                gathered + static_cast<std::size_t>(j & 1) * gatheredRow);
        };
        for (int j = rowFrom; j < rowTo; ++j) {
            const std::uint64_t row = mask[j];
            right[j] = 0;
            up[j] = 0;
            // The grid's keys are seldom in this thread's cache: the lines of the first and last
            // face of the row after next are asked for now (a sphere with a colour per voxel
            // builds 5-7 % faster).
            if (j + 2 < rowTo && mask[j + 2]) {
                const std::uint64_t ahead = mask[j + 2];
                __builtin_prefetch(keyPtr(std::countr_zero(ahead), j + 2));
                __builtin_prefetch(keyPtr(63 - std::countl_zero(ahead), j + 2));
            }
            if (row == 0) continue;
            if constexpr (!kRowsInPlace) {
                std::uint32_t* to = gathered + static_cast<std::size_t>(j & 1) * gatheredRow;
                const std::uint32_t* from = keys + static_cast<std::size_t>(j) * dv;
                for (std::uint64_t b = row; b; b &= b - 1) {
                    const std::size_t i = static_cast<std::size_t>(std::countr_zero(b));
                    to[i] = from[i * du];
                }
            }
            const unsigned char* cur = rowAt(j);
            right[j] = bits::EqualKeysAt(cur, cur + 4, row & (row >> 1));
            if (j > rowFrom) up[j - 1] = bits::EqualKeysAt(rowAt(j - 1), cur, mask[j - 1] & row);
        }
        // Equality is exact, so a cell matching its left neighbour (or the one below) matches
        // the quad's first cell: width and height grow on bits alone.
        for (int j = rowFrom; j < rowTo; ++j) {
            std::uint64_t row = mask[j];
            const std::uint64_t ext = row & (right[j] << 1);  // free cells matching their left
            if ((ext | (up[j] & row)) == 0) {
                // No face left in the row matches its right or upper neighbour (the usual case
                // with a colour per voxel): every one is a quad of its own.
                for (; row; row &= row - 1) {
                    const int i = std::countr_zero(row);
                    emit(i, j, 1, 1, keyAt(i, j), s + 1, d, normal);
                }
                mask[j] = 0;
                continue;
            }
            while (row) {
                const int i = std::countr_zero(row);
                const int width = 1 + std::countr_one(((ext & row) >> i) >> 1);
                const std::uint64_t m = (width >= 64 ? ~0ull : ((1ull << width) - 1)) << i;
                row &= ~m;
                int height = 1;
                while (j + height < rowTo && (mask[j + height] & m) == m &&
                       (up[j + height - 1] & m) == m) {
                    mask[j + height] &= ~m;
                    ++height;
                }
                emit(i, j, width, height, keyAt(i, j), s + 1, d, normal);
            }
            mask[j] = 0;
        }
    } else {
        // Wide planes: the same with each row's keys in the scratch after the two bit masks.
        std::uint64_t* cur = work + 2 * rowWords;
        std::uint64_t* prev = cur + (U + 1) / 2 + 1;
        for (int j = rowFrom; j < rowTo; ++j) {
            const std::uint64_t* row = mask + static_cast<std::size_t>(j) * Wu;
            const std::uint64_t* below = j > rowFrom ? row - Wu : nullptr;
            std::uint64_t* r = right + static_cast<std::size_t>(j) * Wu;
            std::uint64_t* ub = below ? up + static_cast<std::size_t>(j - 1) * Wu : nullptr;
            for (int w = 0; w < Wu; ++w)
                for (std::uint64_t b = row[w]; b; b &= b - 1) {
                    const int i = w * 64 + std::countr_zero(b);
                    bits::PutU32(cur, i, keyAt(i, j));
                }
            for (int w = 0; w < Wu; ++w) {
                const std::uint64_t nextBits = (row[w] >> 1) | (w + 1 < Wu ? row[w + 1] << 63 : 0);
                std::uint64_t rb = 0, bb = 0;
                for (std::uint64_t b = row[w] & nextBits; b; b &= b - 1) {
                    const int k = std::countr_zero(b), i = w * 64 + k;
                    rb |=
                        static_cast<std::uint64_t>(bits::GetU32(cur, i) == bits::GetU32(cur, i + 1))
                        << k;
                }
                if (below)
                    for (std::uint64_t b = row[w] & below[w]; b; b &= b - 1) {
                        const int k = std::countr_zero(b), i = w * 64 + k;
                        bb |= static_cast<std::uint64_t>(bits::GetU32(cur, i) ==
                                                         bits::GetU32(prev, i))
                              << k;
                    }
                r[w] = rb;
                if (ub) ub[w] = bb;
            }
            std::swap(cur, prev);
        }
        for (int w = 0; w < Wu; ++w) up[static_cast<std::size_t>(rowTo - 1) * Wu + w] = 0;
        for (int j = rowFrom; j < rowTo; ++j) {
            std::uint64_t* row = mask + static_cast<std::size_t>(j) * Wu;
            const std::uint64_t* r = right + static_cast<std::size_t>(j) * Wu;
            for (int w = 0; w < Wu; ++w) {
                while (row[w] != 0) {
                    const int i = w * 64 + std::countr_zero(row[w]);
                    int width = 1, height = 1;
                    while (i + width < U && bits::Test(row, i + width) &&
                           bits::Test(r, i + width - 1))
                        ++width;
                    bits::Clear(row, i, width);
                    for (; j + height < rowTo; ++height) {
                        std::uint64_t* next = row + static_cast<std::size_t>(height) * Wu;
                        const std::uint64_t* ub =
                            up + static_cast<std::size_t>(j + height - 1) * Wu;
                        if (!bits::AllSet(next, i, width) || !bits::AllSet(ub, i, width)) break;
                        bits::Clear(next, i, width);
                    }
                    emit(i, j, width, height, keyAt(i, j), s + 1, d, normal);
                }
            }
        }
    }
}

template <class Emit>
void MeshGrid::MeshPlane(int d, int s, std::uint64_t* scratch, Emit&& emit) const {
    if (exposed_ == 0) return;
    // Slices outside the occupied box are empty: a plane between two of them has no faces.
    const bool curIn = s >= lo_[d] && s < hi_[d];
    const bool nxtIn = s + 1 >= lo_[d] && s + 1 < hi_[d];
    if (!curIn && !nxtIn) return;
    const int v = (d + 2) % 3;
    const int Wu = words_[d];
    const int rowFrom = lo_[v], rowTo = hi_[v];  // rows outside the box are empty too
    const std::size_t rowWords = static_cast<std::size_t>(size_[v]) * Wu;
    const std::uint64_t* L = layout_[d].data();
    const std::uint64_t* cur = curIn ? L + static_cast<std::size_t>(s) * rowWords : nullptr;
    const std::uint64_t* nxt = nxtIn ? L + static_cast<std::size_t>(s + 1) * rowWords : nullptr;
    std::uint64_t* neg = scratch;
    std::uint64_t* pos = scratch + rowWords;
    std::uint64_t anyNeg = 0, anyPos = 0;
    const std::size_t from = static_cast<std::size_t>(rowFrom) * Wu;
    const std::size_t to = static_cast<std::size_t>(rowTo) * Wu;
    if (cur && nxt) {
        for (std::size_t k = from; k < to; ++k) {
            neg[k] = cur[k] & ~nxt[k];
            pos[k] = nxt[k] & ~cur[k];
            anyNeg |= neg[k];
            anyPos |= pos[k];
        }
    } else if (cur) {
        for (std::size_t k = from; k < to; ++k) anyNeg |= neg[k] = cur[k];
    } else {
        for (std::size_t k = from; k < to; ++k) anyPos |= pos[k] = nxt[k];
    }
    // A face of normal -1 shows the cell of slice s, one of normal +1 the cell of slice s + 1.
    const auto merge = [&](int cellPlane, int normal, std::uint64_t* mask) {
        if (keyRows_) {
            std::uint64_t* work = scratch + 2 * rowWords;
            const auto keyRows = [&]<bool kOne>() {
                if (d == 0)
                    MergeMaskKeyRows<kOne, 0>(s, cellPlane, normal, rowFrom, rowTo, mask, work,
                                              emit);
                else if (d == 1)
                    MergeMaskKeyRows<kOne, 1>(s, cellPlane, normal, rowFrom, rowTo, mask, work,
                                              emit);
                else
                    MergeMaskKeyRows<kOne, 2>(s, cellPlane, normal, rowFrom, rowTo, mask, work,
                                              emit);
            };
            if (Wu == 1)
                keyRows.template operator()<true>();
            else
                keyRows.template operator()<false>();
        } else if (keyed_) {
            MergeMaskKeyed(d, s, cellPlane, normal, rowFrom, rowTo, mask, scratch + 2 * rowWords,
                           emit);
        } else if (Wu == 1) {
            if (uniform_)
                MergeMask<true, true>(d, s, cellPlane, normal, rowFrom, rowTo, mask, emit);
            else
                MergeMask<true, false>(d, s, cellPlane, normal, rowFrom, rowTo, mask, emit);
        } else {
            if (uniform_)
                MergeMask<false, true>(d, s, cellPlane, normal, rowFrom, rowTo, mask, emit);
            else
                MergeMask<false, false>(d, s, cellPlane, normal, rowFrom, rowTo, mask, emit);
        }
    };
    if (anyNeg) merge(s, -1, neg);
    if (anyPos) merge(s + 1, +1, pos);
}

}  // namespace voxel
