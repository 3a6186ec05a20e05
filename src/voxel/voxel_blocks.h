// The cells of a voxel grid in flat index order, stored for speed and read and written as Voxel
// values: occupancy as bits (bit i of ActiveWords() is cell i, so each x row of a grid is one run
// of bits), colours as 8-bit RGBA keys, which carry every colour made of whole 255ths exactly
// (every colour the Voxel constructor makes), and the float colour of any other cell kept aside
// so that it reads back unchanged. operator[] on a mutable container gives a proxy with `active`
// and `color` members, so `blocks[i].active = true` and `blocks[i] = Voxel()` work as on a
// vector of voxels; every write keeps the bits and keys up to date. The keys are shared, copy on
// write, with copies of the blocks and with mesh snapshots (SharedKeys), so a snapshot reads them
// without copying while the grid goes on changing. Plain value owned by its grid; not
// synchronised (a copy may be read on another thread while the original is written).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <glm/vec4.hpp>
#include <iterator>
#include <memory>
#include <vector>

#include "voxel/voxel.h"

class VoxelBlocks {
public:
    class ActiveRef {
    public:
        operator bool() const { return b_->Active(i_); }
        ActiveRef& operator=(bool on) {
            b_->SetActive(i_, on);
            return *this;
        }
        ActiveRef& operator=(const ActiveRef& o) { return *this = static_cast<bool>(o); }

    private:
        friend class VoxelBlocks;
        ActiveRef(VoxelBlocks* b, std::size_t i) : b_(b), i_(i) {}
        VoxelBlocks* b_;
        std::size_t i_;
    };

    class ColorRef {
    public:
        operator glm::vec4() const { return b_->Color(i_); }
        ColorRef& operator=(const glm::vec4& c) {
            b_->SetColor(i_, c);
            return *this;
        }
        ColorRef& operator=(const ColorRef& o) { return *this = static_cast<glm::vec4>(o); }
        friend bool operator==(const ColorRef& a, const glm::vec4& b) {
            return static_cast<glm::vec4>(a) == b;
        }

    private:
        friend class VoxelBlocks;
        ColorRef(VoxelBlocks* b, std::size_t i) : b_(b), i_(i) {}
        VoxelBlocks* b_;
        std::size_t i_;
    };

    // One cell of a mutable container, read and written like a Voxel.
    class Ref {
    public:
        ActiveRef active;
        ColorRef color;

        operator Voxel() const { return active.b_->Get(active.i_); }
        Ref& operator=(const Voxel& v) {
            active.b_->Set(active.i_, v);
            return *this;
        }
        Ref& operator=(const Ref& o) { return *this = static_cast<Voxel>(o); }

