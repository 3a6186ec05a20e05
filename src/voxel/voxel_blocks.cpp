/*
 * Write side of the voxel store: bulk filling, colour changes and the copying of shared keys. A
 * colour that converts exactly to bytes lives only in its key; any other is kept as floats, with a
 * bit marking the cell and key 0 in its place. Each colour change also keeps the tallies of active
 * cells per colour in step.
 */
#include "voxel/voxel_blocks.h"

#include <algorithm>
#include <array>
#include <bit>

namespace {

// k / 255 for every byte k, the values the Voxel constructor makes.
const std::array<float, 256>& Lattice() {
    static const std::array<float, 256> t = [] {
        std::array<float, 256> a{};
        for (int k = 0; k < 256; ++k) a[k] = static_cast<float>(k) / 255.0f;
        return a;
    }();
    return t;
}

// Byte k with k / 255 bit-equal to v, or -1 (NaN, out of range, -0, between two steps).
int ByteOf(float v) {
    // Written as a negation so that NaN, which fails both comparisons, is rejected too.
    if (!(v >= 0.0f && v <= 1.0f)) return -1;
    // Rounds to the nearest step, which the bit comparison then confirms: 0.5 gives 128, but 128 /
    // 255 is about 0.50196, so the result is -1.
    const int k = static_cast<int>(v * 255.0f + 0.5f);
    return std::bit_cast<std::uint32_t>(Lattice()[k]) == std::bit_cast<std::uint32_t>(v) ? k : -1;
}

}  // namespace

bool VoxelBlocks::KeyOf(const glm::vec4& c, std::uint32_t* key) {
    const int r = ByteOf(c.r), g = ByteOf(c.g), b = ByteOf(c.b), a = ByteOf(c.a);
    // The OR is negative as soon as one channel returned -1.
    if ((r | g | b | a) < 0) return false;
    *key = KeyOf255(static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(g),
                    static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(a));
    return true;
}

VoxelBlocks::VoxelBlocks(const std::vector<Voxel>& voxels) {
    assign(voxels.size(), Voxel());
    for (std::size_t i = 0; i < voxels.size(); ++i) Set(i, voxels[i]);
}

void VoxelBlocks::assign(std::size_t count, const Voxel& v) {
    size_ = count;
    exact_bits_.clear();
    exact_.clear();
    exact_count_ = 0;
    slot_key_[0] = slot_key_[1] = 0;
    slot_count_[0] = slot_count_[1] = 0;
    overflow_ = false;
    exact_active_ = 0;
    std::uint32_t key = 0;
    const bool keyed = KeyOf(v.color, &key);
    // A buffer of its own: a snapshot or copy holding the old keys keeps them.
    auto keys = std::make_shared<std::vector<std::uint32_t>>(count + kKeyPad, 0u);
    if (keyed && key != 0)
        std::fill(keys->begin(), keys->begin() + static_cast<std::ptrdiff_t>(count), key);
    keys_ = std::move(keys);
    const std::size_t words = (count + 63) / 64;
    bits_.assign(words + 1, 0);
    if (!keyed && count) {
        exact_bits_.assign(words + 1, 0);
        exact_.assign(count, v.color);
        for (std::size_t w = 0; w < words; ++w) exact_bits_[w] = ~0ull;
        if (count % 64) exact_bits_[words - 1] = (1ull << (count % 64)) - 1;
        exact_count_ = count;
    }
    if (v.active && count) {
        for (std::size_t w = 0; w < words; ++w) bits_[w] = ~0ull;
        // Bits past the last cell must stay zero: 70 cells use two words, the second holding only
        // its low 6 bits.
        if (count % 64) bits_[words - 1] = (1ull << (count % 64)) - 1;
        if (keyed) {
            slot_key_[0] = key;
            slot_count_[0] = count;
        } else {
            exact_active_ = count;
        }
    }
}

void VoxelBlocks::Unshare() {
    keys_ = std::make_shared<std::vector<std::uint32_t>>(*keys_);
}

void VoxelBlocks::DropExact(std::size_t i) {
    if (!IsExact(i)) return;
    exact_bits_[i >> 6] &= ~(1ull << (i & 63));
    --exact_count_;
}

void VoxelBlocks::SetColor(std::size_t i, const glm::vec4& c) {
    const bool active = Active(i);
    // CountOut finds the tally through the cell's present key and exact mark, so it must run
    // before either changes; CountIn follows once both are new.
    if (active) CountOut(i);
    std::uint32_t key = 0;
    if (KeyOf(c, &key)) {
        // Without clearing the mark, Color would go on returning the old floats instead of the new
        // key's colour.
        if (exact_count_ != 0) DropExact(i);
        WritableKeys()[i] = key;
    } else {
        if (exact_bits_.empty()) {
            exact_bits_.assign(bits_.size(), 0);
            exact_.resize(size_);
        }
        if (!IsExact(i)) {
            exact_bits_[i >> 6] |= 1ull << (i & 63);
            ++exact_count_;
        }
        exact_[i] = c;
        WritableKeys()[i] = 0;
    }
    if (active) CountIn(i);
}
