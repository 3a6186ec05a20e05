#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/autoplay_guns.h"
#include "app/autoplay_skins.h"
#include "camera/camera_controller.h"
#include "enemies/combo_enemy.h"
#include "enemies/enemy.h"
#include "enemies/execution_boss.h"
#include "enemies/final_combo_enemy.h"
#include "flow/final_reward_manager.h"
#include "flow/game_manager.h"
#include "flow/level_icon.h"
#include "flow/loading_screen_manager.h"
#include "framework/currency_manager.h"
#include "framework/level_manager.h"
#include "framework/state_manager.h"
#include "level_objects/end_trigger.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/graphics/camera_component.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "player/player.h"
#include "player/special_execution_trigger.h"

using Tarsel::State;

namespace {

constexpr float kRunnerRadius = 0.35f;  // the hero's capsule
constexpr float kCastHeight = 0.6f;
constexpr float kStrokeStep = 0.45f;  // metres of path between two pointer moves
constexpr int kSettleFrames = 20;     // the camera eases into the drawing view meanwhile

const char* type_name(LevelType t) {
    switch (t) {
        case LevelType::EXECUTE:
            return "EXECUTE";
        case LevelType::COMBO:
            return "COMBO";
        case LevelType::BOSS:
            return "BOSS";
        case LevelType::SNIPER:
            return "SNIPER";
        case LevelType::HOSTAGE:
            return "HOSTAGE";
    }
    return "?";
}

// Whether the runner could stand here without touching a wall (a little room to spare).
bool open_spot(glm::vec3 at) {
    at.y = kCastHeight;
    return pf::Physics::overlap_sphere(at, kRunnerRadius + 0.03f, Autoplay::kObstacleMask,
                                       pf::physics::QueryTriggers::Ignore)
        .empty();
}

// The interface rectangle of a button, when a pointer there would reach it.
bool button_point(pf::ui::Button& b, glm::vec2& out) {
    if (!b.interactable || !b.is_active_and_enabled()) return false;
    auto* rect = b.object().get_component<pf::ui::RectTransform>();
    if (!rect) return false;
    const pf::ui::ScreenRect r = rect->screen_rect();
    if (r.size.x <= 0 || r.size.y <= 0) return false;
    out = r.center();
    if (auto* ui = pf::ui::UiSystem::current()) {
        pf::ui::Graphic* g = ui->hit_test(out);
        if (!g || !g->object().transform().is_child_of(&b.object().transform())) return false;
    }
    return true;
}

bool name_has(const pf::Object& o, const char* word) {
    std::string n = o.name();
    std::string w = word;
    std::transform(n.begin(), n.end(), n.begin(), ::tolower);
    std::transform(w.begin(), w.end(), w.begin(), ::tolower);
    return n.find(w) != std::string::npos;
}

}  // namespace

std::string Autoplay::line_of(const AutoplayLevelResult& r) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "level %d %s %s %.2f s coins %d", r.level, r.type.c_str(),
                  r.won ? "won" : "failed", r.seconds, r.coins);
    return buf;
}

namespace {

// The stroke the autoplayer draws along corner points: a point every kStrokeStep metres.
std::vector<glm::vec3> stroke_points(glm::vec3 from, const std::vector<glm::vec3>& corners) {
    std::vector<glm::vec3> out;
    glm::vec3 at = from;
    for (glm::vec3 c : corners) {
        c.y = from.y;
        const float l = glm::distance(at, c);
        const int n = std::max(1, int(std::ceil(l / kStrokeStep)));
        for (int i = 1; i <= n; ++i) out.push_back(at + (c - at) * (float(i) / float(n)));
        at = c;
    }
    return out;
}

// Whether the runner, following the stroke as he does (heading straight for a waypoint until
// within `reach` of it, then for the next), keeps clear of walls all the way.
bool run_is_clear(glm::vec3 from, const std::vector<glm::vec3>& points, float reach) {
    constexpr float kStep = 0.05f;
    glm::vec3 at = from;
    size_t next = 0;
    auto advance = [&] {
        while (next < points.size() && glm::distance(at, points[next]) < reach) ++next;
    };
    advance();
    for (int guard = 0; next < points.size() && guard < 20000; ++guard) {
        glm::vec3 d = points[next] - at;
        d.y = 0;
        const float len = glm::length(d);
        if (len < 1e-4f) {
            ++next;
            continue;
        }
        const glm::vec3 dir = d / len;
        // Straight on until the waypoint is in reach.
        while (glm::distance(at, points[next]) >= reach) {
            at += dir * kStep;
            if (!open_spot(at)) return false;
        }
        advance();
    }
    return true;
}

}  // namespace