    private:
        friend class VoxelBlocks;
        Ref(VoxelBlocks* b, std::size_t i) : active(b, i), color(b, i) {}
    };

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Voxel;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Voxel;
        const_iterator() = default;
        Voxel operator*() const { return b_->Get(i_); }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator t = *this;
            ++i_;
            return t;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }

    private:
        friend class VoxelBlocks;
        const_iterator(const VoxelBlocks* b, std::size_t i) : b_(b), i_(i) {}
        const VoxelBlocks* b_ = nullptr;
        std::size_t i_ = 0;
    };

    VoxelBlocks() = default;
    // `count` empty voxels.
    explicit VoxelBlocks(std::size_t count) { assign(count, Voxel()); }
    explicit VoxelBlocks(const std::vector<Voxel>& voxels);

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void assign(std::size_t count, const Voxel& v);

    Ref operator[](std::size_t i) { return Ref(this, i); }
    Voxel operator[](std::size_t i) const { return Get(i); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size_); }

    bool Active(std::size_t i) const { return (bits_[i >> 6] >> (i & 63)) & 1u; }
    glm::vec4 Color(std::size_t i) const {
        if (exact_count_ != 0 && IsExact(i)) [[unlikely]]
            return exact_[i];
        return ColorOfKey((*keys_)[i]);
    }
    Voxel Get(std::size_t i) const {
        Voxel v;
        v.color = Color(i);
        v.active = Active(i);
        return v;
    }
    void SetActive(std::size_t i, bool on) {
        const std::uint64_t bit = 1ull << (i & 63);
        std::uint64_t& word = bits_[i >> 6];
        if (on == ((word & bit) != 0)) return;
        if (on) {
            word |= bit;
            CountIn(i);
        } else {
            CountOut(i);
            word &= ~bit;
        }
    }
    void SetColor(std::size_t i, const glm::vec4& c);
    void Set(std::size_t i, const Voxel& v) {
        SetColor(i, v.color);
        SetActive(i, v.active);
    }
    // Makes cell i active with the colour of `key` (see KeyOf): the loaders' path, no floats.
    void SetActiveKey(std::size_t i, std::uint32_t key) {
        const std::uint64_t bit = 1ull << (i & 63);
        std::uint64_t& word = bits_[i >> 6];
        if (word & bit) CountOut(i);
        if (exact_count_ != 0) [[unlikely]]
            DropExact(i);
        WritableKeys()[i] = key;
        word |= bit;
        CountIn(i);
    }

    // Occupancy words (bit i of word i / 64 is cell i), followed by one zero word, so that any
    // 64 bits from a cell may be read as two words.
    const std::uint64_t* ActiveWords() const { return bits_.data(); }
    // The colour key of every cell, then kKeyPad zero keys; for a cell with IsExact() it only
    // approximates the colour.
    const std::uint32_t* Keys() const { return keys_ ? keys_->data() : nullptr; }
    // The keys as they stand, for a reader on any thread: later writes to these blocks go to a
    // copy of their own while the holder keeps this one.
    std::shared_ptr<const std::vector<std::uint32_t>> SharedKeys() const { return keys_; }
    // Zero keys after the last cell's, so that rows of keys may be read a few keys past the end.
    static constexpr std::size_t kKeyPad = 72;
    // Some cell holds a colour that keys cannot carry (not whole 255ths, or not finite).
    bool HasExactColors() const { return exact_count_ != 0; }
    bool IsExact(std::size_t i) const { return (exact_bits_[i >> 6] >> (i & 63)) & 1u; }
    // True when every active cell carries the same key colour, given in *key (a grid with no
    // active cell reads true). Counted on writes for up to two colours at a time, so a grid
    // whose active cells have once held three colours at once reads false from then on (until
    // it is assigned afresh).
    bool OneColor(std::uint32_t* key) const {
        if (overflow_ || exact_active_ != 0 || (slot_count_[0] != 0 && slot_count_[1] != 0))
            return false;
        *key = slot_count_[1] != 0 ? slot_key_[1] : slot_key_[0];
        return true;
    }

    // The key of a colour made of whole 255ths in 0-1 per channel (bit-exact: k / 255.0f):
    // r, g, b in bytes 0-2, 255 - a in byte 3, so the empty voxel's colour is key 0. False for
    // any other colour.
    static bool KeyOf(const glm::vec4& c, std::uint32_t* key);
    // The key of 0-255 channel values (alpha taken as given).
    static constexpr std::uint32_t KeyOf255(std::uint32_t r, std::uint32_t g, std::uint32_t b,
                                            std::uint32_t a = 255) {
        return (r & 255u) | (g & 255u) << 8 | (b & 255u) << 16 | ((255u - a) & 255u) << 24;
    }
    static glm::vec4 ColorOfKey(std::uint32_t key) {
        return {static_cast<float>(key & 255u) / 255.0f,
                static_cast<float>((key >> 8) & 255u) / 255.0f,
                static_cast<float>((key >> 16) & 255u) / 255.0f,
                static_cast<float>(255u - ((key >> 24) & 255u)) / 255.0f};
    }

private:
    // Cell i (active) is counted with its colour's slot, or leaves it.
    void CountIn(std::size_t i) {
        if (exact_count_ != 0 && IsExact(i)) [[unlikely]] {
            ++exact_active_;
            return;
        }
        if (overflow_) return;
        const std::uint32_t k = (*keys_)[i];
        if (slot_count_[0] != 0 && slot_key_[0] == k) {
            ++slot_count_[0];
        } else if (slot_count_[1] != 0 && slot_key_[1] == k) {
            ++slot_count_[1];
        } else if (slot_count_[0] == 0) {
            slot_key_[0] = k;
            slot_count_[0] = 1;
        } else if (slot_count_[1] == 0) {
            slot_key_[1] = k;
            slot_count_[1] = 1;
        } else {
            overflow_ = true;
        }
    }
    void CountOut(std::size_t i) {
        if (exact_count_ != 0 && IsExact(i)) [[unlikely]] {
            --exact_active_;
            return;
        }
        if (overflow_) return;
        const std::uint32_t k = (*keys_)[i];
        if (slot_count_[0] != 0 && slot_key_[0] == k)
            --slot_count_[0];
        else if (slot_count_[1] != 0 && slot_key_[1] == k)
            --slot_count_[1];
    }
    void DropExact(std::size_t i);
    // The keys, copied first while anyone else holds them. A holder on another thread that
    // has just let go read them before its release; the fence orders those reads before our
    // writes.
    std::uint32_t* WritableKeys() {
        if (keys_.use_count() > 1) [[unlikely]]
            Unshare();
        else
            std::atomic_thread_fence(std::memory_order_acquire);
        return keys_->data();
    }
    void Unshare();

    std::size_t size_ = 0;
    std::vector<std::uint64_t> bits_;
    // Never null once assigned; shared with copies and snapshots until written.
    std::shared_ptr<std::vector<std::uint32_t>> keys_;
    // Only allocated once some cell holds an exact colour.
    std::vector<std::uint64_t> exact_bits_;
    std::vector<glm::vec4> exact_;
    std::size_t exact_count_ = 0;
    // Active cells per colour key, for two keys at a time; past that only "more than two".
    std::uint32_t slot_key_[2] = {0, 0};
    std::size_t slot_count_[2] = {0, 0};
    bool overflow_ = false;
    std::size_t exact_active_ = 0;  // active cells with an exact colour
};
