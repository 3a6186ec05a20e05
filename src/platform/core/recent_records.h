// The most recent records of a recording backend, oldest first, in a ring of fixed capacity, plus
// the count of every record ever added; a long run keeps flat memory. Value type; not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace pf {

template <class T>
class RecentRecords {
public:
    static constexpr std::size_t kDefaultCapacity = 1024;

    explicit RecentRecords(std::size_t capacity = kDefaultCapacity)
        : capacity_(capacity ? capacity : 1) {}

    // Adds a record; the oldest one is dropped when the ring is full.
    void push_back(T record) {
        if (ring_.size() < capacity_) {
            ring_.push_back(std::move(record));
        } else {
            ring_[head_] = std::move(record);
            head_ = (head_ + 1) % capacity_;
        }
        ++total_;
    }
    // Forgets the kept records; the total stays.
    void clear() {
        ring_.clear();
        head_ = 0;
    }

    std::size_t size() const { return ring_.size(); }
    bool empty() const { return ring_.empty(); }
    std::size_t capacity() const { return capacity_; }
    // Every record ever added, kept or dropped.
    std::uint64_t total() const { return total_; }
    std::uint64_t dropped() const { return total_ - ring_.size(); }

    // The i-th kept record, 0 the oldest.
    const T& operator[](std::size_t i) const { return ring_[(head_ + i) % ring_.size()]; }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[ring_.size() - 1]; }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;
        const_iterator() = default;
        const_iterator(const RecentRecords* r, std::size_t i) : r_(r), i_(i) {}
        reference operator*() const { return (*r_)[i_]; }
        pointer operator->() const { return &(*r_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++i_;
            return old;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }
        bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

    private:
        const RecentRecords* r_ = nullptr;
        std::size_t i_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, ring_.size()}; }

private:
    std::vector<T> ring_;
    std::size_t head_ = 0;  // index of the oldest record once the ring is full
    std::size_t capacity_;
    std::uint64_t total_ = 0;
};

}  // namespace pf
