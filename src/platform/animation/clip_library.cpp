/*
 * Keeps shared clips in a map under their own names.
 */
#include "platform/animation/clip_library.h"

namespace pf::anim {

void ClipLibrary::add(std::shared_ptr<const Clip> clip) {
    // A null clip is ignored, as it has no name to store it under.
    if (!clip) return;
    std::string name = clip->name;
    clips_[std::move(name)] = std::move(clip);
}

std::shared_ptr<const Clip> ClipLibrary::find(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

}  // namespace pf::anim
