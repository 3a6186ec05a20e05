// Plays one cut-scene: play, stop, time, duration, and per advance the events crossed and the
// local poses of the bound parts. Shares the asset; one object, one thread (the main thread).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/cutscene.h"
#include "platform/animation/fired_event.h"
#include "platform/animation/local_pose.h"

namespace pf::anim {

// What one advance produced. `poses` runs parallel to CutscenePlayer::part_paths(); a part no
// track drives at this time has zero weights.
struct CutsceneFrame {
    std::vector<FiredEvent> events;  // in time order; `layer` is the track index
    std::vector<LocalPose> poses;
    bool ended = false;  // play reached the duration during this advance
};

class CutscenePlayer {
public:
    CutscenePlayer() = default;
    explicit CutscenePlayer(std::shared_ptr<const Cutscene> cutscene);

    void set_cutscene(std::shared_ptr<const Cutscene> cutscene);  // stops play
    const std::shared_ptr<const Cutscene>& cutscene() const { return cutscene_; }

    // Starts from the beginning; while already playing, play goes on undisturbed.
    void play();
    // Stops and rewinds to the beginning; later advances drive nothing until play().
    void stop();
    bool is_playing() const { return playing_; }
    float time() const { return static_cast<float>(time_); }
    float duration() const { return cutscene_ ? cutscene_->duration : 0.0f; }

    const std::vector<std::string>& part_paths() const;

    // Moves play on by dt seconds (negative or non-finite counts as 0). At the duration play stops
    // after reporting the final poses. The reference stays valid until the next call.
    const CutsceneFrame& advance(float dt);

private:
    std::shared_ptr<const Cutscene> cutscene_;
    bool playing_ = false;
    double time_ = 0;
    std::vector<char> track_started_;  // per track: its first event moment has passed
    CutsceneFrame frame_;
};

}  // namespace pf::anim