std::vector<glm::vec3> Autoplay::plan_path(glm::vec3 from, glm::vec3 to, int attempt, float reach) {
    to.y = from.y;
    auto runs = [&](const std::vector<glm::vec3>& corners) {
        return run_is_clear(from, stroke_points(from, corners), reach);
    };
    if (runs({to})) return {to};
    glm::vec3 d = to - from;
    d.y = 0;
    const float len = glm::length(d);
    if (len < 1e-4f) return {to};
    const glm::vec3 dir = d / len;
    const glm::vec3 side(dir.z, 0, -dir.x);
    const float offsets[] = {1.5f, 2.5f, 3.5f, 5.0f, 7.0f};
    // Later attempts try the other side first, so a detour that failed is not repeated.
    const float first = (attempt % 2 == 0) ? 1.0f : -1.0f;
    std::vector<glm::vec3> best;
    float bestLen = 1e30f;
    for (float along : {0.5f, 0.3f, 0.7f, 0.1f})
        for (float o : offsets)
            for (float s : {first, -first}) {
                const glm::vec3 mid = from + d * along + side * (o * s);
                const float l = glm::distance(from, mid) + glm::distance(mid, to);
                if (l >= bestLen - 1e-3f || !runs({mid, to})) continue;
                bestLen = l, best = {mid, to};
            }
    if (!best.empty()) return best;
    // Two corners: out sideways (or back first), along, and back in.
    for (float back : {0.0f, 1.5f})
        for (float o : offsets)
            for (float s : {first, -first}) {
                const glm::vec3 a = from - dir * back + side * (o * s), b = to + side * (o * s);
                if (runs({a, b, to})) return {a, b, to};
            }
    return {to};  // nothing clear: walk straight and let the stumble teach the next attempt
}

void Autoplay::track_level() {
    const int loads = engine_.scenes().loads_completed();
    if (loads != loads_seen_) {
        loads_seen_ = loads;
        level_start_ = pf::Time::time();
        result_noted_ = false;
        phase_ = Phase::Idle;
        stroke_.clear();
        settle_ = screen_wait_ = same_start_ = attempts_ = 0;
        shop_visited_ = gun_shop_visited_ = false;
    }
    GameManager* gm = GameManager::instance;
    const State s = Tarsel::StateManager::currentState;
    if (loads != loads_at_start_) {
        if (pending_) {  // left without collecting: the line still says what was paid
            pending_result_.coins = Tarsel::CurrencyManager::Coins() - coins_at_start_;
            results_.push_back(pending_result_);
        }
        loads_at_start_ = loads;
        coins_at_start_ = Tarsel::CurrencyManager::Coins();
        level_started_ = false;
        pending_ = false;
    }
    // What the shops on the level map took is not the level's: its line counts from the start
    // screen on.
    if (!level_started_ && (s == State::PreGame || s == State::Game)) {
        level_started_ = true;
        coins_spent_ += coins_at_start_ - Tarsel::CurrencyManager::Coins();
        coins_at_start_ = Tarsel::CurrencyManager::Coins();
    }
    if (pending_) {
        // A won level's line waits for its reward to be collected, so it reports the coins paid.
        const FinalRewardManager* reward = active_reward_panel();
        if (!reward || !reward->Collected()) return;
        pending_result_.coins = Tarsel::CurrencyManager::Coins() - coins_at_start_;
        results_.push_back(pending_result_);
        pending_ = false;
        return;
    }
    if (!gm || result_noted_ || !gm->Finished || (s != State::EndGame && s != State::Revive))
        return;
    result_noted_ = true;
    AutoplayLevelResult r;
    r.level = Tarsel::LevelManager::OverallLevel();
    r.type = type_name(gm->LevelType);
    r.won = gm->LevelWon;
    r.seconds = pf::Time::time() - level_start_;
    r.coins = Tarsel::CurrencyManager::Coins() - coins_at_start_;
    if (r.won && s == State::EndGame) {
        pending_result_ = r;
        pending_ = true;
        return;
    }
    results_.push_back(r);
}

