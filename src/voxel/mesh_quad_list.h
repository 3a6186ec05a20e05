// Growable list of packed quads that keeps its storage between builds; appending is a store and
// a compare in the common case. Owned by one build chunk; not synchronised.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "voxel/mesh_packed_quad.h"

namespace voxel {

// Aligned to a cache line: lists of neighbouring chunks are filled by different threads.
class alignas(64) QuadList {
public:
    QuadList() = default;
    QuadList(QuadList&& other) noexcept { swap(other); }
    QuadList& operator=(QuadList&& other) noexcept {
        if (this != &other) {
            Release();
            swap(other);
        }
        return *this;
    }
    QuadList(const QuadList&) = delete;
    QuadList& operator=(const QuadList&) = delete;

    std::size_t size() const { return size_; }
    const PackedQuad* begin() const { return data_.get(); }
    const PackedQuad* end() const { return data_.get() + size_; }
    void clear() { size_ = 0; }
    // Room for n quads, keeping the contents (may throw std::bad_alloc).
    void reserve(std::size_t n) {
        if (n <= capacity_) return;
        auto grown = std::make_unique_for_overwrite<PackedQuad[]>(n);
        if (size_) std::memcpy(grown.get(), data_.get(), size_ * sizeof(PackedQuad));
        data_ = std::move(grown);
        capacity_ = n;
    }
    void push_back(const PackedQuad& q) {
        Add(q.i, q.j, q.width, q.height, q.color, q.plane, q.axis, q.normal);
    }
    // Appends a quad field by field, straight into its slot.
    void Add(int i, int j, int width, int height, std::uint32_t color, int plane, int axis,
             int normal) {
        if (size_ == capacity_) [[unlikely]]
            reserve(std::max<std::size_t>(64, 2 * capacity_));
        PackedQuad& q = data_[size_++];
        q.i = i;
        q.j = j;
        q.width = width;
        q.height = height;
        q.color = color;
        q.plane = plane;
        q.axis = axis;
        q.normal = normal;
    }
    void Release() {
        data_.reset();
        size_ = capacity_ = 0;
    }

private:
    void swap(QuadList& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

    std::unique_ptr<PackedQuad[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace voxel
