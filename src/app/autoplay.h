// An input source that plays the path-drawing levels like a person, through the pointer only:
// it taps the level map's play button and the start screen, waits through a boss level's
// opening scene and cut-scenes, draws a path from the hero towards
// the nearest living enemy (around obstacles, using the physics scene), releases, waits for the
// run to end and repeats, draws to the open exit, and presses the win or fail screen's button
// (on the win screen it takes one new-execution or new-skin offer and skips the next, in turn,
// takes the reward multiplier on every third level and collects the reward); on the level map
// it visits the skin shop to take and wear the newest skin its level allows.
// It notes each level's outcome. Pixels on screen, metres in the world, game seconds. Main
// thread only; reads the world at the start of each frame, so runs repeat to the bit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/input_source.h"

namespace pf {
class Engine;
class World;
}  // namespace pf

struct AutoplayLevelResult {
    int level = 0;     // the overall level number shown to the player
    std::string type;  // "EXECUTE", ...
    bool won = false;
    double seconds = 0;  // game seconds from the scene load to the outcome
    int coins = 0;       // coins paid during the level and by its reward
};

class FinalRewardManager;

class Autoplay : public pf::InputSource {
public:
    // Layers the planner treats as walls (obstacles are authored on layer 10).
    static constexpr uint32_t kObstacleMask = 1u << 10;

    explicit Autoplay(pf::Engine& engine) : engine_(engine) {}
    void poll(int64_t frame, std::vector<pf::PointerEvent>& out) override;

    const std::vector<AutoplayLevelResult>& results() const { return results_; }
    // Scene loads seen since the start (each level is one load of the main scene).
    int scene_loads() const { return loads_seen_; }
    // Coins spent between levels (the shops on the level map), apart from the levels' lines.
    int coins_spent() const { return coins_spent_; }

    // A path from `from` to `to` on the floor that keeps clear of walls, checked along the way
    // the runner follows it (he turns for the next waypoint within `reach` metres of one, so
    // he cuts corners); `attempt` varies the detours tried first. At least one point (`to`).
    static std::vector<glm::vec3> plan_path(glm::vec3 from, glm::vec3 to, int attempt,
                                            float reach = 0.7f);
    static std::string line_of(const AutoplayLevelResult& r);
    // What the autoplayer is doing and waiting on now, in one line (for a level that does not
    // end): its phase, the game state, the runner's flags.
    std::string stuck_report() const;

private:
    enum class Phase { Idle, Drawing, Released, Tapping };
    void track_level();
    FinalRewardManager* active_reward_panel() const;
    void check_map();
    bool tap_button(std::vector<pf::PointerEvent>& out, int state);
    void play(std::vector<pf::PointerEvent>& out);
    void poll_events(int64_t frame, std::vector<pf::PointerEvent>& out);
    // First-person shootouts: drags the view onto an enemy's head and lifts to fire; true while
    // a shootout is in play (autoplay_shootout.cpp).
    bool play_shootout(std::vector<pf::PointerEvent>& out);
    // The weapon-choice screen of a villain shootout: after a look, taps the wrong choice once
    // (the villain answers), then the right one (autoplay_shootout.cpp).
    void play_shootout_choice(std::vector<pf::PointerEvent>& out);
    // Hostages (autoplay_hostages.cpp): the nearest one waiting for the runner, if any; and
    // whether the shot ray from `eye` along `forward` would meet a hostage.
    static bool nearest_waiting_hostage(pf::World& w, glm::vec3 from, glm::vec3& goal);
    static bool view_on_hostage(glm::vec3 eye, glm::vec3 forward);
    // Combo levels: the path goes on past the other living combo enemies, nearest first.
    static void extend_combo_run(pf::World& w, std::vector<glm::vec3>& corners);

    pf::Engine& engine_;
    Phase phase_ = Phase::Idle;
    int loads_seen_ = 0;
    double level_start_ = 0;
    bool result_noted_ = false;
    int settle_ = 0;                 // frames the hero has been ready
    int screen_wait_ = 0;            // frames spent on the current screen
    std::vector<glm::vec3> stroke_;  // world points of the path being drawn
    size_t stroke_next_ = 0;
    glm::vec2 last_pos_{0};
    glm::vec3 last_start_{0};
    int same_start_ = 0;  // runs that began where the last one began (stuck detection)
    int attempts_ = 0;
    int offers_seen_ = 0;  // new-execution offers answered (taken, then skipped, in turn)
    bool shop_visited_ = false;  // the skin shop was visited on this level's map
    bool gun_shop_visited_ = false;  // the gun shop was visited on this level's map
    std::vector<AutoplayLevelResult> results_;
    int loads_at_start_ = -1;
    int coins_at_start_ = 0;  // the balance when the level's start screen showed
    bool level_started_ = false;  // the start screen of this scene's level has shown
    int coins_spent_ = 0;
    bool pending_ = false;    // a won level waits for its reward to be collected
    AutoplayLevelResult pending_result_;
    int maps_seen_ = 0;  // level maps looked over before pressing play
    bool fps_down_ = false;  // the finger is on the screen in a shootout
    glm::vec2 fps_pos_{0};
    int choice_taps_ = 0;  // buttons tapped on the current choice screen
};
