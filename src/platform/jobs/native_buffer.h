// A zero-initialised heap array owned by whoever holds it (move-only). Not synchronised: a job
// writes it while it runs, the main thread reads it only after completing that job's handle.
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <span>

namespace pf::jobs {

// How long a buffer is expected to live. Every kind comes from the same heap; the kind is kept
// so owners can report and check what they allocated.
enum class Allocator { Temp, TempJob, Persistent };

template <class T>
class NativeBuffer {
public:
    NativeBuffer() = default;
    explicit NativeBuffer(std::size_t size, Allocator allocator = Allocator::Persistent)
        : data_(size ? new T[size]() : nullptr),
          size_(size),
          allocator_(allocator),
          created_(true) {}

    NativeBuffer(NativeBuffer&& other) noexcept { swap(other); }
    NativeBuffer& operator=(NativeBuffer&& other) noexcept {
        if (this != &other) {
            dispose();
            swap(other);
        }
        return *this;
    }
    NativeBuffer(const NativeBuffer&) = delete;
    NativeBuffer& operator=(const NativeBuffer&) = delete;
    ~NativeBuffer() = default;

    // Frees the array; the buffer then reads as not created with size 0. Safe to call twice.
    void dispose() {
        data_.reset();
        size_ = 0;
        created_ = false;
    }
    bool is_created() const { return created_; }

    std::size_t size() const { return size_; }
    T* data() { return data_.get(); }
    const T* data() const { return data_.get(); }
    Allocator allocator() const { return allocator_; }

    T& operator[](std::size_t i) {
        assert(i < size_);
        return data_[i];
    }
    const T& operator[](std::size_t i) const {
        assert(i < size_);
        return data_[i];
    }

    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    std::span<T> span() { return {data(), size_}; }
    std::span<const T> span() const { return {data(), size_}; }

private:
    void swap(NativeBuffer& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(allocator_, other.allocator_);
        std::swap(created_, other.created_);
    }

    std::unique_ptr<T[]> data_;
    std::size_t size_ = 0;
    Allocator allocator_ = Allocator::Persistent;
    bool created_ = false;
};

}  // namespace pf::jobs