void Autoplay::check_map() {
    // The map must mark the level about to be played, on the page that holds it.
    const int level = Tarsel::LevelManager::OverallLevel();
    int marked = 0;
    for (LevelIcon* icon : engine_.world().find_objects_of_type<LevelIcon>())
        if (pf::Object* c = icon->current.get(); c && c->active_self()) marked = icon->Level();
    if (marked != level)
        pf::log_warning("autoplay: the level map marks level " + std::to_string(marked) +
                        " as current, but level " + std::to_string(level) + " is next");
    ++maps_seen_;
}

FinalRewardManager* Autoplay::active_reward_panel() const {
    for (FinalRewardManager* m : engine_.world().find_objects_of_type<FinalRewardManager>())
        if (m->is_active_and_enabled()) return m;
    return nullptr;
}

bool Autoplay::tap_button(std::vector<pf::PointerEvent>& out, int state) {
    const State s = State(state);
    // The loading screen covers everything until it has faded.
    for (LoadingScreenManager* l : engine_.world().find_objects_of_type<LoadingScreenManager>())
        if (l->Showing()) return false;
    // Wait a moment on each screen, as a person reads it.
    if (++screen_wait_ < 30) return false;
    if (s == State::LevelMap && screen_wait_ == 30) check_map();
    // The win screen's new-execution offer: taken the first time, skipped the next, and so on,
    // so both ways on from the showcase are played.
    const char* offer = offers_seen_ % 2 == 0 ? "take" : "skip";
    // On the level map, once per level, a visit to the skin shop when a newer skin may be worn.
    const bool to_shop = s == State::LevelMap && !shop_visited_ && AutoplayWantedSkin() >= 0;
    // Then, once per level, the gun shop when a better gun or a scope is within its means.
    const bool to_guns =
        s == State::LevelMap && !to_shop && !gun_shop_visited_ && AutoplayWantsGunShop();
    const char* prefer = s == State::LevelMap   ? (to_shop ? "skins" : to_guns ? "guns" : "play")
                         : s == State::SkinShop ? "close"
                         : s == State::GunShop  ? "close"
                         : s == State::Revive   ? "retry"
                         : s == State::EndGame  ? offer
                                                : "start";
    const char* then = s == State::EndGame ? "next" : s == State::LevelMap ? "play" : prefer;
    // The reward panel: the multiplier offer is taken on every third level it is offered on,
    // then the reward is collected (only its own buttons are pressed there).
    const FinalRewardManager* reward = s == State::EndGame ? active_reward_panel() : nullptr;
    if (reward) {
        const bool multiply =
            !reward->Multiplied() && Tarsel::LevelManager::OverallLevel() % 3 == 0;
        prefer = then = multiply ? "multiplier" : "collect";
    }
    glm::vec2 at(0), second(0), fallback(0);
    bool found = false, found_then = false, any = false;
    if (s == State::SkinShop)
        if (pf::ui::Button* step = AutoplaySkinShopStep()) found = button_point(*step, at);
    if (s == State::GunShop)
        if (pf::ui::Button* step = AutoplayGunShopStep()) found = button_point(*step, at);
    for (pf::ui::Button* b : engine_.world().find_objects_of_type<pf::ui::Button>()) {
        glm::vec2 p;
        if (!button_point(*b, p)) continue;
        if (!any) fallback = p, any = true;
        if (!found && name_has(b->object(), prefer)) at = p, found = true;
        if (!found_then && name_has(b->object(), then)) second = p, found_then = true;
    }
    if (reward && !found) return false;  // its button has not appeared yet
    if (found && s == State::EndGame && !reward) ++offers_seen_;
    if (found && to_shop) shop_visited_ = true;
    if (found && to_guns) gun_shop_visited_ = true;
    if (!found && found_then) at = second, found = true;
    if (!found && !any) {
        // No reachable button: tap the middle of the screen (the start screen covers it).
        if (s != State::PreGame) return false;
        fallback = {pf::Input::screen_width() * 0.5f, pf::Input::screen_height() * 0.5f};
    }
    last_pos_ = found ? at : fallback;
    out.push_back({pf::PointerEvent::Kind::Down, last_pos_});
    phase_ = Phase::Tapping;
    screen_wait_ = 0;
    return true;
}

