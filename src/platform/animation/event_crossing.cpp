/*
 * Works out which clip events lie between two unwrapped clip times, and which clip time to sample
 * for a pose. For a non-looping clip the span is clamped to the clip; for a looping one the event
 * list is replayed for each loop number k, shifted by k * length. Events are visited in stored
 * order, or its reverse when playing backwards, so clip.events must be sorted by time for them to
 * come out in play order.
 */
#include "platform/animation/event_crossing.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"

namespace pf::anim {

namespace {

void warn_cut(const Clip& clip) {
    pf::log_warning("Animation clip \"" + clip.name + "\": more than " +
                    std::to_string(kMaxEventsPerMove) +
                    " events crossed in one step; the rest of this step's events are dropped");
}

}  // namespace

std::size_t cross_events(const Clip& clip, double from, double to, bool include_start,
                         const std::function<void(const ClipEvent&, double when)>& emit) {
    if (clip.events.empty() || from == to || !std::isfinite(from) || !std::isfinite(to)) return 0;
    const auto& events = clip.events;
    std::size_t count = 0;
    const bool forward = to > from;

    // False means the cap was already reached and `e` was not emitted. The loops over k test count
    // as well, because break leaves only the inner loop.
    auto report = [&](const ClipEvent& e, double when) {
        if (count >= kMaxEventsPerMove) return false;
        emit(e, when);
        ++count;
        if (count == kMaxEventsPerMove) warn_cut(clip);
        return true;
    };

    if (!clip.loops()) {
        const double len = clip.length;
        if (forward) {
            const double a = std::clamp(from, 0.0, len), b = std::clamp(to, 0.0, len);
            for (const ClipEvent& e : events) {
                const double t = e.time;
                if ((t > a || (include_start && t == a)) && t <= b && !report(e, t)) break;
            }
        } else {
            const double a = std::clamp(to, 0.0, len), b = std::clamp(from, 0.0, len);
            for (auto it = events.rbegin(); it != events.rend(); ++it) {
                const double t = it->time;
                if (t >= a && (t < b || (include_start && t == b)) && !report(*it, t)) break;
            }
        }
        return count;
    }

    const double len = clip.length;
    if (forward) {
        // With length 2, a move from 1.5 to 4.5 has k_from 0 and k_last 2, so an event at 0.5 is
        // reported at 2.5 and 4.5.
        const double k_from = std::floor(from / len);
        const double k_last = std::floor(to / len);
        // From the loop before: its events at `len` lie on the loop point.
        for (double k = k_from - 1; k <= k_last && count < kMaxEventsPerMove; k += 1) {
            for (const ClipEvent& e : events) {
                const double t = k * len + e.time;
                // At the start moment only events of the loop play starts in count: entering at a
                // loop point fires the clip's start events, not the end of the loop before.
                const bool at_start = include_start && t == from && k == k_from;
                if ((t > from || at_start) && t <= to && !report(e, t)) break;
            }
        }
    } else {
        const double k_from = std::floor(from / len);
        // One loop further back, since an event at that loop's end falls on `to` when `to` is a
        // loop point: with length 2, going from 4 to 2, loop 0's event at time 2 is met at 2.
        const double k_last = std::floor(to / len) - 1;
        // Playing backwards from a loop point starts at the end of the loop before.
        const double k_start = from == k_from * len ? k_from - 1 : k_from;
        for (double k = k_from; k >= k_last && count < kMaxEventsPerMove; k -= 1) {
            for (auto it = events.rbegin(); it != events.rend(); ++it) {
                const double t = k * len + it->time;
                const bool at_start = include_start && t == from && k == k_start;
                if (t >= to && (t < from || at_start) && !report(*it, t)) break;
            }
        }
    }
    return count;
}

float clip_sample_time(const Clip& clip, double time) {
    if (clip.loops()) {
        // fmod keeps the sign of `time`, so a negative result is lifted by one length: with length
        // 2, -0.5 samples 1.5, and exactly 2 samples 0. The length must not be zero here.
        double w = std::fmod(time, static_cast<double>(clip.length));
        if (w < 0) w += clip.length;
        return static_cast<float>(w);
    }
    return static_cast<float>(std::clamp(time, 0.0, static_cast<double>(clip.length)));
}

}  // namespace pf::anim
