// Finds the clip events crossed when play moves between two clip times, once per crossing and in
// the order play meets them (looping clips: once per loop). Pure functions; any thread.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/animation/clip.h"

namespace pf::anim {

// Most events one clip may report in one move; a runaway time step is cut off here (with a
// warning).
inline constexpr std::size_t kMaxEventsPerMove = 4096;

// Play moves from `from` to `to` (unwrapped clip seconds; `to` < `from` plays backwards). Events
// strictly after `from` up to and including `to` are reported; with `include_start` an event
// exactly at `from` is reported too (a state or track that was just entered). Nothing is reported
// when `from` == `to`. `emit` receives the event and the unwrapped time at which it was crossed.
// Returns the number reported.
std::size_t cross_events(const Clip& clip, double from, double to, bool include_start,
                         const std::function<void(const ClipEvent&, double when)>& emit);

// The clip time to sample for an unwrapped time: wrapped for looping clips, clamped otherwise.
float clip_sample_time(const Clip& clip, double time);

}  // namespace pf::anim
