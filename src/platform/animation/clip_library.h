// Loaded clips by name, shared by the controllers and cut-scenes that name them.
// Owns the clips through shared_ptr<const Clip>; fill it on the main thread before lookups.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/animation/clip.h"

namespace pf::anim {

// How readers of controllers and cut-scenes find a clip by its name; null when there is none.
using ClipLookup = std::function<std::shared_ptr<const Clip>(std::string_view name)>;

class ClipLibrary {
public:
    // Adds or replaces the clip under its own name.
    void add(std::shared_ptr<const Clip> clip);
    void add(Clip clip) { add(std::make_shared<const Clip>(std::move(clip))); }
    std::shared_ptr<const Clip> find(std::string_view name) const;
    std::size_t size() const { return clips_.size(); }
    // A lookup reading this library (which must outlive it).
    ClipLookup lookup() const {
        return [this](std::string_view name) { return find(name); };
    }

private:
    std::map<std::string, std::shared_ptr<const Clip>, std::less<>> clips_;
};

}  // namespace pf::anim
