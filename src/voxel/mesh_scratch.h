// Growable scratch array that keeps its storage between uses, so repeated mesh builds of one
// builder neither allocate nor touch fresh pages once the largest model has been seen. Contents
// are left uninitialised. Owned by one builder; not synchronised.
#pragma once

#include <cstddef>
#include <memory>

namespace voxel {

template <class T>
class ScratchArray {
public:
    // Storage for at least n elements (old contents are not kept when it grows).
    T* Ensure(std::size_t n) {
        if (n > capacity_) {
            data_.reset();
            data_ = std::make_unique_for_overwrite<T[]>(n);
            capacity_ = n;
        }
        return data_.get();
    }
    T* data() { return data_.get(); }
    const T* data() const { return data_.get(); }
    std::size_t capacity() const { return capacity_; }
    void Release() {
        data_.reset();
        capacity_ = 0;
    }

private:
    std::unique_ptr<T[]> data_;
    std::size_t capacity_ = 0;
};

}  // namespace voxel