void Autoplay::play(std::vector<pf::PointerEvent>& out) {
    pf::World& w = engine_.world();
    Player* hero = w.find_object_of_type<Player>();
    pf::Camera* cam = pf::Camera::main();
    if (play_shootout(out)) return;
    if (!hero || !cam) return;
    if (phase_ == Phase::Drawing) {
        const glm::vec2 screen(pf::Input::screen_width(), pf::Input::screen_height());
        if (stroke_next_ < stroke_.size()) {
            // Point at the floor under the path (the runner casts its rays onto the floor).
            glm::vec3 spot = stroke_[stroke_next_++];
            if (auto hit =
                    pf::Physics::raycast(spot + glm::vec3(0, 0.5f, 0), {0, -1, 0}, 20.0f,
                                         hero->lineCheckLM, pf::physics::QueryTriggers::Ignore))
                spot = hit->point;
            glm::vec3 p = cam->world_to_screen_point(spot);
            glm::vec2 px = glm::clamp(glm::vec2(p), glm::vec2(2), screen - glm::vec2(2));
            if (p.z <= 0) px = last_pos_;
            last_pos_ = px;
            out.push_back({pf::PointerEvent::Kind::Move, px});
        } else {
            out.push_back({pf::PointerEvent::Kind::Up, last_pos_});
            phase_ = Phase::Released;
        }
        return;
    }
    const bool ready = !hero->IsMoving && !hero->IsBusy && !hero->BurstInEffect() &&
                       !hero->Finished() && hero->object().active_in_hierarchy();
    if (!ready) {
        settle_ = 0;
        phase_ = Phase::Idle;
        return;
    }
    // A boss level's opening scene and a cut-scene play out before anything is drawn: the
    // runner takes no path until the boss has run off and its start marker shows.
    const CameraController* cc = CameraController::instance;
    if (w.find_object_of_type<ExecutionBoss>() || (cc && cc->TimelinePlaying)) {
        settle_ = 0;
        return;
    }
    if (++settle_ < kSettleFrames) return;

    // A combo level's final enemy is called in: watch it run to its point first.
    for (FinalComboEnemy* f : w.find_objects_of_type<FinalComboEnemy>())
        if (f->Running()) {
            settle_ = 0;
            return;
        }

    // Where to: the nearest living enemy, else the open exit.
    const glm::vec3 from = hero->transform().position();
    glm::vec3 goal(0);
    float best = 1e30f;
    bool enemyGoal = false, have = false, finalGoal = false;
    // Hostages waiting for the runner come first: the finish line wants them all.
    have = nearest_waiting_hostage(w, from, goal);
    for (Enemy* e : have ? std::vector<Enemy*>{} : w.find_objects_of_type<Enemy>()) {
        if (e->IsDead || e->DisableExecution) continue;
        const float d = glm::distance(from, e->transform().position());
        if (d < best) {
            best = d, goal = e->transform().position(), have = enemyGoal = true;
            finalGoal = dynamic_cast<FinalComboEnemy*>(e) != nullptr;
        }
    }
    // A group executed together: run into its trigger, as a person runs at the pair.
    if (!have)
        for (SpecialExecutionTrigger* t : w.find_objects_of_type<SpecialExecutionTrigger>()) {
            goal = t->transform().position();
            have = true;
            break;
        }
    if (!have)
        for (EndTrigger* t : w.find_objects_of_type<EndTrigger>(true)) {
            auto* c = t->get_component<pf::Collider>();
            if (!c || !c->enabled()) continue;
            goal = t->transform().position();
            have = true;
            break;
        }
    if (!have) return;

    if (glm::distance(from, last_start_) < 0.3f)
        ++same_start_;
    else
        same_start_ = 0;
    last_start_ = from;
    std::vector<glm::vec3> corners =
        plan_path(from, goal, attempts_++ + same_start_, hero->waypointDistanceTreshold);
    if (finalGoal) {
        // The last phase of a combo level searches only 1 m round the runner: run right up.
    } else if (enemyGoal) {
        // Stop short of the enemy itself: the burst starts well before.
        glm::vec3& last = corners.back();
        const glm::vec3 prev = corners.size() > 1 ? corners[corners.size() - 2] : from;
        glm::vec3 d = last - prev;
        d.y = 0;
        const float l = glm::length(d);
        if (l > 1.5f) last -= d / l * 1.2f;
    } else {
        // Run through the exit, as far past it as the screen shows (the finger cannot draw
        // beyond the screen's edge, and a path cut short there would end before the exit).
        glm::vec3 d = corners.back() - from;
        d.y = 0;
        if (glm::length(d) > 1e-3f) {
            const glm::vec3 exit = corners.back();
            const glm::vec2 screen(pf::Input::screen_width(), pf::Input::screen_height());
            for (float past = 1.0f; past > 0.05f; past *= 0.5f) {
                corners.back() = exit + glm::normalize(d) * past;
                const glm::vec3 p = cam->world_to_screen_point(corners.back());
                if (p.z > 0 && p.x > 24 && p.y > 24 && p.x < screen.x - 24 && p.y < screen.y - 24)
                    break;
            }
        }
    }
    if (enemyGoal && !finalGoal && hero->useComboMechanics) extend_combo_run(w, corners);
    stroke_ = stroke_points(from, corners);
    stroke_next_ = 0;
    const glm::vec3 p = cam->world_to_screen_point(from);
    last_pos_ = glm::vec2(p);
    out.push_back({pf::PointerEvent::Kind::Down, last_pos_});
    phase_ = Phase::Drawing;
    settle_ = 0;
}

