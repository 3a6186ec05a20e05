// Weak, generation-checked handles to objects and components. Main thread only.
// A Ref never owns its target; once the target is destroyed it reads as empty.
#pragma once

#include <cstdint>
#include <vector>

namespace pf {

// Base of everything a Ref can point at: holds a slot in the handle registry for its lifetime.
class Tracked {
public:
    Tracked();
    virtual ~Tracked();
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    uint32_t slot_index() const { return slot_index_; }
    uint32_t slot_generation() const { return slot_gen_; }

private:
    uint32_t slot_index_;
    uint32_t slot_gen_;
};

namespace detail {
struct Slot {
    const Tracked* target = nullptr;
    uint32_t generation = 1;
};
std::vector<Slot>& slots();
inline bool slot_alive(uint32_t index, uint32_t gen) {
    auto& s = slots();
    return index < s.size() && s[index].generation == gen && s[index].target != nullptr;
}
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    template <class U>
    Ref(const Ref<U>& other) {
        reset(other.get());
    }

    T* get() const { return ptr_ && detail::slot_alive(index_, gen_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset(T* target = nullptr) {
        ptr_ = target;
        if (target) {
            const Tracked* t = target;
            index_ = t->slot_index();
            gen_ = t->slot_generation();
        } else {
            index_ = gen_ = 0;
        }
    }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }

private:
    T* ptr_ = nullptr;
    uint32_t index_ = 0;
    uint32_t gen_ = 0;
};

}  // namespace pf
