// An animation event that fired during one advance: the operation to call by name, its argument,
// and where it came from. Plain value type.
#pragma once

#include <string>

#include "platform/animation/clip.h"

namespace pf::anim {

struct FiredEvent {
    std::string operation;
    EventArgument argument;
    std::string clip;     // the clip holding the event
    float clip_time = 0;  // the event's time in its clip, seconds
    float at = 0;         // seconds into the advance at which play crossed it (orders events)
    int layer = 0;        // animator: the layer; cut-scene: the track index
    std::string state;    // animator: the state playing the clip (empty in cut-scenes)
    std::string path;     // cut-scene: the part the track drives (empty in animators)
};

}  // namespace pf::anim