void Autoplay::extend_combo_run(pf::World& w, std::vector<glm::vec3>& corners) {
    // One run past every living combo enemy keeps the combo going: from the end of the path
    // to the nearest enemy, on to the next nearest, each leg stopping short of its enemy.
    std::vector<glm::vec3> left;
    for (ComboEnemy* e : w.find_objects_of_type<ComboEnemy>())
        if (!e->IsDead && !e->DisableExecution) left.push_back(e->transform().position());
    glm::vec3 at = corners.back();
    // The first leg's enemy is the nearest one to the hero, which the path already reaches.
    auto nearest = [&](glm::vec3 p) {
        size_t best = 0;
        for (size_t i = 1; i < left.size(); ++i)
            if (glm::distance(p, left[i]) < glm::distance(p, left[best])) best = i;
        return best;
    };
    if (left.empty()) return;
    left.erase(left.begin() + std::ptrdiff_t(nearest(at)));
    while (!left.empty()) {
        const size_t i = nearest(at);
        glm::vec3 goal = left[i];
        left.erase(left.begin() + std::ptrdiff_t(i));
        std::vector<glm::vec3> leg = plan_path(at, goal, 0);
        glm::vec3& last = leg.back();
        const glm::vec3 prev = leg.size() > 1 ? leg[leg.size() - 2] : at;
        glm::vec3 d = last - prev;
        d.y = 0;
        const float l = glm::length(d);
        if (l > 1.5f) last -= d / l * 1.2f;
        corners.insert(corners.end(), leg.begin(), leg.end());
        at = corners.back();
    }
}

void Autoplay::poll(int64_t frame, std::vector<pf::PointerEvent>& out) {
    const size_t first = out.size();
    poll_events(frame, out);
    // Positions at the precision a recording keeps (thousandths of a pixel), so that the
    // replay of a run feeds exactly the pointer this run fed.
    for (size_t i = first; i < out.size(); ++i)
        out[i].position =
            glm::vec2(glm::dvec2(glm::round(glm::dvec2(out[i].position) * 1000.0)) / 1000.0);
}

void Autoplay::poll_events(int64_t, std::vector<pf::PointerEvent>& out) {
    track_level();
    if (phase_ == Phase::Tapping) {
        out.push_back({pf::PointerEvent::Kind::Up, last_pos_});
        phase_ = Phase::Idle;
        return;
    }
    const State s = Tarsel::StateManager::currentState;
    if (fps_down_ && s != State::Game) {
        // A shootout has ended with the finger down: lift it before any screen is tapped.
        out.push_back({pf::PointerEvent::Kind::Up, fps_pos_});
        fps_down_ = false;
        return;
    }
    switch (s) {
        case State::LevelMap:
        case State::SkinShop:
        case State::GunShop:
        case State::PreGame:
        case State::EndGame:
        case State::Revive:
            if (phase_ == Phase::Drawing) {
                out.push_back({pf::PointerEvent::Kind::Up, last_pos_});
                phase_ = Phase::Idle;
                return;
            }
            tap_button(out, int(s));
            return;
        case State::Game:
            screen_wait_ = 0;
            choice_taps_ = 0;
            play(out);
            return;
        case State::ShootoutChoice:
            play_shootout_choice(out);
            return;
        default:
            screen_wait_ = 0;
            return;
    }
}
