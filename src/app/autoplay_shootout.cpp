// The autoplayer's first-person shootouts: with the finger down it drags the view towards the
// head of the nearest enemy it can see, a few pixels a frame as a person would, and lifts the
// finger once the camera's ray is on that head and the gun is ready, which fires; then it puts
// the finger down again in the middle of the screen. Reloads come by themselves when the
// magazine is empty; it keeps aiming meanwhile. An automatic gun fires as long as the finger is
// down, so with one it holds still on the head instead of lifting.
#include <algorithm>
#include <cmath>

#include "app/autoplay.h"
#include "enemies/enemy_head.h"
#include "enemies/shootout_enemy.h"
#include "enemies/shootout_melee_enemy.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/time/time.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "player/fps_player.h"
#include "player/shootout_choices.h"

namespace {

constexpr float kMaxStep = 36;  // pixels of drag per frame
constexpr float kEdge = 24;     // the finger lifts and lands again before the screen's edge

struct Aim {
    EnemyHead* head = nullptr;
    float yaw = 0, pitch = 0;  // degrees the view needs to look at it
};

// The yaw and pitch (degrees, the controller's convention) that look from `eye` at `at`.
void angles_to(glm::vec3 eye, glm::vec3 at, float& yaw, float& pitch) {
    const glm::vec3 d = at - eye;
    yaw = glm::degrees(std::atan2(d.x, d.z));
    pitch = glm::degrees(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)));
}

// The head whose owner is alive, in sight from the eye, nearest in angle to the current view.
Aim choose_target(pf::World& w, const FPSPlayer& p, glm::vec3 eye) {
    Aim best;
    float bestCost = 1e30f;
    for (EnemyHead* head : w.find_objects_of_type<EnemyHead>()) {
        ShootoutEnemy* e = head->enemy.get();
        if (!e || e->IsDead) continue;
        auto* col = head->get_component<pf::Collider>();
        if (!col || !col->enabled()) continue;
        const glm::vec3 at = col->world_center();
        const glm::vec3 d = at - eye;
        const float dist = glm::length(d);
        if (dist < 0.5f) continue;
        auto hit = pf::Physics::raycast(eye, d / dist, dist + 1.0f);
        if (!hit || !hit->collider || &hit->collider->object() != &head->object()) continue;
        float yaw = 0, pitch = 0;
        angles_to(eye, at, yaw, pitch);
        if (yaw < p.minRotX || yaw > p.maxRotX || pitch < p.minRotY || pitch > p.maxRotY) continue;
        float cost = std::abs(yaw - p.Yaw()) + std::abs(pitch - p.Pitch());
        // A charging sword fighter costs time with every blow: it comes first, nearest first.
        if (auto* melee = dynamic_cast<ShootoutMeleeEnemy*>(e); melee && melee->Charging())
            cost = dist - 1000.0f;
        if (cost < bestCost) bestCost = cost, best = {head, yaw, pitch};
    }
    return best;
}

}  // namespace

