// The autoplayer's one-line account of a level that does not end: what it is doing, the game's
// state and what the runner reports, so a soak that stalls says where.
#include <cstdio>
#include <string>

#include "app/autoplay.h"
#include "camera/camera_controller.h"
#include "enemies/enemy.h"
#include "enemies/execution_boss.h"
#include "flow/game_manager.h"
#include "framework/level_manager.h"
#include "framework/state_manager.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/time/time.h"
#include "player/fps_player.h"
#include "player/player.h"

// Builds the line in a fixed stack buffer, appending one fragment per fact. Fragments whose
// subject is absent from the world are left out, and a line that grows too long loses its tail, so
// the phase and game state come first.
std::string Autoplay::stuck_report() const {
    // Indexed by the numeric value of Phase, so the strings must keep the enum's order, and a new
    // phase needs its entry here or the lookup reads past the end.
    static const char* const kPhases[] = {"idle", "drawing", "released", "tapping"};
    pf::World& w = engine_.world();
    char buf[512];
    int n = std::snprintf(buf, sizeof buf, "level %d: phase %s, state %d, time scale %.2f",
                          Tarsel::LevelManager::OverallLevel(), kPhases[int(phase_)],
                          int(Tarsel::StateManager::currentState), pf::Time::time_scale());
    // snprintf returns the length it wanted, not what it wrote, so n can pass the buffer size.
    // With n at 500, a 30-character piece stores 11 characters and the terminator and n becomes
    // 530; the check then drops later pieces and keeps the size subtraction from wrapping.
    auto add = [&](const std::string& s) {
        if (n >= 0 && size_t(n) < sizeof buf)
            n += std::snprintf(buf + n, sizeof buf - size_t(n), "%s", s.c_str());
    };
    if (const Player* hero = w.find_object_of_type<Player>()) {
        const glm::vec3 at = hero->transform().position();
        char h[200];
        std::snprintf(h, sizeof h,
                      ", runner at (%.1f, %.1f, %.1f)%s%s%s%s%s, same start %d, attempts %d",
                      at.x, at.y, at.z, hero->IsMoving ? " moving" : "", hero->IsBusy ? " busy" : "",
                      hero->BurstInEffect() ? " bursting" : "", hero->Finished() ? " finished" : "",
                      hero->object().active_in_hierarchy() ? "" : " inactive", same_start_,
                      attempts_);
        add(h);
    }
    int alive = 0;
    for (const Enemy* e : w.find_objects_of_type<Enemy>()) alive += e->IsDead ? 0 : 1;
    add(", enemies alive " + std::to_string(alive));
    if (w.find_object_of_type<ExecutionBoss>()) add(", boss scene present");
    if (const CameraController* cc = CameraController::instance; cc && cc->TimelinePlaying)
        add(", cut-scene playing");
    // Adds the fragment once for each active first-person player, so a repeat means several are
    // active together.
    for (const FPSPlayer* f : w.find_objects_of_type<FPSPlayer>())
        if (f->object().active_in_hierarchy()) add(", first-person player active");
    if (const GameManager* gm = GameManager::instance)
        add(std::string(", game ") + (gm->Finished ? "finished" : "running"));
    return buf;
}
