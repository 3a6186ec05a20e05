/*
 * Turns a time step into the events crossed and the local poses reached, without touching any
 * scene object. play() resets one clock shared by the tracks; advance() moves it, maps it into the
 * clip seconds of each track the step overlaps, and fills frame_, whose buffers are reused from
 * call to call. Slots in frame_.poses line up with part_paths(), so set_cutscene() resizes them
 * with the asset.
 */
#include "platform/animation/cutscene_player.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/event_crossing.h"

namespace pf::anim {

namespace {
const std::vector<std::string> kNoParts;
}

CutscenePlayer::CutscenePlayer(std::shared_ptr<const Cutscene> cutscene) {
    set_cutscene(std::move(cutscene));
}

// stop() has to come after the assignment, because it sizes track_started_ from the new asset's
// track count. Null is allowed and leaves no parts.
void CutscenePlayer::set_cutscene(std::shared_ptr<const Cutscene> cutscene) {
    cutscene_ = std::move(cutscene);
    stop();
    frame_.poses.assign(part_paths().size(), LocalPose{});
}

void CutscenePlayer::play() {
    if (playing_ || !cutscene_) return;
    playing_ = true;
    time_ = 0;
    track_started_.assign(cutscene_->tracks.size(), 0);
}

void CutscenePlayer::stop() {
    playing_ = false;
    time_ = 0;
    track_started_.assign(cutscene_ ? cutscene_->tracks.size() : 0, 0);
}

const std::vector<std::string>& CutscenePlayer::part_paths() const {
    return cutscene_ ? cutscene_->part_paths : kNoParts;
}

const CutsceneFrame& CutscenePlayer::advance(float dt) {
    frame_.events.clear();
    frame_.ended = false;
    std::fill(frame_.poses.begin(), frame_.poses.end(), LocalPose{});
    if (!playing_ || !cutscene_) return frame_;

    const double step = std::isfinite(dt) && dt > 0 ? dt : 0.0;
    const double prev = time_;
    const double now = std::min(prev + step, static_cast<double>(cutscene_->duration));
    time_ = now;

    for (std::size_t i = 0; i < cutscene_->tracks.size(); ++i) {
        const CutsceneTrack& tr = cutscene_->tracks[i];
        const Clip& clip = *tr.clip;
        const double start = tr.start, end = tr.end();
        // Both ends are inclusive: a long step that jumps over a whole track still fires its
        // events, and a step starting exactly at the end still gives the final pose.
        if (now < start || prev > end) continue;  // not playing during this step

        // Events: the part of this step that lies inside the track, in clip seconds.
        const double w0 = std::clamp(prev, start, end), w1 = std::clamp(now, start, end);
        const double c0 = (w0 - start) * tr.speed, c1 = (w1 - start) * tr.speed;
        // A step that only touches the start has c1 == c0, so the track stays unstarted and an
        // event at clip time 0 fires on the next step that moves on.
        if (c1 > c0) {
            cross_events(clip, c0, c1, !track_started_[i], [&](const ClipEvent& e, double when) {
                FiredEvent f;
                f.operation = e.operation;
                f.argument = e.argument;
                f.clip = clip.name;
                f.clip_time = e.time;
                // Back from clip seconds to an offset into this step: with start 2, speed 2 and
                // prev 2.4, an event at clip time 1 lies at 2.5 and gets 0.1.
                f.at = static_cast<float>(start + when / tr.speed - prev);
                f.layer = static_cast<int>(i);
                f.path = tr.path;
                frame_.events.push_back(std::move(f));
            });
            track_started_[i] = 1;
        }

        // Pose at the current time, held at the track's end on the step that reaches it.
        const float t = clip_sample_time(clip, c1);
        for (std::size_t k = 0; k < clip.tracks.size(); ++k) {
            const LocalPose sample = clip.sample_track(k, t);
            LocalPose& out = frame_.poses[static_cast<std::size_t>(tr.track_parts[k])];
            // A later track overrides an earlier one on the channels it animates.
            if (sample.position_weight > 0) {
                out.position = sample.position;
                out.position_weight = 1;
            }
            if (sample.rotation_weight > 0) {
                out.rotation = sample.rotation;
                out.rotation_weight = 1;
            }
            if (sample.scale_weight > 0) {
                out.scale = sample.scale;
                out.scale_weight = 1;
            }
        }
    }
    // Events were gathered track by track; a stable sort keeps track order for equal times.
    std::stable_sort(frame_.events.begin(), frame_.events.end(),
                     [](const FiredEvent& a, const FiredEvent& b) { return a.at < b.at; });

    if (now >= cutscene_->duration) {
        playing_ = false;
        frame_.ended = true;
    }
    return frame_;
}

}  // namespace pf::anim