bool Autoplay::play_shootout(std::vector<pf::PointerEvent>& out) {
    pf::World& w = engine_.world();
    FPSPlayer* p = nullptr;
    for (FPSPlayer* f : w.find_objects_of_type<FPSPlayer>())
        if (f->object().active_in_hierarchy()) p = f;
    if (!p) {
        if (!fps_down_) return false;
        out.push_back({pf::PointerEvent::Kind::Up, fps_pos_});
        fps_down_ = false;
        return true;
    }
    if (!p->Initialized() || p->StopShooting) return true;
    const glm::vec2 screen(pf::Input::screen_width(), pf::Input::screen_height());
    const glm::vec2 centre = screen * 0.5f;
    if (!fps_down_) {
        fps_pos_ = centre;
        out.push_back({pf::PointerEvent::Kind::Down, fps_pos_});
        fps_down_ = true;
        return true;
    }
    pf::Object* cam = p->cam.get();
    if (!cam) return true;
    const glm::vec3 eye = cam->transform().position();
    const Aim aim = choose_target(w, *p, eye);
    if (!aim.head) return true;  // nobody in sight yet: hold still

    // On the head: an automatic gun fires while the finger stays down, so hold still; any
    // other fires when the finger lifts, once it is ready.
    if (auto hit = pf::Physics::raycast(eye, cam->transform().forward(), 1000.0f))
        if (hit->collider && &hit->collider->object() == &aim.head->object() &&
            (p->enableAutoFire || p->ReadyToFire())) {
            if (p->enableAutoFire) return true;
            out.push_back({pf::PointerEvent::Kind::Up, fps_pos_});
            fps_down_ = false;
            return true;
        }

    // Drag towards it: the controller turns by pixels × its speed × the frame time. A gun that
    // fires while held kicks the view up with every shot and never settles, so with one the
    // drag follows where the camera really looks (as a person pulls the gun down against the
    // kick); otherwise the kick settles by itself and the controller's own angles are the aim.
    const float perPixel = p->RotSpeed() * pf::Time::delta_time();
    if (perPixel <= 0) return true;
    float yaw = p->Yaw(), pitch = p->Pitch();
    if (p->enableAutoFire) angles_to(eye, eye + cam->transform().forward(), yaw, pitch);
    glm::vec2 step((aim.yaw - yaw) / perPixel, -(aim.pitch - pitch) / perPixel);
    const float len = glm::length(step);
    if (len > kMaxStep) step *= kMaxStep / len;
    const glm::vec2 next = fps_pos_ + step;
    const bool outOfRoom = next.x < kEdge || next.y < kEdge || next.x > screen.x - kEdge ||
                           next.y > screen.y - kEdge;
    if (outOfRoom && p->ReadyToFire() && view_on_hostage(eye, cam->transform().forward())) {
        // Lifting now would shoot the hostage: tip the view up off it first.
        fps_pos_.y = fps_pos_.y + kMaxStep < screen.y - kEdge ? fps_pos_.y + kMaxStep : kEdge + 1;
        out.push_back({pf::PointerEvent::Kind::Move, fps_pos_});
        return true;
    }
    if (outOfRoom) {
        // Out of room: lift (the shot goes wide) and land again in the middle.
        out.push_back({pf::PointerEvent::Kind::Up, fps_pos_});
        fps_down_ = false;
        return true;
    }
    fps_pos_ = next;
    out.push_back({pf::PointerEvent::Kind::Move, fps_pos_});
    return true;
}

namespace {

// Where a person would tap a button: its centre, when the button is shown, can be pressed and
// is what the pointer would hit there.
bool tap_point(pf::ui::Button& b, glm::vec2& out) {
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

}  // namespace

void Autoplay::play_shootout_choice(std::vector<pf::PointerEvent>& out) {
    // Read the screen first, and again after the villain has answered.
    if (++screen_wait_ < 45) return;
    ShootoutChoices* screen = nullptr;
    for (ShootoutChoices* c : engine_.world().find_objects_of_type<ShootoutChoices>())
        if (c->object().active_in_hierarchy()) screen = c;
    if (!screen) return;
    pf::ui::Button* wrong = screen->incorrectChoice.get();
    pf::ui::Button* pick = nullptr;
    glm::vec2 at(0);
    if (choice_taps_ == 0 && wrong && tap_point(*wrong, at)) {
        pick = wrong;
    } else {
        for (pf::ui::Button* b : screen->object().get_components_in_children<pf::ui::Button>())
            if (b != wrong && tap_point(*b, at)) {
                pick = b;
                break;
            }
    }
    if (!pick) return;
    ++choice_taps_;
    last_pos_ = at;
    out.push_back({pf::PointerEvent::Kind::Down, last_pos_});
    phase_ = Phase::Tapping;
    screen_wait_ = 0;
}
