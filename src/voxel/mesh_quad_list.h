// Growable lists of quad records that keep their storage between builds; appending is a store
// and a compare in the common case. Owned by one build chunk; not synchronised.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

#include "voxel/mesh_packed_quad.h"

namespace voxel {

// Aligned to a cache line: lists of neighbouring chunks are filled by different threads.
template <class T>
class alignas(64) RecordList {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    RecordList() = default;
    RecordList(RecordList&& other) noexcept { swap(other); }
    RecordList& operator=(RecordList&& other) noexcept {
        if (this != &other) {
            Release();
            swap(other);
        }
        return *this;
    }
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;

    std::size_t size() const { return size_; }
    const T* begin() const { return data_.get(); }
    const T* end() const { return data_.get() + size_; }
    void clear() { size_ = 0; }
    // Room for n records, keeping the contents (may throw std::bad_alloc).
    void reserve(std::size_t n) {
        if (n <= capacity_) return;
        auto grown = std::make_unique_for_overwrite<T[]>(n);
        if (size_) std::memcpy(grown.get(), data_.get(), size_ * sizeof(T));
        data_ = std::move(grown);
        capacity_ = n;
    }
    void push_back(const T& q) {
        if (size_ == capacity_) [[unlikely]]
            reserve(std::max<std::size_t>(64, 2 * capacity_));
        data_[size_++] = q;
    }
    void Release() {
        data_.reset();
        size_ = capacity_ = 0;
    }

private:
    void swap(RecordList& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

    std::unique_ptr<T[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

using QuadList = RecordList<PackedQuad>;

}  // namespace voxel
