#include "voxel/mesh_grid.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace voxel {

namespace {

// One level of the transpose: blocks of j x j bits swap across the diagonal. A constant j gives
// inner loops of constant length, which the compiler turns into vector code.
template <int j>
inline void TransposeLevel(std::uint64_t* a, std::uint64_t m) {
    for (int k0 = 0; k0 < 64; k0 += 2 * j)
        for (int k = k0; k < k0 + j; ++k) {
            const std::uint64_t t = ((a[k] >> j) ^ a[k + j]) & m;
            a[k + j] ^= t;
            a[k] ^= t << j;
        }
}

}  // namespace

void Transpose64(std::uint64_t a[64]) {
    TransposeLevel<32>(a, 0x00000000FFFFFFFFull);
    TransposeLevel<16>(a, 0x0000FFFF0000FFFFull);
    TransposeLevel<8>(a, 0x00FF00FF00FF00FFull);
    TransposeLevel<4>(a, 0x0F0F0F0F0F0F0F0Full);
    TransposeLevel<2>(a, 0x3333333333333333ull);
    TransposeLevel<1>(a, 0x5555555555555555ull);
}

namespace {

// Transposes a 32x32 bit block: bit c of a[r] moves to bit r of a[c].
void Transpose32(std::uint32_t a[32]) {
    std::uint32_t m = 0x0000FFFFu;
    for (int j = 16; j != 0; j >>= 1, m ^= m << j) {
        for (int k = 0; k < 32; k = ((k | j) + 1) & ~j) {
            const std::uint32_t t = ((a[k] >> j) ^ a[k | j]) & m;
            a[k | j] ^= t;
            a[k] ^= t << j;
        }
    }
}

int WordsFor(int bitsCount) {
    return (bitsCount + 63) / 64;
}

// Transposes a bit matrix: rows r < R (row r at src + r * srcStride words), columns c < C.
// Writes, for every column c, a row at dst + c * dstStride holding bit r = src row r bit c.
void TransposeRows(const std::uint64_t* src, std::size_t srcStride, int R, int C,
                   std::uint64_t* dst, std::size_t dstStride) {
    if (R <= 32 && C <= 32) {  // a quarter of the work of a full tile
        std::uint32_t small[32];
        std::uint32_t any = 0;
        for (int k = 0; k < 32; ++k) {
            small[k] =
                k < R ? static_cast<std::uint32_t>(src[static_cast<std::size_t>(k) * srcStride])
                      : 0u;
            any |= small[k];
        }
        if (any) Transpose32(small);
        for (int c = 0; c < C; ++c) dst[static_cast<std::size_t>(c) * dstStride] = small[c];
        return;
    }
    std::uint64_t tile[64];
    for (int rb = 0; rb * 64 < R; ++rb) {
        for (int cb = 0; cb * 64 < C; ++cb) {
            std::uint64_t any = 0;
            for (int k = 0; k < 64; ++k) {
                const int r = rb * 64 + k;
                tile[k] = r < R ? src[static_cast<std::size_t>(r) * srcStride + cb] : 0;
                any |= tile[k];
            }
            if (any) Transpose64(tile);  // an empty tile stays all zero
            const int cols = std::min(64, C - cb * 64);
            for (int c = 0; c < cols; ++c)
                dst[static_cast<std::size_t>(cb * 64 + c) * dstStride + rb] = tile[c];
        }
    }
}

// n <= 64 occupancy bits of the cells from `first` on (the words carry one word of padding).
inline std::uint64_t BitsAt(const std::uint64_t* bits, std::size_t first, int n) {
    const std::size_t w = first >> 6;
    const unsigned o = static_cast<unsigned>(first & 63);
    std::uint64_t v = bits[w] >> o;
    if (o != 0) v |= bits[w + 1] << (64 - o);
    return n >= 64 ? v : v & ((1ull << n) - 1);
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

void MeshGrid::Release() {
    for (auto& l : layout_) l.Release();
    surface_.Release();
    surface_base_.Release();
    gridKeys_.reset();
    std::vector<Slab>().swap(slabs_);
    x_union_ = {};
    keys_ = {};
    keyed_ = false;
    keyRows_ = false;
    floatColors_ = false;
    colors_ = {};
    size_ = lo_ = hi_ = glm::ivec3(0);
    exposed_ = 0;
    scratch_words_ = 0;
    uniform_ = true;
}

void MeshGrid::ScanLayer(const VoxelBlocks& blocks, int z, std::uint64_t* rows,
                         const std::uint64_t* below, Slab* slab) const {
    const int X = size_.x, Y = size_.y, Wx = words_[2];
    const std::uint64_t* bits = blocks.ActiveWords();
    const auto rowStart = [&](int y) {
        return (static_cast<std::size_t>(z) * Y + y) * static_cast<std::size_t>(X);
    };
    if (!slab) {  // a neighbour's layer: occupancy only
        for (int y = 0; y < Y; ++y) {
            const std::size_t first = rowStart(y);
            std::uint64_t* row = rows + static_cast<std::size_t>(y) * Wx;
            for (int w = 0; w < Wx; ++w)
                row[w] = BitsAt(bits, first + 64 * static_cast<std::size_t>(w),
                                std::min(64, X - w * 64));
        }
        return;
    }
    std::uint64_t* xu = slab->xUnion.data();
    std::uint64_t layerAny = 0;
    std::size_t faces = 0;
    for (int y = 0; y < Y; ++y) {
        const std::size_t first = rowStart(y);
        // The grid's bits are read once per snapshot, usually from far caches: asked for about
        // 25 rows ahead (measured up to a sixth off a build of a solid, no worse elsewhere).
        __builtin_prefetch(bits + (first >> 6) + 24);
        std::uint64_t* row = rows + static_cast<std::size_t>(y) * Wx;
        const std::uint64_t* ym = y > 0 ? row - Wx : nullptr;
        const std::uint64_t* zm = below ? below + static_cast<std::size_t>(y) * Wx : nullptr;
        std::uint64_t rowAny = 0;
        std::uint64_t carry = 0;  // the last cell of the previous word
        for (int w = 0; w < Wx; ++w) {
            const std::uint64_t word =
                BitsAt(bits, first + 64 * static_cast<std::size_t>(w), std::min(64, X - w * 64));
            row[w] = word;
            rowAny |= word;
            xu[w] |= word;
            // Six faces per cell, less two for every pair of neighbours; each pair is counted
            // once, by its upper cell (the layer below is known to every layer, the first of a
            // slab included).
            const std::uint64_t left = (word << 1) | carry;
            carry = word >> 63;
            const std::uint64_t a = ym ? ym[w] : 0, c = zm ? zm[w] : 0;
            faces += static_cast<std::size_t>(
                6 * std::popcount(word) - 2 * (std::popcount(word & left) +
                                               std::popcount(word & a) + std::popcount(word & c)));
        }
        if (rowAny) {
            slab->lo.y = std::min(slab->lo.y, y);
            slab->hi.y = std::max(slab->hi.y, y + 1);
        }
        layerAny |= rowAny;
    }
    if (layerAny) {
        slab->lo.z = std::min(slab->lo.z, z);
        slab->hi.z = std::max(slab->hi.z, z + 1);
    }
    slab->faces += faces;
}

void MeshGrid::SurfaceLayer(const VoxelBlocks& blocks, int z, const std::uint64_t* below,
                            const std::uint64_t* above, Slab& slab) {
    const int X = size_.x, Y = size_.y, Wx = words_[2];
    const std::uint64_t* layer = layout_[2].data() + static_cast<std::size_t>(z) * Y * Wx;
    std::uint64_t* surface = surface_.data();
    std::uint32_t* base = surface_base_.data();
    std::vector<glm::vec4>& colors = slab.colors;
    for (int y = 0; y < Y; ++y) {
        const std::size_t r = static_cast<std::size_t>(z) * Y + y;
        const std::size_t inLayer = static_cast<std::size_t>(y) * Wx;
        const std::uint64_t* row = layer + inLayer;
        const std::uint64_t* ym = y > 0 ? row - Wx : nullptr;
        const std::uint64_t* yp = y < Y - 1 ? row + Wx : nullptr;
        const std::uint64_t* zm = below ? below + inLayer : nullptr;
        const std::uint64_t* zp = above ? above + inLayer : nullptr;
        const std::size_t cells = r * X;
        for (int w = 0; w < Wx; ++w) {
            const std::size_t k = r * Wx + w;
            base[k] = static_cast<std::uint32_t>(colors.size());
            const std::uint64_t occ = row[w];
            if (occ == 0) {
                surface[k] = 0;
                continue;
            }
            const std::uint64_t left = (occ << 1) | (w > 0 ? row[w - 1] >> 63 : 0);
            const std::uint64_t a = ym ? ym[w] : 0, c = zm ? zm[w] : 0;
            const std::uint64_t right = (occ >> 1) | (w + 1 < Wx ? row[w + 1] << 63 : 0);
            const std::uint64_t b = yp ? yp[w] : 0, d = zp ? zp[w] : 0;
            std::uint64_t surf = occ & ~(left & right & a & b & c & d);
            const std::size_t cell = cells + static_cast<std::size_t>(w) * 64;
            surface[k] = surf;
            for (; surf; surf &= surf - 1)
                colors.push_back(
                    blocks.Color(cell + static_cast<std::size_t>(std::countr_zero(surf))));
        }
    }
}

void MeshGrid::TakeSlab(const VoxelBlocks& blocks, Slab& slab) {
    const int X = size_.x, Y = size_.y, Z = size_.z, Wx = words_[2];
    const std::size_t layerWords = static_cast<std::size_t>(Y) * Wx;
    slab.lo = size_;
    slab.hi = glm::ivec3(0);
    slab.faces = 0;
    slab.colors.clear();

    slab.xUnion.assign(Wx, 0);
    // The layers just outside the slab, for the surface test of its first and last layers;
    // their own slabs scan them for themselves.
    slab.edge.resize(2 * layerWords);
    std::uint64_t* before = slab.z0 > 0 ? slab.edge.data() : nullptr;
    std::uint64_t* after = slab.z1 < Z ? slab.edge.data() + layerWords : nullptr;
    if (before) ScanLayer(blocks, slab.z0 - 1, before, nullptr, nullptr);
    std::uint64_t* L0 = layout_[0].data();
    const std::uint64_t* L2 = layout_[2].data();
    const auto layerRows = [&](int z) {
        return layout_[2].data() + static_cast<std::size_t>(z) * layerWords;
    };
    // Occupancy and faces of layer z, then (with float colours) the surface cells of layer
    // z - 1 (now that both its neighbour layers are known) and their colours, read while the
    // layer is still in cache. Per z the (y rows, x bits) matrix transposes into rows x with
    // bits y for the planes across x.
    const bool surface = floatColors_;
    for (int z = slab.z0; z < slab.z1; ++z) {
        ScanLayer(blocks, z, layerRows(z), z > slab.z0 ? layerRows(z - 1) : before, &slab);
        TransposeRows(L2 + static_cast<std::size_t>(z) * layerWords, Wx, Y, X,
                      L0 + static_cast<std::size_t>(z) * words_[0],
                      static_cast<std::size_t>(Z) * words_[0]);
        if (surface && z > slab.z0) {
            const int s = z - 1;
            SurfaceLayer(blocks, s, s > slab.z0 ? layerRows(s - 1) : before, layerRows(z), slab);
        }
    }
    if (after) ScanLayer(blocks, slab.z1, after, nullptr, nullptr);
    const int last = slab.z1 - 1;
    if (surface)
        SurfaceLayer(blocks, last, last > slab.z0 ? layerRows(last - 1) : before, after, slab);
}

std::size_t MeshGrid::PlaneFaces(int d, int s) const {
    if (exposed_ == 0) return 0;
    const bool curIn = s >= lo_[d] && s < hi_[d];
    const bool nxtIn = s + 1 >= lo_[d] && s + 1 < hi_[d];
    if (!curIn && !nxtIn) return 0;
    const int v = (d + 2) % 3;
    const std::size_t Wu = static_cast<std::size_t>(words_[d]);
    const std::size_t rowWords = static_cast<std::size_t>(size_[v]) * Wu;
    const std::uint64_t* L = layout_[d].data();
    const std::uint64_t* cur = curIn ? L + static_cast<std::size_t>(s) * rowWords : nullptr;
    const std::uint64_t* nxt = nxtIn ? L + static_cast<std::size_t>(s + 1) * rowWords : nullptr;
    const std::size_t from = static_cast<std::size_t>(lo_[v]) * Wu;
    const std::size_t to = static_cast<std::size_t>(hi_[v]) * Wu;
    // A face wherever exactly one of the two cells across the plane is occupied.
    std::size_t faces = 0;
    if (cur && nxt) {
        for (std::size_t k = from; k < to; ++k)
            faces += static_cast<std::size_t>(std::popcount(cur[k] ^ nxt[k]));
    } else {
        const std::uint64_t* one = cur ? cur : nxt;
        for (std::size_t k = from; k < to; ++k)
            faces += static_cast<std::size_t>(std::popcount(one[k]));
    }
    return faces;
}

bool MeshGrid::Take(const VoxelData& grid, const ForEach& forEach, int slabCells) {
    gridKeys_.reset();
    if (!grid.IsValid()) return false;
    size_ = grid.Size;
    const int X = size_.x, Y = size_.y, Z = size_.z;
    colors_.clear();
    uniform_ = true;
    exposed_ = 0;
    scratch_words_ = 0;
    lo_ = size_;
    hi_ = glm::ivec3(0);
    // Layout of axis d holds bit rows along u = d + 1: y rows for x, z rows for y, x rows for z.
    words_[0] = WordsFor(Y);
    words_[1] = WordsFor(Z);
    words_[2] = WordsFor(X);
    if (X == 0 || Y == 0 || Z == 0) {
        lo_ = hi_ = glm::ivec3(0);
        return true;
    }
    const int Wx = words_[2];
    const std::size_t rowsX = static_cast<std::size_t>(Z) * Y;
    layout_[0].Ensure(static_cast<std::size_t>(X) * Z * words_[0]);
    layout_[1].Ensure(static_cast<std::size_t>(Y) * X * words_[1]);
    layout_[2].Ensure(rowsX * Wx);
    // One colour for the grid, its keys as they stand, or (any colour keys cannot carry) the
    // float colours of the surface cells.
    std::uint32_t oneKey = 0;
    const bool oneColor = grid.Blocks.OneColor(&oneKey);
    floatColors_ = !oneColor && grid.Blocks.HasExactColors();
    keyRows_ = !oneColor && !floatColors_;
    if (floatColors_) {
        surface_.Ensure(rowsX * Wx);
        surface_base_.Ensure(rowsX * Wx);
    }
    // The grid's keys as they stand, with room after the last row for reads four keys at a
    // time.
    static_assert(VoxelBlocks::kKeyPad >= 72);
    if (keyRows_) gridKeys_ = grid.Blocks.SharedKeys();
    // Per plane: the two masks, then right- and up-equality bits and a colour slot per cell, or
    // two rows of U + 8 keys (U + 8 words) for the keyed merges.
    for (int d = 0; d < 3; ++d) {
        const std::size_t V = static_cast<std::size_t>(size_[(d + 2) % 3]);
        const std::size_t rows = V * words_[d];
        const std::size_t slots = (static_cast<std::size_t>(size_[(d + 1) % 3]) * V + 1) / 2;
        scratch_words_ = std::max(scratch_words_, 4 * rows + slots);
        scratch_words_ = std::max(scratch_words_, 4 * rows + size_[(d + 1) % 3] + 8);
    }

    // Slabs of at least 8 layers, a few per thread, when the grid is large enough to share.
    const VoxelBlocks& blocks = grid.Blocks;
    int slabCount = 1;
    if (forEach && grid.CellCount() >= slabCells) slabCount = std::clamp(Z / 8, 1, 16);
    if (slabs_.size() < static_cast<std::size_t>(slabCount)) slabs_.resize(slabCount);
    for (int k = 0; k < slabCount; ++k) {
        slabs_[k].z0 = static_cast<int>(static_cast<long long>(Z) * k / slabCount);
        slabs_[k].z1 = static_cast<int>(static_cast<long long>(Z) * (k + 1) / slabCount);
    }
    if (slabCount == 1) {
        // A first guess at the surface cells (the shell of the box) spares most regrowth.
        const std::size_t shell =
            2 * (static_cast<std::size_t>(X) * Y + static_cast<std::size_t>(Y) * Z +
                 static_cast<std::size_t>(Z) * X);
        if (floatColors_) slabs_[0].colors.reserve(shell);
        TakeSlab(blocks, slabs_[0]);
    } else {
        forEach(slabCount, [&](int k) { TakeSlab(blocks, slabs_[k]); });
    }

    // Per y the (z rows, x bits) matrix gives rows x with bits z for the planes across y, in
    // bands of y shared like the slabs.
    const std::uint64_t* L2 = layout_[2].data();
    std::uint64_t* L1 = layout_[1].data();
    const auto band = [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            TransposeRows(L2 + static_cast<std::size_t>(y) * Wx, static_cast<std::size_t>(Y) * Wx,
                          Z, X, L1 + static_cast<std::size_t>(y) * X * words_[1], words_[1]);
    };
    if (slabCount == 1) {
        band(0, Y);
    } else {
        const int bands = std::clamp(Y / 8, 1, 16);
        // Two words of captures: stored in the std::function itself, no allocation.
        forEach(bands, [&band, Y, bands](int k) {
            band(static_cast<int>(static_cast<long long>(Y) * k / bands),
                 static_cast<int>(static_cast<long long>(Y) * (k + 1) / bands));
        });
    }

    // Slab results in z order: colour slots numbered across slabs, one box.
    std::vector<std::uint64_t>& xu = x_union_;
    xu.assign(Wx, 0);
    colors_.clear();
    if (floatColors_ && slabCount == 1) {
        std::swap(colors_, slabs_[0].colors);
    } else if (floatColors_) {
        std::size_t total = 0;
        for (int k = 0; k < slabCount; ++k) total += slabs_[k].colors.size();
        colors_.resize(total);
    }
    std::size_t offset = 0;
    for (int k = 0; k < slabCount; ++k) {
        Slab& sl = slabs_[k];
        exposed_ += sl.faces;
        lo_.y = std::min(lo_.y, sl.lo.y);
        lo_.z = std::min(lo_.z, sl.lo.z);
        hi_.y = std::max(hi_.y, sl.hi.y);
        hi_.z = std::max(hi_.z, sl.hi.z);
        for (int w = 0; w < Wx; ++w) xu[w] |= sl.xUnion[w];
        if (slabCount == 1 || !floatColors_) continue;
        if (!sl.colors.empty())
            std::memcpy(colors_.data() + offset, sl.colors.data(),
                        sl.colors.size() * sizeof(glm::vec4));
        if (offset) {
            std::uint32_t* base = surface_base_.data() + static_cast<std::size_t>(sl.z0) * Y * Wx;
            const std::size_t words = static_cast<std::size_t>(sl.z1 - sl.z0) * Y * Wx;
            for (std::size_t i = 0; i < words; ++i) base[i] += static_cast<std::uint32_t>(offset);
        }
        offset += sl.colors.size();
    }

    if (exposed_ == 0) {
        lo_ = hi_ = glm::ivec3(0);
        return true;
    }
    for (int w = 0; w < Wx; ++w)
        if (xu[w]) {
            lo_.x = std::min(lo_.x, w * 64 + std::countr_zero(xu[w]));
            hi_.x = std::max(hi_.x, w * 64 + 64 - std::countl_zero(xu[w]));
        }
    keyed_ = false;
    if (!floatColors_) {
        uniform_ = oneColor;
        if (oneColor) {
            colors_.assign(1, VoxelBlocks::ColorOfKey(oneKey));  // slot 0
            uniform_color_ = ToMeshColor(colors_[0]);
        }
        return true;
    }
    const glm::vec4 first = colors_[0];
    uniform_ = ColorsEqual(first, first);  // NaN or infinite colours never merge
    for (std::size_t i = 1; i < colors_.size() && uniform_; ++i)
        uniform_ = std::memcmp(&colors_[i], &first, sizeof first) == 0;
    if (uniform_) uniform_color_ = ToMeshColor(first);
    keyed_ = false;
    if (!uniform_) {
        static const auto kLattice = [] {
            std::array<float, 256> t{};
            for (int k = 0; k < 256; ++k) t[k] = static_cast<float>(k) / 255.0f;
            return t;
        }();
        keys_.resize(colors_.size());
        keyed_ = true;
        for (std::size_t i = 0; i < colors_.size() && keyed_; ++i) {
            std::uint32_t key = 0;
            for (int c = 0; c < 4 && keyed_; ++c) {
                const float v = colors_[i][c];
                if (!(v >= 0.0f && v <= 1.0f)) {  // NaN and out-of-range channels too
                    keyed_ = false;
                    break;
                }
                const auto k = static_cast<std::uint32_t>(v * 255.0f + 0.5f);
                keyed_ = kLattice[k] == v;
                key |= k << (8 * c);
            }
            keys_[i] = key;
        }
    }
    return true;
}

}  // namespace voxel
