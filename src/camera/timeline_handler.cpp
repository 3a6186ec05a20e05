#include "camera/timeline_handler.h"

#include "camera/camera_controller.h"
#include "flow/kill_listener.h"
#include "flow/position_ui_marker.h"
#include "flow/runner_link.h"
#include "platform/animation/animator.h"
#include "platform/animation/cutscene_player_component.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/routine/waits.h"
#include "platform/time/time.h"

namespace {

RunnerLink* runner_of(pf::Object& o) {
    if (auto* r = o.get_component<RunnerLink>()) return r;
    return o.get_component_in_parent<RunnerLink>();
}

void set_marker(pf::Behaviour& runner, bool on) {
    if (auto* m = runner.get_component<PositionUIMarker>()) m->set_enabled(on);
}

void face_forward(pf::Behaviour& runner) {
    runner.transform().set_forward({0, 0, 1});
}

// Frees the runner when the cut-scene routine stops before its end (the handler destroyed
// mid-scene): the camera takes view switches again and the runner may draw.
struct CutsceneGuard {
    pf::Ref<pf::Behaviour> runner;
    bool done = false;
    ~CutsceneGuard() {
        if (done) return;
        if (auto* cam = CameraController::instance) cam->TimelinePlaying = false;
        pf::Behaviour* b = runner.get();
        if (!b) return;
        if (auto* anim = b->get_component<pf::Animator>()) anim->set_apply_root_motion(false);
        set_marker(*b, true);
        if (auto* link = dynamic_cast<RunnerLink*>(b)) link->ToggleLock(false, true);
    }
};

}  // namespace

void TimelineHandler::Awake() {
    for (const auto& o : moneyObjs)
        if (pf::Object* m = o.get()) m->set_active(false);
}

void TimelineHandler::OnTriggerEnter(pf::Collider& other) {
    if (_triggered) return;
    RunnerLink* runner = runner_of(other.object());
    if (!runner) return;
    _triggered = true;
    start_routine(CutsceneRoutine(pf::Ref<pf::Behaviour>(&runner->RunnerBehaviour())));
}

pf::Routine TimelineHandler::CutsceneRoutine(pf::Ref<pf::Behaviour> runnerRef) {
    CutsceneGuard guard{runnerRef};
    pf::Behaviour* b = runnerRef.get();
    if (!b) co_return;
    if (auto* fx = checkpointFX.get()) fx->set_active(false);
    set_marker(*b, false);
    pf::Transform& rt = b->transform();
    glm::vec3 p = transform().position() - transform().forward() * backOffset;
    p.y = rt.position().y;
    rt.set_position(p);
    face_forward(*b);
    // Held on this spot until the lock below: the cut-scene is authored from here.
    if (auto* link = dynamic_cast<RunnerLink*>(b)) link->SetBusy(true);
    if (applyRootMotion)
        if (auto* anim = b->get_component<pf::Animator>()) anim->set_apply_root_motion(true);
    co_await pf::NextFrame{};

    b = runnerRef.get();
    if (!b) co_return;
    face_forward(*b);
    if (auto* link = dynamic_cast<RunnerLink*>(b)) link->ToggleLock(true, changeCamera);
    ChangeCameraOffsets();
    pf::CutscenePlayer* cut = timeline.get();
    if (cut) {
        cut->set_binding("Runner", &b->object());
        cut->play();
    } else {
        pf::log_warning("the cut-scene trigger \"" + object().name() + "\" has no timeline");
    }
    if (auto* cam = CameraController::instance) cam->TimelinePlaying = true;
    const float duration = cut ? cut->duration() : 0.0f;
    float t = 0;
    auto stumbling = [] {
        auto* cam = CameraController::instance;
        return cam && cam->PlayerStumbling;
    };
    // The cut-scene's own clock may end it a frame before t does (the sums of frame times
    // differ in their last bits): it ends with whichever comes first, in its final pose.
    while (t < duration && !stumbling() && cut && cut->is_playing()) {
        t += pf::Time::delta_time();
        co_await pf::NextFrame{};
    }

    if (auto* cam = CameraController::instance) cam->TimelinePlaying = false;
    guard.done = true;
    if (stumbling()) {
        if (auto* c = timeline.get()) c->stop();
    } else if ((b = runnerRef.get())) {
        // The runner goes where the cut-scene left his hip bone. The bone is read now, in the
        // cut-scene's last pose: from the next frame on the runner's own animation owns it again.
        auto* link = dynamic_cast<RunnerLink*>(b);
        pf::Object* root = link ? link->StumbleFocus() : nullptr;
        const glm::vec3 bone = root ? root->transform().position() : b->transform().position();
        const float h = sameYPosition ? p.y : bone.y - 1.0f;
        const glm::vec3 at(bone.x, h, bone.z);
        b->transform().set_position(at);
        co_await pf::NextFrame{};
        b = runnerRef.get();
        if (!b) co_return;
        if (auto* anim = b->get_component<pf::Animator>()) anim->set_apply_root_motion(false);
        b->transform().set_position(at);
        if (link) link->SetFramedPoint(at);
        // A draw point on the same object (the level's kill listener) is this spot's marker.
        if (object().get_component<KillListener>())
            if (auto* cam = CameraController::instance) cam->FixedDrawPosition = false;
        if (link) link->ToggleLock(false, true);
    }
    if (pf::Behaviour* r = runnerRef.get()) set_marker(*r, true);
    for (const auto& o : moneyObjs)
        if (pf::Object* m = o.get()) m->set_active(true);
}

namespace {
const pf::ComponentRegistrar<TimelineHandler> timeline_handler_type(
    "TimelineHandler", [](pf::TypeBuilder<TimelineHandler>& t) {
        t.field("checkpointFX", &TimelineHandler::checkpointFX)
            .field("moneyObjs", &TimelineHandler::moneyObjs)
            .field("timeline", &TimelineHandler::timeline)
            .field("backOffset", &TimelineHandler::backOffset)
            .field("applyRootMotion", &TimelineHandler::applyRootMotion)
            .field("changeCamera", &TimelineHandler::changeCamera)
            .field("sameYPosition", &TimelineHandler::sameYPosition)
            .operation("ChangeCameraOffsets", &TimelineHandler::ChangeCameraOffsets);
    });
}  // namespace
