/*
 * Makes the scale transition usable as a component: its fields are registered for content, and its
 * enabling and per-frame hooks drive an inner tween::ScaleTransition. Each play copies the public
 * fields into that inner object, Update writes the advancing scale to the transform, and the end
 * of a phase runs the matching bindings and callbacks.
 */
#include "platform/tween/scale_transition_component.h"

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/time/time.h"

namespace pf {

namespace {

const ComponentRegistrar<ScaleTransition> transition_type(
    "ScaleTransition", [](TypeBuilder<ScaleTransition>& t) {
        t.field("playInOnEnable", &ScaleTransition::play_in_on_enable)
            .field("ignoreTimeScale", &ScaleTransition::ignore_time_scale)
            .field("onInFinished", &ScaleTransition::on_in_finished)
            .field("onOutFinished", &ScaleTransition::on_out_finished)
            .operation("PlayIn", &ScaleTransition::play_in)
            .operation("PlayOut", &ScaleTransition::play_out);
    });

// The phases are nested structs; their members are registered under flat names ("inDuration",
// "outTo", ...) so content reads like every other component.
void add_phase_fields(TypeInfo& info, const char* prefix,
                      tween::TransitionPhase ScaleTransition::*phase) {
    // The body is compiled once per member type, so M selects the matching reader and writer:
    // float for Duration, glm::vec3 for From, Ease for Easing.
    auto add = [&](const std::string& name, auto member) {
        using M =
            std::remove_reference_t<decltype(std::declval<tween::TransitionPhase&>().*member)>;
        // The closures hold member pointers by value and get the object through self, so one entry
        // serves every instance and outlives this function's locals.
        info.fields.push_back(FieldInfo{
            name,
            [phase, member](void* self, const nlohmann::json& v, LoadContext& ctx) {
                ContentValue<M>::read(v, (static_cast<ScaleTransition*>(self)->*phase).*member,
                                      ctx);
            },
            [phase, member](const void* self) {
                return ContentValue<M>::write((static_cast<const ScaleTransition*>(self)->*phase).*
                                              member);
            }});
    };
    const std::string p(prefix);
    add(p + "Duration", &tween::TransitionPhase::duration);
    add(p + "Delay", &tween::TransitionPhase::delay);
    add(p + "From", &tween::TransitionPhase::from);
    add(p + "To", &tween::TransitionPhase::to);
    add(p + "Easing", &tween::TransitionPhase::ease);
}

// Must stay below transition_type: objects in one source file are initialised in order of
// definition, and this lookup needs the type to be registered already. If it is not found, no
// phase fields are added.
const bool phase_fields = [] {
    TypeInfo* info = const_cast<TypeInfo*>(
        TypeRegistry::instance().find(std::type_index(typeid(ScaleTransition))));
    if (!info) return false;
    add_phase_fields(*info, "in", &ScaleTransition::in);
    add_phase_fields(*info, "out", &ScaleTransition::out);
    return true;
}();

}  // namespace

void ScaleTransition::start(tween::ScaleTransition::Phase phase) {
    tween::ScaleTransitionSettings& s = transition_.settings();
    // Copied at every start, so edits to in or out during a phase take effect at the next play;
    // ignore_time_scale is also read directly on each Update.
    s.in = in;
    s.out = out;
    s.ignore_time_scale = ignore_time_scale;
    s.play_in_on_enable = play_in_on_enable;
    if (phase == tween::ScaleTransition::Phase::In)
        transition_.play_in();
    else
        transition_.play_out();
    // Applies the starting scale at once, so the object does not keep its old size until the next
    // Update.
    transform().set_local_scale(transition_.scale());
}

void ScaleTransition::play_in() {
    start(tween::ScaleTransition::Phase::In);
}

void ScaleTransition::play_out() {
    start(tween::ScaleTransition::Phase::Out);
}

void ScaleTransition::OnEnable() {
    if (play_in_on_enable) play_in();
}

void ScaleTransition::Update() {
    if (!transition_.is_playing()) return;
    // Taken before advance, which resets the phase to Idle when it ends.
    const tween::ScaleTransition::Phase phase = transition_.phase();
    // With a time scale of 0 the game delta is 0, so only real time moves the transition on during
    // a pause.
    const float dt = ignore_time_scale ? Time::unscaled_delta_time() : Time::delta_time();
    transform().set_local_scale(transition_.advance(dt));
    if (!transition_.is_playing()) finished(phase);
}

void ScaleTransition::finished(tween::ScaleTransition::Phase phase) {
    const bool in_phase = phase == tween::ScaleTransition::Phase::In;
    // Bindings and callbacks may start the other phase or destroy the object (at the end of the
    // frame): they run on copies.
    const std::vector<ui::UiBinding> bindings = in_phase ? on_in_finished : on_out_finished;
    const tween::CallbackList callbacks = in_phase ? in_done_ : out_done_;
    // Bindings run before callbacks. Both lists are already fixed here, so a callback added by a
    // binding first runs at a later finish.
    for (const ui::UiBinding& b : bindings) b.invoke();
    callbacks.notify();
}

}  // namespace pf
